// In-game navigation, the sound bank, the volume sliders, the tablet's fit to the screen and the way
// back to the main menu.
#include "shell/ui_manager.hpp"

#include "exchange/son_dakika_button.hpp"
#include "platform/animator.hpp"
#include "platform/button.hpp"
#include "platform/canvas_group.hpp"
#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "platform/number_text.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"
#include "platform/utf8.hpp"
#include "shell/onay.hpp"
#include "treasury/prefs_keys.hpp"

namespace hz {
namespace {

void Show(SceneObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

void PlaySound(SoundPlayer* player) {
  if (player) player->Play();
}

void PlayState(Animator* animator, const char* state) {
  if (animator) animator->Play(state);
}

}  // namespace

void UIManager::Start() {
  CalcAspect();
  TabletAnimator = Tablet ? Tablet->GetComponent<Animator>() : nullptr;
  CamAnimator = Cam ? Cam->GetComponent<Animator>() : nullptr;
  // A missing volume reads 100, which the sliders keep at their maximum.
  if (AyarlarSes) AyarlarSes->SetValue(engine().prefs.GetFloat(keys::kSes, 100));
  if (AyarlarMuzik) AyarlarMuzik->SetValue(engine().prefs.GetFloat(keys::kMusic, 100));
  SetMusicVolume();
  SetSoundVolume();
}

void UIManager::Update() {
  const Input& input = engine().input;
  if (input.GetKeyDown(Key::Tab)) {
    if (Tablet && Tablet->ActiveInHierarchy() && tabletOn)
      TabletDown();
    else
      TabletUp();
  }
  if (input.GetKeyDown(Key::Escape)) EscapeKey();
}

// Escape closes one layer at a time: an open question first, then the settings that Escape brought
// up (the tablet drops with them). Otherwise the tablet comes up on the settings with every other app
// closed.
void UIManager::EscapeKey() {
  if (Onay::CloseOpen(scene())) return;
  if (tabletOn && AyarlarMenu && AyarlarMenu->ActiveInHierarchy()) {
    HomeButton();
    TabletDown();
    return;
  }
  TabletUp();
  HomeButton();
  AyarlarMenuButton();
}

// A 2:1 screen gets the smaller tablet. The ratio is written with two decimals as the culture writes
// it (that text goes to the log) and read back as a number, so every culture lays the tablet out alike.
void UIManager::CalcAspect() {
  const Culture& culture = *engine().culture;
  float r = engine().screen.x / engine().screen.y;
  std::string t = utf8::Sanitize(numtext::Fixed2(r, culture), 4);
  engine().log.Info(t);
  auto shown = numtext::ParseDecimal(t, culture);
  bool wide = shown && *shown == 2.0;
  engine().log.Info(wide ? "18:9" : "16:9");
  if (Tablet) Tablet->SetLocalScale(wide ? Vec3{0.8f, 0.8f, 1} : Vec3{1, 1, 1});
}

void UIManager::TabletUp() {
  PlayState(TabletAnimator, "TabletUp");
  PlaySound(TabletOn);
  tabletOn = true;
}

void UIManager::TabletDown() {
  PlayState(TabletAnimator, "TabletDown");
  PlaySound(TabletOff);
  tabletOn = false;
}

// The market is never switched off, so its business cards keep earning while it is hidden.
void UIManager::SetMarketShown(bool shown) {
  auto* group = MarketMenu ? MarketMenu->GetComponent<CanvasGroup>() : nullptr;
  if (!group) return;
  group->alpha = shown ? 1.0f : 0.0f;
  group->interactable = shown;
  group->blocksRaycasts = shown;
}

void UIManager::OpenApp(SceneObject* menu) {
  Show(menu, true);
  Show(Names, false);
  Show(Butonlar, false);
  PlaySound(AppClick);
}

void UIManager::MarketMenuButton() {
  SetMarketShown(true);
  Show(Names, false);
  Show(Butonlar, false);
  PlaySound(AppClick);
}

void UIManager::BorsaMenuButton() {
  OpenApp(BorsaMenu);
}
void UIManager::KaraMarketMenuButton() {
  OpenApp(KaraMarketMenu);
}
void UIManager::AyarlarMenuButton() {
  OpenApp(AyarlarMenu);
}
void UIManager::WPMenuButton() {
  OpenApp(WPMenu);
}
void UIManager::DCMenuButton() {
  OpenApp(DCMenu);
}
void UIManager::RedditMenuButton() {
  OpenApp(RedditMenu);
}
void UIManager::FeysbokMenuButton() {
  OpenApp(FeysbokMenu);
}
void UIManager::YutupMenuButton() {
  OpenApp(YutupMenu);
}
void UIManager::InstaMenuButton() {
  OpenApp(InstaMenu);
}

void UIManager::HomeButton() {
  Show(KaraMarketMenu, false);
  Show(FeysbokMenu, false);
  Show(BorsaMenu, false);
  SetMarketShown(false);
  Show(Names, true);
  Show(AyarlarMenu, false);
  Show(Butonlar, true);
  Show(WPMenu, false);
  Show(DCMenu, false);
  Show(RedditMenu, false);
  Show(YutupMenu, false);
  Show(InstaMenu, false);
  PlaySound(Home);
}

// The button's label names the floor it leads to. Going down, the button is turned upside down and
// its label, mirrored a second time, still reads upright.
void UIManager::ChangeRoom() {
  mainRoom = !mainRoom;
  SceneObject* button = ChangeRoomsButton ? ChangeRoomsButton->gameObject : nullptr;
  SceneObject* firstChild = button && !button->children().empty() ? button->children().front() : nullptr;
  Label* label = ChangeRoomsButton ? ChangeRoomsButton->FirstLabel() : nullptr;
  const Vec3 scale = mainRoom ? Vec3{1, 1, 1} : Vec3{1, -1, 1};
  PlayState(CamAnimator, mainRoom ? "RoomUp" : "RoomDown");
  if (label) label->text = mainRoom ? "ALT\nKAT" : "UST\nKAT";
  if (button) button->SetLocalScale(scale);
  if (firstChild) firstChild->SetLocalScale(scale);
  PlaySound(KatButon);
}

void UIManager::SonDakika() {
  if (!SonDakikaButton) return;
  SonDakikaButton->Play("kapanis");
  // The armed auto-close then finds the button closed and leaves it alone.
  if (auto* news = SonDakikaButton->gameObject->GetComponentInParent<::hz::SonDakikaButton>())
    news->isOpen = false;
}

void UIManager::OpenURL(const std::string& url) {
  engine().app.OpenURL(url);
}

void UIManager::SetMusicVolume() {
  if (!AyarlarMuzik) return;
  float volume = AyarlarMuzik->value();
  if (MainMusic) MainMusic->SetVolume(volume);
  engine().prefs.SetFloat(keys::kMusic, volume);
}

void UIManager::SetSoundVolume() {
  if (!AyarlarSes) return;
  float volume = AyarlarSes->value();
  for (SoundPlayer* player : {TabletOff, TabletOn, AppClick, Home, Al, Sat, SonDakikaSound, KatButon, Tavuk,
                              TavukSicis, FallItem, TapMoney})
    if (player) player->SetVolume(volume);
  engine().prefs.SetFloat(keys::kSes, volume);
}

// The office still runs to the end of this frame; whatever it saves meanwhile (a clock step) is
// deleted with the rest, so the menu finds the store empty.
void UIManager::LoadMenu() {
  engine().prefs.DeleteAll();
  engine().DeleteSavedStateAtEndOfFrame();
  engine().RequestLoadScene(0);
}

void UIManager::LoadMenuWithoutDeletePrefs() {
  engine().RequestLoadScene(0);
}

void UIManager::Bind(Binder& b) {
  b.Field("Tablet", &Tablet);
  b.Field("Cam", &Cam);
  b.Field("BorsaMenu", &BorsaMenu);
  b.Field("Names", &Names);
  b.Field("MarketMenu", &MarketMenu);
  b.Field("AyarlarMenu", &AyarlarMenu);
  b.Field("Butonlar", &Butonlar);
  b.Field("WPMenu", &WPMenu);
  b.Field("DCMenu", &DCMenu);
  b.Field("RedditMenu", &RedditMenu);
  b.Field("FeysbokMenu", &FeysbokMenu);
  b.Field("YutupMenu", &YutupMenu);
  b.Field("InstaMenu", &InstaMenu);
  b.Field("KaraMarketMenu", &KaraMarketMenu);
  b.Field("TabletAnimator", &TabletAnimator);
  b.Field("CamAnimator", &CamAnimator);
  b.Field("SonDakikaButton", &SonDakikaButton);
  b.Field("TabletOn", &TabletOn);
  b.Field("TabletOff", &TabletOff);
  b.Field("AppClick", &AppClick);
  b.Field("Home", &Home);
  b.Field("MainMusic", &MainMusic);
  b.Field("Al", &Al);
  b.Field("Sat", &Sat);
  b.Field("SonDakikaSound", &SonDakikaSound);
  b.Field("KatButon", &KatButon);
  b.Field("Tavuk", &Tavuk);
  b.Field("TavukSicis", &TavukSicis);
  b.Field("FallItem", &FallItem);
  b.Field("TapMoney", &TapMoney);
  b.Field("ChangeRoomsButton", &ChangeRoomsButton);
  b.Field("AyarlarSes", &AyarlarSes);
  b.Field("AyarlarMuzik", &AyarlarMuzik);
  b.Field("tabletOn", &tabletOn);
  b.Field("mainRoom", &mainRoom);
  b.Op("TabletUp", this, &UIManager::TabletUp);
  b.Op("TabletDown", this, &UIManager::TabletDown);
  b.Op("HomeButton", this, &UIManager::HomeButton);
  b.Op("MarketMenuButton", this, &UIManager::MarketMenuButton);
  b.Op("BorsaMenuButton", this, &UIManager::BorsaMenuButton);
  b.Op("KaraMarketMenuButton", this, &UIManager::KaraMarketMenuButton);
  b.Op("AyarlarMenuButton", this, &UIManager::AyarlarMenuButton);
  b.Op("WPMenuButton", this, &UIManager::WPMenuButton);
  b.Op("DCMenuButton", this, &UIManager::DCMenuButton);
  b.Op("RedditMenuButton", this, &UIManager::RedditMenuButton);
  b.Op("FeysbokMenuButton", this, &UIManager::FeysbokMenuButton);
  b.Op("YutupMenuButton", this, &UIManager::YutupMenuButton);
  b.Op("InstaMenuButton", this, &UIManager::InstaMenuButton);
  b.Op("ChangeRoom", this, &UIManager::ChangeRoom);
  b.Op("SonDakika", this, &UIManager::SonDakika);
  b.Op("OpenURL", this, &UIManager::OpenURL);
  b.Op("SetMusicVolume", this, &UIManager::SetMusicVolume);
  b.Op("SetSoundVolume", this, &UIManager::SetSoundVolume);
  b.Op("LoadMenu", this, &UIManager::LoadMenu);
  b.Op("LoadMenuWithoutDeletePrefs", this, &UIManager::LoadMenuWithoutDeletePrefs);
}

}  // namespace hz
