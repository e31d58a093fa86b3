// Finds the game's font files through fontconfig: DejaVu Sans or Noto Sans, regular and bold, with the
// Turkish letters and the lira sign.
#pragma once
#include <string>

namespace hz {

struct FontFiles {
  std::string regular, bold;
};

// Empty paths when no installed font has the letters the game writes.
FontFiles FindGameFonts();

}  // namespace hz
