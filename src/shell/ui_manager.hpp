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
  SceneObject* MarketMenu = nullptr;
  SceneObject* AyarlarMenu = nullptr;
  SceneObject* Butonlar = nullptr;
  SceneObject* WPMenu = nullptr;
  SceneObject* DCMenu = nullptr;
  SceneObject* RedditMenu = nullptr;
  SceneObject* FeysbokMenu = nullptr;
  SceneObject* YutupMenu = nullptr;
  SceneObject* InstaMenu = nullptr;
  SceneObject* KaraMarketMenu = nullptr;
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

  void TabletUp();
  void TabletDown();
  void Bind(Binder& b) override;
};

}  // namespace hz
