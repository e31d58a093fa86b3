// The elevator offer: the offer cycle, the pointer test on its sign, the videos, the reward and the
// dance music's fades.
#include "advertising/ad_manager.hpp"

#include "exchange/borsa_manager.hpp"
#include "platform/animator.hpp"
#include "platform/collider2d.hpp"
#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "platform/renderer.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"
#include "treasury/money_text.hpp"
#include "treasury/tap.hpp"

#ifndef HAZINE_AD_GAME_ID
#error "HAZINE_AD_GAME_ID (the game's identifier at the advertising service) is set by the build"
#endif

namespace hz {
namespace {

constexpr float kYoklamaSuresi = 30;  // how long a cycle without a ready video waits before the next asks
constexpr float kTeklifSuresi = 10;   // how long an offer stays open
constexpr float kMuzikSesi = 0.5f;
constexpr float kMuzikGecis = 1.5f;

// The first rich-text label below the object, depth first.
Label* IlkZenginYazi(const SceneObject* object) {
  for (auto* child : object->children()) {
    if (auto* label = child->GetComponent<Label>(); label && label->richText) return label;
    if (auto* found = IlkZenginYazi(child)) return found;
  }
  return nullptr;
}

}  // namespace

AdManager::AdManager() : playStoreID(HAZINE_AD_GAME_ID) {}

AdManager::~AdManager() {
  if (service) service->RemoveListener(this);
}

std::string AdManager::Yuvarla(float amount) const {
  return tap ? tap->Yuvarla(amount) : money::ShortText(amount, *engine().culture);
}

void AdManager::Start() {
  service = &engine().ads;
  service->AddListener(this);
  service->Initialize(playStoreID, isTestAd);
  if (SceneObject* o = scene().FindWithTag("TapManager")) tap = o->GetComponent<Tap>();
  if (SceneObject* o = scene().FindWithTag("BorsaManager")) borsa = o->GetComponent<BorsaManager>();
  reklamGosterHandle = StartTask(ReklamGoster());
}

void AdManager::Update() {
  const Input& input = engine().input;
  // Held, not pressed: a long press keeps the question panel up on every frame. The physics world is
  // asked only while the button is held.
  Collider2D* under = input.GetMouseButton() ? engine().ColliderUnderPointer() : nullptr;
  if (under && under->gameObject->tag == "OdulluReklam" && ReklamSorCanvas) ReklamSorCanvas->SetActive(true);
  bool isaretAcik = reklamIzleObject && reklamIzleObject->ActiveInHierarchy();
  if (reklamGosterHandle.empty() && !isaretAcik) reklamGosterHandle = StartTask(ReklamGoster());
}

Task AdManager::ReklamGoster() {
  if (!engine().ads.IsReady(rewardedVideoAd)) {
    co_await WaitSeconds{kYoklamaSuresi};
    reklamGosterHandle.Clear();
    co_return;
  }
  co_await WaitSeconds{reklamBeklemeSuresi};

  if (DansMusic) DansMusic->Play();
  StartTask(MusicGiris(0, kMuzikSesi, kMuzikGecis));
  if (asansor) {
    asansor->SetBool("acil", true);
    asansor->SetBool("kapan", false);
  }
  if (reklamIzleObject) reklamIzleObject->SetActive(true);
  // The reward is fixed now: what the treasury earns while the offer is open does not raise it. A
  // balance below zero (an old save can hold one) offers nothing rather than a debt.
  float odul = tap && tap->mainMoney > 0 ? 2 * tap->mainMoney : 0;
  OdulYazisiGuncelle(Yuvarla(odul) + " TL Kazanmak icin tikla!");
  money = odul;
  teklifVideosuBasladi = false;

  co_await WaitSeconds{kTeklifSuresi};
  reklamGosterHandle.Clear();
  StopReklam();
}

void AdManager::AsansorKapat() {
  if (!asansor) return;
  asansor->SetBool("acil", false);
  asansor->SetBool("kapan", true);
}

void AdManager::StopReklam() {
  StartTask(MusicGiris(kMuzikSesi, 0, kMuzikGecis));
  if (ReklamSorCanvas) ReklamSorCanvas->SetActive(false);
  if (reklamIzleObject) reklamIzleObject->SetActive(false);
  AsansorKapat();
}

// An offer plays its video once: after the video started, the question is gone and a further accept
// (a second press before the panel closed, a script) would only pay the offer again.
void AdManager::PlayRewardedVideoAd() {
  if (teklifVideosuBasladi || !engine().ads.IsReady(rewardedVideoAd)) return;
  teklifVideosuBasladi = true;
  odulBekleniyor = true;
  engine().ads.Show(rewardedVideoAd);
  if (reklamIzleObject) reklamIzleObject->SetActive(false);
  if (ReklamSorCanvas) ReklamSorCanvas->SetActive(false);
}

void AdManager::PlayVideoAd() {
  if (engine().ads.IsReady(vidad)) engine().ads.Show(vidad);
}

void AdManager::OnAdReady(const std::string& placement) {}
void AdManager::OnAdError(const std::string& message) {}
void AdManager::OnAdStarted(const std::string& placement) {}

void AdManager::OnAdFinished(const std::string& placement, ShowResult result) {
  if (placement != rewardedVideoAd || !odulBekleniyor) return;
  // The shown video has ended, watched or not: a second notification for it pays nothing.
  odulBekleniyor = false;
  if (result != ShowResult::Finished) return;
  // The reward stored when the offer opened, even if the offer has closed since. A reward the treasury
  // refuses (it would reach the largest amount it can hold) is not congratulated.
  bool paid = tap && tap->TakesCredit(money, false);
  if (tap) tap->AddMoney(money, false, false, false);
  if (paid && TebriklerMenu) {
    TebriklerMenu->SetActive(true);
    if (Label* yazi = IlkZenginYazi(TebriklerMenu))
      yazi->text = "<color=green>TEBRIKLER, </color>" + Yuvarla(money) + " TL Kazandin!";
  }
  OdulYazisiGuncelle(Yuvarla(money) + " TL Kazanmak icin tikla!");
  AsansorKapat();
  engine().log.Info("Reklam izledim");
}

Task AdManager::MusicGiris(float oldValue, float newValue, float duration) {
  float t = 0;
  while (t < duration) {
    if (DansMusic) DansMusic->SetVolume(Lerp(oldValue, newValue, t / duration));
    co_await NextFrame{};
    t += engine().time.deltaTime;
  }
  if (DansMusic) DansMusic->SetVolume(newValue);
}

void AdManager::OdulYazisiGuncelle(const std::string& yazi) {
  if (odulYazisi) odulYazisi->text = yazi;
}

void AdManager::Bind(Binder& b) {
  b.Track("tap", &tap);
  b.Track("borsa", &borsa);
  b.Property("playStoreID", this, [](const AdManager& self) { return InspectValue::Text(self.playStoreID); });
  b.Field("DansMusic", &DansMusic);
  b.Field("isTestAd", &isTestAd);
  b.Field("reklamIzleObject", &reklamIzleObject);
  b.Field("odulYazisi", &odulYazisi);
  b.Field("TebriklerMenu", &TebriklerMenu);
  b.Field("ReklamSorCanvas", &ReklamSorCanvas);
  b.Field("asansor", &asansor);
  b.Property("money", this, [](const AdManager& self) { return InspectValue::Float(self.money); });
  b.Property("teklifVideosuBasladi", this,
             [](const AdManager& self) { return InspectValue::Bool(self.teklifVideosuBasladi); });
  b.Property("odulBekleniyor", this,
             [](const AdManager& self) { return InspectValue::Bool(self.odulBekleniyor); });
  b.Property("reklamGosterRunning", this,
             [](const AdManager& self) { return InspectValue::Bool(!self.reklamGosterHandle.empty()); });
  b.Op("StopReklam", this, &AdManager::StopReklam);
  b.Op("PlayRewardedVideoAd", this, &AdManager::PlayRewardedVideoAd);
  b.Op("PlayVideoAd", this, &AdManager::PlayVideoAd);
}

}  // namespace hz
