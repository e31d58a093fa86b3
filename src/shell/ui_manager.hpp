// In-game navigation and the game's shared sound players.
#pragma once
#include "platform/component.hpp"

namespace hz {

class SoundPlayer;

class UIManager : public ComponentOf<UIManager> {
 public:
  static constexpr const char* kTypeName = "UIManager";
  SoundPlayer* TapMoney = nullptr;
  void Bind(Binder& b) override;
};

}  // namespace hz
