// In-game navigation (first cut: the sound bank).
#include "shell/ui_manager.hpp"

#include "platform/sound_player.hpp"

namespace hz {

void UIManager::Bind(Binder& b) { b.Field("TapMoney", &TapMoney); }

}  // namespace hz
