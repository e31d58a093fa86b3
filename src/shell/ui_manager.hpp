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

  Ref<SceneObject> Tablet;
  Ref<SceneObject> Cam;
  Ref<SceneObject> BorsaMenu;
  Ref<SceneObject> Names;
  Ref<SceneObject> MarketMenu;  // shown and hidden through its canvas group only
  Ref<SceneObject> AyarlarMenu;
  Ref<SceneObject> Butonlar;
  Ref<SceneObject> WPMenu;
  Ref<SceneObject> DCMenu;
  Ref<SceneObject> RedditMenu;
  Ref<SceneObject> FeysbokMenu;
  Ref<SceneObject> YutupMenu;
  Ref<SceneObject> InstaMenu;
  Ref<SceneObject> KaraMarketMenu;

 private:
  Ref<Animator> TabletAnimator;
  Ref<Animator> CamAnimator;

 public:
  Ref<Animator> SonDakikaButton;
  Ref<SoundPlayer> TabletOn;
  Ref<SoundPlayer> TabletOff;
  Ref<SoundPlayer> AppClick;
  Ref<SoundPlayer> Home;
  Ref<SoundPlayer> MainMusic;
  Ref<SoundPlayer> Al;
  Ref<SoundPlayer> Sat;
  Ref<SoundPlayer> SonDakikaSound;
  Ref<SoundPlayer> KatButon;
  Ref<SoundPlayer> Tavuk;
  Ref<SoundPlayer> TavukSicis;
  Ref<SoundPlayer> FallItem;
  Ref<SoundPlayer> TapMoney;
  Ref<Button> ChangeRoomsButton;
  Ref<Slider> AyarlarSes;
  Ref<Slider> AyarlarMuzik;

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
