// Navigation in the office scene: the tablet, its apps and home screen, the keys Tab and Escape, the
// two floors, the news button's close, links, the way back to the menu, the volumes and the tablet's
// fit to the screen.
#include "shell/ui_manager.hpp"

#include "shell/kayit_aktar.hpp"
#include "shell/onay.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "daylife/feysbok.hpp"
#include "exchange/son_dakika_button.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/animator.hpp"
#include "platform/button.hpp"
#include "platform/canvas_group.hpp"
#include "platform/label.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"
#include "scenes/game_scenes.hpp"
#include "support/office_test.hpp"

namespace hz {
namespace {

class UIManagerTest : public OfficeTest {
 protected:
  void SetUp() override {
    host.engine().log.SetSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
    Load();
  }
  void Load() {
    log.clear();
    LoadOffice();
  }
  void Call(const std::string& op) {
    const BoundOp* bound = BindingsOf(*ui).FindOp(op);
    ASSERT_NE(bound, nullptr) << op;
    std::string error;
    ASSERT_TRUE(bound->call(*ui, {}, error)) << op << ": " << error;
  }
  void Click(const std::string& path) {
    SceneObject* o = host.engine().scene()->FindByPath(path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<Button>()->Click();
  }
  bool Flag(const std::string& field) { return BindingsOf(*ui).Field(*ui, field)->Get().b; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) host.RunFrame(1.0 / 60);
  }
  // A click of the pointer at the middle of a shown widget, as the player gives it.
  void PressOn(SceneObject* widget) {
    ASSERT_NE(widget, nullptr);
    Rect r;
    ASSERT_TRUE(host.engine().ui.ScreenRect(widget, r)) << widget->name;
    host.engine().input.QueuePointerDown(r.Center());
    Frames(1);
    host.engine().input.QueuePointerUp();
    Frames(1);
  }
  void Press(Key key) {
    host.engine().input.QueueKey(key);
    host.RunFrame(1.0 / 60);
  }
  CanvasGroup& Market() { return *ui->MarketMenu->GetComponent<CanvasGroup>(); }
  std::string TabletState() { return ui->Tablet->GetComponent<Animator>()->state(); }
  // Every app menu but the market, which is never switched off.
  std::vector<SceneObject*> Menus() {
    return {ui->BorsaMenu,   ui->AyarlarMenu, ui->WPMenu,    ui->DCMenu,        ui->RedditMenu,
            ui->FeysbokMenu, ui->YutupMenu,   ui->InstaMenu, ui->KaraMarketMenu};
  }
  std::vector<SoundPlayer*> Effects() {
    return {ui->TabletOff,      ui->TabletOn, ui->AppClick, ui->Home,       ui->Al,       ui->Sat,
            ui->SonDakikaSound, ui->KatButon, ui->Tavuk,    ui->TavukSicis, ui->FallItem, ui->TapMoney};
  }
  void ExpectHomeScreen() {
    for (auto* menu : Menus()) EXPECT_FALSE(menu->activeSelf()) << menu->name;
    EXPECT_EQ(Market().alpha, 0);
    EXPECT_FALSE(Market().interactable);
    EXPECT_FALSE(Market().blocksRaycasts);
    EXPECT_TRUE(ui->Names->activeSelf());
    EXPECT_TRUE(ui->Butonlar->activeSelf());
  }

  std::vector<std::string> log;
};

TEST_F(UIManagerTest, SceneStartsWithTheTabletDownOnTheHomeScreenInTheMainRoom) {
  ExpectHomeScreen();
  EXPECT_FALSE(Flag("tabletOn"));
  EXPECT_TRUE(Flag("mainRoom"));
  // The starting state has its own name; TabletDown appears only once a raised tablet has been
  // lowered.
  EXPECT_EQ(TabletState(), "Asagi");
  EXPECT_EQ(ui->ChangeRoomsButton->FirstLabel()->text, "ALT\nKAT");
  EXPECT_EQ(host.engine().scene()->FindWithTag("UImanager"), ui->gameObject);
  // Every sound player of the bank is set, and only the music starts with the scene.
  for (auto* player : Effects()) {
    // A player the scene leaves unset would be null, so this must come before the count is read.
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->plays(), 0) << player->gameObject->name;
  }
  ASSERT_NE(ui->MainMusic, nullptr);
  EXPECT_TRUE(ui->MainMusic->loop);
  EXPECT_EQ(ui->MainMusic->plays(), 1);
}

TEST_F(UIManagerTest, TwoTabPressesRaiseThenDropTheTablet) {
  Press(Key::Tab);
  EXPECT_EQ(TabletState(), "TabletUp");
  EXPECT_TRUE(Flag("tabletOn"));
  EXPECT_EQ(ui->TabletOn->plays(), 1);
  EXPECT_EQ(ui->TabletOff->plays(), 0);
  Press(Key::Tab);
  EXPECT_EQ(TabletState(), "TabletDown");
  EXPECT_FALSE(Flag("tabletOn"));
  EXPECT_EQ(ui->TabletOn->plays(), 1);
  EXPECT_EQ(ui->TabletOff->plays(), 1);
}

TEST_F(UIManagerTest, TabOnASwitchedOffTabletRaisesItAgain) {
  Call("TabletUp");
  ui->Tablet->parent()->SetActive(false);  // hidden through its canvas
  Press(Key::Tab);
  EXPECT_TRUE(Flag("tabletOn"));
  EXPECT_EQ(ui->TabletOn->plays(), 2);
  EXPECT_EQ(ui->TabletOff->plays(), 0);
}

TEST_F(UIManagerTest, EachAppButtonShowsItsMenuOverTheHomeScreen) {
  struct App {
    const char* op;
    Ref<SceneObject> UIManager::*menu;
  };
  const App apps[] = {
      {"BorsaMenuButton", &UIManager::BorsaMenu},     {"KaraMarketMenuButton", &UIManager::KaraMarketMenu},
      {"AyarlarMenuButton", &UIManager::AyarlarMenu}, {"WPMenuButton", &UIManager::WPMenu},
      {"DCMenuButton", &UIManager::DCMenu},           {"RedditMenuButton", &UIManager::RedditMenu},
      {"FeysbokMenuButton", &UIManager::FeysbokMenu}, {"YutupMenuButton", &UIManager::YutupMenu},
      {"InstaMenuButton", &UIManager::InstaMenu}};
  int clicks = 0;
  for (const App& app : apps) {
    Call("HomeButton");
    Call(app.op);
    SCOPED_TRACE(app.op);
    for (auto* menu : Menus()) EXPECT_EQ(menu->activeSelf(), menu == ui->*app.menu) << menu->name;
    EXPECT_EQ(Market().alpha, 0);
    EXPECT_FALSE(ui->Names->activeSelf());
    EXPECT_FALSE(ui->Butonlar->activeSelf());
    EXPECT_EQ(ui->AppClick->plays(), ++clicks);
  }
}

TEST_F(UIManagerTest, MarketOpensThroughItsCanvasGroupAndStaysOnBesideTheExchange) {
  Call("MarketMenuButton");
  EXPECT_EQ(Market().alpha, 1);
  EXPECT_TRUE(Market().interactable);
  EXPECT_TRUE(Market().blocksRaycasts);
  // Active before and after opening; only the group's values change.
  EXPECT_TRUE(ui->MarketMenu->activeSelf());
  EXPECT_FALSE(ui->Names->activeSelf());
  EXPECT_FALSE(ui->Butonlar->activeSelf());
  // No app button closes another app.
  Call("BorsaMenuButton");
  EXPECT_EQ(Market().alpha, 1);
  EXPECT_TRUE(ui->BorsaMenu->activeSelf());
  EXPECT_EQ(ui->AppClick->plays(), 2);
}

// Opens all ten apps on top of each other, then expects a single call to close them together, with
// one sound.
TEST_F(UIManagerTest, HomeButtonClosesEveryApp) {
  for (const char* op :
       {"MarketMenuButton", "BorsaMenuButton", "KaraMarketMenuButton", "AyarlarMenuButton", "WPMenuButton",
        "DCMenuButton", "RedditMenuButton", "FeysbokMenuButton", "YutupMenuButton", "InstaMenuButton"})
    Call(op);
  Call("HomeButton");
  ExpectHomeScreen();
  EXPECT_TRUE(ui->MarketMenu->activeSelf());
  EXPECT_EQ(ui->Home->plays(), 1);
}

TEST_F(UIManagerTest, EscapeFromTheMarketBringsTheTabletUpOnTheSettings) {
  Call("MarketMenuButton");
  Press(Key::Escape);
  EXPECT_EQ(TabletState(), "TabletUp");
  EXPECT_TRUE(Flag("tabletOn"));
  EXPECT_EQ(Market().alpha, 0);
  EXPECT_FALSE(Market().interactable);
  EXPECT_FALSE(Market().blocksRaycasts);
  EXPECT_TRUE(ui->AyarlarMenu->activeSelf());
  EXPECT_FALSE(ui->Names->activeSelf());
  EXPECT_FALSE(ui->Butonlar->activeSelf());
  // The three sounds start in the same frame.
  for (SoundPlayer* sound : {ui->TabletOn.get(), ui->Home.get(), ui->AppClick.get()})
    EXPECT_EQ(sound->lastPlayTime(), ui->TabletOn->lastPlayTime()) << sound->gameObject->name;
  EXPECT_EQ(ui->TabletOn->plays(), 1);
  EXPECT_EQ(ui->Home->plays(), 1);
  EXPECT_EQ(ui->AppClick->plays(), 2);
}

TEST_F(UIManagerTest, EscapeClosesOneLayerAtATime) {
  SceneObject* question = host.engine().scene()->FindByPath("Overlay/SifirlaSoru");
  ASSERT_NE(question, nullptr);
  Press(Key::Escape);
  EXPECT_TRUE(ui->AyarlarMenu->activeSelf());
  // The reset's question lies over the settings: the first Escape closes the question only.
  host.engine().scene()->FindByPath("Managers/SifirlaOnay")->GetComponent<Onay>()->Sor();
  Press(Key::Escape);
  EXPECT_FALSE(question->activeSelf());
  EXPECT_TRUE(ui->AyarlarMenu->activeSelf());
  EXPECT_TRUE(Flag("tabletOn"));
  // The next closes the settings and drops the tablet; the one after brings them up again.
  Press(Key::Escape);
  EXPECT_FALSE(ui->AyarlarMenu->activeSelf());
  EXPECT_FALSE(Flag("tabletOn"));
  EXPECT_EQ(TabletState(), "TabletDown");
  ExpectHomeScreen();
  Press(Key::Escape);
  EXPECT_TRUE(ui->AyarlarMenu->activeSelf());
  EXPECT_TRUE(Flag("tabletOn"));
  EXPECT_EQ(host.engine().scene()->index(), 1);
}

TEST_F(UIManagerTest, EscapeAnswersTheOfferQuestionNoAndClosesTheCongratulation) {
  Scene& scene = *host.engine().scene();
  for (const char* path : {"Overlay/ReklamSorCanvas", "Overlay/TebriklerMenu"}) {
    SceneObject* panel = scene.FindByPath(path);
    ASSERT_NE(panel, nullptr) << path;
    panel->SetActive(true);
    Press(Key::Escape);
    EXPECT_FALSE(panel->activeSelf()) << path;
    // The key went to the panel: the settings stay closed.
    EXPECT_FALSE(ui->AyarlarMenu->activeSelf()) << path;
    EXPECT_FALSE(Flag("tabletOn")) << path;
  }
}

TEST_F(UIManagerTest, EscapeClosesFeysboksWarningAndKeepsTheAppOpen) {
  Call("TabletUp");
  Call("FeysbokMenuButton");
  auto* feysbok = host.engine().scene()->FindByPath("Managers/Feysbok")->GetComponent<Feysbok>();
  ASSERT_NE(feysbok, nullptr);
  // A move tried with none left brings up the warning.
  feysbok->hakSayisi = 0;
  feysbok->IliskiHandle(0);
  ASSERT_TRUE(feysbok->uyariPanel->activeSelf());
  Press(Key::Escape);
  EXPECT_FALSE(feysbok->uyariPanel->activeSelf());
  EXPECT_TRUE(ui->FeysbokMenu->activeSelf());
  EXPECT_FALSE(ui->AyarlarMenu->activeSelf());
  EXPECT_TRUE(Flag("tabletOn"));
  // The next Escape is the usual one: the settings come up.
  Press(Key::Escape);
  EXPECT_TRUE(ui->AyarlarMenu->activeSelf());
}

TEST_F(UIManagerTest, EscapeClosesTheSavePanelAfterItsQuestion) {
  Call("TabletUp");
  Call("AyarlarMenuButton");
  Scene& scene = *host.engine().scene();
  auto* aktar = scene.FindByPath("Managers/KayitAktar")->GetComponent<KayitAktar>();
  SceneObject* question = scene.FindByPath("Overlay/KayitSoru");
  ASSERT_NE(aktar, nullptr);
  ASSERT_NE(question, nullptr);
  aktar->IceAktar();
  scene.FindByPath("Managers/KayitOnay")->GetComponent<Onay>()->Sor();
  ASSERT_TRUE(aktar->panel->activeSelf());
  // The question lies over the panel, the panel over the settings: one layer a key.
  Press(Key::Escape);
  EXPECT_FALSE(question->activeSelf());
  EXPECT_TRUE(aktar->panel->activeSelf());
  Press(Key::Escape);
  EXPECT_FALSE(aktar->panel->activeSelf());
  EXPECT_TRUE(ui->AyarlarMenu->activeSelf());
  EXPECT_TRUE(Flag("tabletOn"));
  Press(Key::Escape);
  EXPECT_FALSE(ui->AyarlarMenu->activeSelf());
  EXPECT_FALSE(Flag("tabletOn"));
}

// The import field has the keyboard once its panel opens and keeps it after the panel's "Yükle": typing
// "merhaba" then fills the field and never reaches the mute switch's M.
TEST_F(UIManagerTest, TheImportFieldKeepsTheKeyboardAfterItsButtons) {
  Call("TabletUp");
  Call("AyarlarMenuButton");
  Frames(30);
  Scene& scene = *host.engine().scene();
  auto* aktar = scene.FindByPath("Managers/KayitAktar")->GetComponent<KayitAktar>();
  aktar->IceAktar();
  ASSERT_EQ(host.engine().ui.focused(), aktar->kod);
  PressOn(aktar->yukleButonu);
  EXPECT_EQ(host.engine().ui.focused(), aktar->kod);
  for (char c : std::string("merhaba")) {
    host.engine().input.QueueText(std::string(1, c));
    if (c == 'm') host.engine().input.QueueKey(Key::M);
  }
  Frames(1);
  EXPECT_FALSE(host.engine().muted);
  EXPECT_NE(aktar->kod->text(), "");
  // Closing the panel lets the keyboard go: M mutes again (the control).
  PressOn(scene.FindByPath("Overlay/KayitPaneli/Kutu/Kapat"));
  EXPECT_EQ(host.engine().ui.focused(), nullptr);
  Press(Key::M);
  EXPECT_TRUE(host.engine().muted);
}

// The exchange's amount field keeps the keyboard after "Al"; Tab does not drop the tablet while it has
// it, and a press in the office lets it go, after which Tab does.
TEST_F(UIManagerTest, TheAmountFieldKeepsTheKeyboardAfterTheTradeButtons) {
  Call("TabletUp");
  Call("BorsaMenuButton");
  Frames(30);
  SceneObject* miktar = ui->BorsaMenu->FindDescendant("Islem/Miktar");
  ASSERT_NE(miktar, nullptr);
  auto* field = miktar->GetComponent<InputField>();
  PressOn(miktar);
  ASSERT_EQ(host.engine().ui.focused(), field);
  host.engine().input.QueueText("12");
  Frames(1);
  PressOn(ui->BorsaMenu->FindDescendant("Islem/AlButonu"));
  EXPECT_EQ(host.engine().ui.focused(), field);
  host.engine().input.QueueText("3");
  Press(Key::Tab);
  EXPECT_EQ(field->text(), "123");
  EXPECT_TRUE(Flag("tabletOn")) << "Tab is the field's while it has the keyboard";
  host.engine().input.QueuePointerDown({5, 400});
  host.engine().input.QueuePointerUp();
  Frames(1);
  EXPECT_EQ(host.engine().ui.focused(), nullptr);
  Press(Key::Tab);
  EXPECT_FALSE(Flag("tabletOn"));
}

TEST_F(UIManagerTest, TheResetAsksBeforeItWipesTheGame) {
  host.prefs().SetFloat("para", 77);
  Click("TabletCanvas/Tablet/Ekran/AyarlarMenu/Ayarlar/SifirlaButonu");
  EXPECT_TRUE(host.engine().scene()->FindByPath("Overlay/SifirlaSoru")->activeSelf());
  // A scene change takes effect at the end of a frame. Without this frame, the index check below
  // would pass even if the first click had already started the reset.
  host.RunFrame(1.0 / 60);
  EXPECT_EQ(host.engine().scene()->index(), 1);
  EXPECT_EQ(host.prefs().GetFloat("para", 0), 77);
  Click("Overlay/SifirlaSoru/Kutu/Vazgec");
  // The same wait after the refusal: the game's money must still be there once a frame has passed.
  host.RunFrame(1.0 / 60);
  EXPECT_EQ(host.prefs().GetFloat("para", 0), 77);
  Click("TabletCanvas/Tablet/Ekran/AyarlarMenu/Ayarlar/SifirlaButonu");
  Click("Overlay/SifirlaSoru/Kutu/Evet");
  host.RunFrame(1.0 / 60);
  EXPECT_EQ(host.engine().scene()->index(), 0);
  // Asks whether the entry exists, since a read with a default could not tell a wiped value from a
  // stored 0.
  EXPECT_FALSE(host.prefs().Has("para"));
}

TEST_F(UIManagerTest, MKeyMutesAndUnmutesAndIsSaved) {
  Label* durum = host.engine()
                     .scene()
                     ->FindByPath("TabletCanvas/Tablet/Ekran/AyarlarMenu/Ayarlar/SesKapatButonu/Yazi")
                     ->GetComponent<Label>();
  EXPECT_FALSE(host.engine().muted);
  EXPECT_EQ(durum->text, "Ses açık (M)");
  Press(Key::M);
  EXPECT_TRUE(host.engine().muted);
  EXPECT_EQ(durum->text, "Ses kapalı (M)");
  EXPECT_EQ(host.prefs().GetInt("sessiz", 0), 1);
  // The volumes stay as they were, so unmuting brings back the same sound.
  EXPECT_EQ(ui->TapMoney->volume(), 1);
  Load();
  EXPECT_TRUE(host.engine().muted);
  Press(Key::M);
  EXPECT_FALSE(host.engine().muted);
  EXPECT_EQ(host.prefs().GetInt("sessiz", 1), 0);
}

TEST_F(UIManagerTest, TwoChangesOfFloorGoDownAndBackUp) {
  struct Step {
    const char* state;
    const char* label;
    float scaleY;
  };
  // Down comes first because the scene starts in the main room. The label names the floor the
  // button leads to, not the one on view.
  const Step steps[] = {{"RoomDown", "UST\nKAT", -1}, {"RoomUp", "ALT\nKAT", 1}};
  SceneObject* button = ui->ChangeRoomsButton->gameObject;
  int plays = 0;
  for (const Step& step : steps) {
    Call("ChangeRoom");
    SCOPED_TRACE(step.state);
    EXPECT_EQ(ui->Cam->GetComponent<Animator>()->state(), step.state);
    EXPECT_EQ(ui->ChangeRoomsButton->FirstLabel()->text, step.label);
    // The button is flipped by a y scale of -1, and its label, being a child, would be flipped
    // with it. Giving the label -1 as well cancels that: -1 times -1 is 1, so the text stays
    // upright.
    for (auto* o : {button, button->children().front()}) {
      EXPECT_EQ(o->localScale.x, 1);
      EXPECT_EQ(o->localScale.y, step.scaleY);
      EXPECT_EQ(o->localScale.z, 1);
    }
    EXPECT_EQ(ui->KatButon->plays(), ++plays);
  }
  EXPECT_TRUE(Flag("mainRoom"));
}

TEST_F(UIManagerTest, TheFloorButtonsLabelIsItsFirstChild) {
  // The label is mirrored with the button, so it must be the child that ChangeRoom turns.
  SceneObject* first = ui->ChangeRoomsButton->gameObject->children().front();
  EXPECT_EQ(first->GetComponent<Label>(), ui->ChangeRoomsButton->FirstLabel());
}

// Builds a small news button of its own: the flag sits on the parent and the animator on the
// child, so SonDakika has to search upwards from the animator to find the flag.
TEST_F(UIManagerTest, SonDakikaClosesTheNewsButtonFoundAboveItsAnimator) {
  Scene& scene = *host.engine().scene();
  SceneObject* news = scene.CreateObject("Haber");
  auto* flag = news->AddComponent(std::make_unique<SonDakikaButton>());
  SceneObject* panel = scene.CreateObject("Panel", news);
  // Replaces the scene's reference, so the call below works on this object.
  ui->SonDakikaButton = panel->AddComponent(std::make_unique<Animator>());
  flag->isOpen = true;
  Call("SonDakika");
  EXPECT_EQ(ui->SonDakikaButton->state(), "kapanis");
  EXPECT_FALSE(flag->isOpen);
  // A tap on a closed button plays the closing again and leaves it closed.
  ui->SonDakikaButton->Play("acilis");
  Call("SonDakika");
  EXPECT_EQ(ui->SonDakikaButton->state(), "kapanis");
  EXPECT_FALSE(flag->isOpen);
}

TEST_F(UIManagerTest, OpenURLAsksTheAppToOpenTheLink) {
  std::string error;
  // Called without the Call helper because the op needs the link as its argument.
  ASSERT_TRUE(BindingsOf(*ui).FindOp("OpenURL")->call(*ui, {"https://example.org/hazine"}, error)) << error;
  // Comparing the whole list also shows that the link was opened just once.
  EXPECT_EQ(host.app().openedUrls, std::vector<std::string>{"https://example.org/hazine"});
}

// The settings app names the version being played, the build's one version.
TEST_F(UIManagerTest, SettingsShowTheVersion) {
  Call("AyarlarMenuButton");
  SceneObject* version = ui->AyarlarMenu->FindDescendant("Ayarlar/SurumYazi");
  ASSERT_NE(version, nullptr);
  EXPECT_TRUE(version->ActiveInHierarchy());
  EXPECT_EQ(version->GetComponent<Label>()->text, "Sürüm " HAZINE_VERSION);
}

// The settings app's help button opens the game's own help page, which ships among the assets; the
// runner only records the link.
TEST_F(UIManagerTest, HelpButtonOfTheSettingsOpensTheShippedHelpPage) {
  Call("AyarlarMenuButton");
  SceneObject* help = ui->AyarlarMenu->FindDescendant("Ayarlar/YardimButonu");
  ASSERT_NE(help, nullptr);
  // The button counts as active only while the settings menu above it is open, hence the call at
  // the start.
  ASSERT_TRUE(help->ActiveInHierarchy());
  EXPECT_EQ(help->FindDescendant("Yazi")->GetComponent<Label>()->text, "Yardım");
  help->GetComponent<Button>()->Click();
  ASSERT_EQ(host.app().openedUrls, std::vector<std::string>{"help/yardim.html"});

  // The path is built from the recorded link itself, so renaming either the page or the link
  // breaks the test.
  std::ifstream page(AssetDir() + "/" + host.app().openedUrls[0]);
  ASSERT_TRUE(page) << "the help page is among the assets";
  std::stringstream text;
  text << page.rdbuf();
  for (const char* part : {"<html lang=\"tr\">", "Nasıl oynanır", "Market", "Borsa", "Feysbok", "Ayarlar",
                           "<kbd>Tab</kbd>", "<kbd>Esc</kbd>"})
    EXPECT_NE(text.str().find(part), std::string::npos) << part;
}

TEST_F(UIManagerTest, BackToTheMenuWithAndWithoutTheSavedGame) {
  host.prefs().SetFloat("para", 500);
  Call("LoadMenuWithoutDeletePrefs");
  EXPECT_EQ(host.engine().scene()->index(), 1);  // at the end of the frame
  host.RunFrame(1.0 / 60);
  EXPECT_EQ(host.engine().scene()->index(), 0);
  EXPECT_EQ(host.prefs().GetFloat("para", 0), 500);

  // The first half ended in the menu scene, so the office is loaded again.
  Load();
  Call("LoadMenu");
  // LoadMenu wipes the prefs at once, before the scene changes.
  EXPECT_TRUE(host.prefs().Entries().empty());
  host.RunFrame(1.0 / 60);  // the office's last frame starts a clock step, which saves the time
  EXPECT_EQ(host.engine().scene()->index(), 0);
  // The same check after the frame: the office's last save must not bring an entry back into the
  // wiped store.
  EXPECT_TRUE(host.prefs().Entries().empty());
}

// A 2:1 screen gets the smaller tablet in every culture; the log keeps the culture's text.
TEST_F(UIManagerTest, TabletFitsTheScreen) {
  struct Case {
    float width, height;
    const char* culture;
    const char* text;
    const char* aspect;
    float scale;
  };
  // The ratio is rounded to two decimals before it is judged. 1999 by 1000 is 1.999, which becomes
  // 2.00 and gets the scale 0.8, while 2010 by 1000 is 2.01 and keeps 1. Wider screens keep 1 too:
  // 2340 by 1080 gives 2.17. Culture changes only the decimal sign.
  const Case cases[] = {
      {2160, 1080, "tr-TR", "2,00", "18:9", 0.8f}, {2160, 1080, "en-US", "2.00", "18:9", 0.8f},
      {1999, 1000, "tr-TR", "2,00", "18:9", 0.8f}, {2010, 1000, "en-US", "2.01", "16:9", 1},
      {1920, 1080, "tr-TR", "1,78", "16:9", 1},    {1920, 1080, "en-US", "1.78", "16:9", 1},
      {2340, 1080, "tr-TR", "2,17", "16:9", 1},    {2340, 1080, "en-US", "2.17", "16:9", 1},
  };
  for (const Case& c : cases) {
    // Screen and culture are set before Load, since the fit is worked out while the scene loads.
    host.SetScreen(c.width, c.height);
    host.SetCulture(*Culture::Find(c.culture));
    Load();
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.culture);
    auto line = std::find(log.begin(), log.end(), c.text);
    ASSERT_NE(line, log.end());
    // The aspect is logged right after the ratio; this makes sure that next line exists before it
    // is read.
    ASSERT_NE(line + 1, log.end());
    EXPECT_EQ(line[1], c.aspect);
    EXPECT_EQ(ui->Tablet->localScale.x, c.scale);
    EXPECT_EQ(ui->Tablet->localScale.y, c.scale);
    EXPECT_EQ(ui->Tablet->localScale.z, 1);
  }
}

TEST_F(UIManagerTest, FirstStartPutsBothVolumesAtFull) {
  EXPECT_EQ(ui->AyarlarSes->value(), 1);
  EXPECT_EQ(ui->AyarlarMuzik->value(), 1);
  for (auto* player : Effects()) EXPECT_EQ(player->volume(), 1);
  EXPECT_EQ(ui->MainMusic->volume(), 1);
  // No volume is -1, so a value of 1 proves that the first start wrote the entry.
  EXPECT_EQ(host.prefs().GetFloat("ses", -1), 1);
  EXPECT_EQ(host.prefs().GetFloat("music", -1), 1);
}

TEST_F(UIManagerTest, MovingASliderAppliesAndSavesItsVolume) {
  ui->AyarlarSes->SetValue(0.3f);  // the scene binds the change to SetSoundVolume
  // Exact comparison works because the same float is passed on and stored without arithmetic.
  for (auto* player : Effects()) EXPECT_EQ(player->volume(), 0.3f) << player->gameObject->name;
  EXPECT_EQ(ui->MainMusic->volume(), 1);
  EXPECT_EQ(host.prefs().GetFloat("ses", -1), 0.3f);

  ui->AyarlarMuzik->SetValue(0);
  EXPECT_EQ(ui->MainMusic->volume(), 0);
  // Moving the music slider must leave the effects where they were.
  EXPECT_EQ(ui->TapMoney->volume(), 0.3f);
  EXPECT_EQ(host.prefs().GetFloat("music", -1), 0);

  Load();
  EXPECT_EQ(ui->AyarlarSes->value(), 0.3f);
  EXPECT_EQ(ui->TabletOn->volume(), 0.3f);
  // A saved 0 is a real choice and must not be taken for a missing entry, which would start at
  // full volume.
  EXPECT_EQ(ui->MainMusic->volume(), 0);
}

}  // namespace
}  // namespace hz
