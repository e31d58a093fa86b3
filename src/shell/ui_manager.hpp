// In-game navigation: the tablet and its apps, the two floors, the keys Tab and Escape, links, the
// news button's close, the game's shared sound players, the volumes and the tablet's fit to the screen.
#pragma once
#include <string>

#include "platform/component.hpp"

namespace hz {

class SoundPlayer;
class Animator;
class Button;
class Slider;

class UIManager : public ComponentOf<UIManager> {
 public:
  static constexpr const char* kTypeName = "UIManager";

  SceneObject* Tablet = nullptr;
  SceneObject* Cam = nullptr;
  SceneObject* BorsaMenu = nullptr;
  SceneObject* Names = nullptr;
  SceneObject* MarketMenu = nullptr;  // shown and hidden through its canvas group only
  SceneObject* AyarlarMenu = nullptr;
  SceneObject* Butonlar = nullptr;
  SceneObject* WPMenu = nullptr;
  SceneObject* DCMenu = nullptr;
  SceneObject* RedditMenu = nullptr;
  SceneObject* FeysbokMenu = nullptr;
  SceneObject* YutupMenu = nullptr;
  SceneObject* InstaMenu = nullptr;
  SceneObject* KaraMarketMenu = nullptr;

 private:
  Animator* TabletAnimator = nullptr;
  Animator* CamAnimator = nullptr;

 public:
  Animator* SonDakikaButton = nullptr;
  SoundPlayer* TabletOn = nullptr;
  SoundPlayer* TabletOff = nullptr;
  SoundPlayer* AppClick = nullptr;
  SoundPlayer* Home = nullptr;
  SoundPlayer* MainMusic = nullptr;
  SoundPlayer* Al = nullptr;
  SoundPlayer* Sat = nullptr;
  SoundPlayer* SonDakikaSound = nullptr;
  SoundPlayer* KatButon = nullptr;
  SoundPlayer* Tavuk = nullptr;
  SoundPlayer* TavukSicis = nullptr;
  SoundPlayer* FallItem = nullptr;
  SoundPlayer* TapMoney = nullptr;
  Button* ChangeRoomsButton = nullptr;
  Slider* AyarlarSes = nullptr;
  Slider* AyarlarMuzik = nullptr;

  void Start() override;
  void Update() override;

  void TabletUp();
  void TabletDown();
  void HomeButton();
  void MarketMenuButton();
  void BorsaMenuButton();
  void KaraMarketMenuButton();
  void AyarlarMenuButton();
  void WPMenuButton();
  void DCMenuButton();
  void RedditMenuButton();
  void FeysbokMenuButton();
  void YutupMenuButton();
  void InstaMenuButton();
  void ChangeRoom();
  void SonDakika();
  void OpenURL(const std::string& url);

  void SetMusicVolume();
  void SetSoundVolume();

  void LoadMenu();
  void LoadMenuWithoutDeletePrefs();

  // What was last asked of the tablet (the first-run hints follow it).
  bool tabletIsUp() const { return tabletOn; }

  void Bind(Binder& b) override;

 private:
  void CalcAspect();
  void EscapeKey();
  void OpenApp(SceneObject* menu);
  void SetMarketShown(bool shown);

  bool tabletOn = false;  // what was last asked of the tablet; its position is the animator's
  bool mainRoom = true;   // the camera shows the upper floor
};

}  // namespace hz
