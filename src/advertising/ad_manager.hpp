// The elevator offer: now and then the elevator opens with dance music and a sign that promises twice
// the treasury for watching a video; a video watched to the end pays that reward.
#pragma once
#include <string>

#include "platform/advertising.hpp"
#include "platform/component.hpp"

namespace hz {

class Tap;
class BorsaManager;
class SoundPlayer;
class WorldText;
class Animator;

class AdManager : public ComponentOf<AdManager>, public AdListener {
 public:
  static constexpr const char* kTypeName = "AdManager";

  AdManager();
  ~AdManager() override;

 private:
  std::string playStoreID;  // the game at the advertising service, a setting of the build
  std::string vidad = "video";
  std::string rewardedVideoAd = "rewardedVideo";
  Ref<Tap> tap;
  Ref<BorsaManager> borsa;

 public:
  Ref<SoundPlayer> DansMusic;
  bool isTestAd = true;
  Ref<SceneObject> reklamIzleObject;
  Ref<WorldText> odulYazisi;  // the sign's text, with rich text, in the world beside the elevator
  Ref<SceneObject> TebriklerMenu;
  Ref<SceneObject> ReklamSorCanvas;
  Ref<Animator> asansor;

 private:
  float reklamBeklemeSuresi = 60;
  float money = 0;
  TaskHandle reklamGosterHandle;
  // One reward per offer: the offer's video starts once, and its end is heard once.
  bool teklifVideosuBasladi = false;
  bool odulBekleniyor = false;

 public:
  void Start() override;
  void Update() override;

  Task ReklamGoster();
  void StopReklam();
  void PlayRewardedVideoAd();
  void PlayVideoAd();
  Task MusicGiris(float oldValue, float newValue, float duration);

  void OnAdReady(const std::string& placement) override;
  void OnAdError(const std::string& message) override;
  void OnAdStarted(const std::string& placement) override;
  void OnAdFinished(const std::string& placement, ShowResult result) override;

  void Bind(Binder& b) override;

 private:
  void OdulYazisiGuncelle(const std::string& yazi);
  void AsansorKapat();
  std::string Yuvarla(float amount) const;

  AdService* service = nullptr;  // the service this component listens to, until it is destroyed
};

}  // namespace hz
