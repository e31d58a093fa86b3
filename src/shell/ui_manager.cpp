// In-game navigation (first cut: the sound bank; navigation follows).
#include "shell/ui_manager.hpp"

#include "platform/sound_player.hpp"

namespace hz {

void UIManager::TabletUp() {}
void UIManager::TabletDown() {}

void UIManager::Bind(Binder& b) { b.Field("TapMoney", &TapMoney); }

}  // namespace hz
