// The keys the game reads. Each host maps its own key codes to these, and the script runner its key
// names, so no component spells a key as text.
#pragma once
#include <cstdint>

namespace hz {

enum class Key : std::uint8_t {
  Tab,
  Escape,
  Return,  // Enter, also the keypad's
  Backspace,
  Delete,
  Space,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  M,          // the mute switch
  SelectAll,  // Ctrl+A
};

}  // namespace hz
