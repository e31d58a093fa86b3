// The ad card's words and colours.
#include "advertising/reklam_karti.hpp"

namespace hz {

// Builds a fresh look on each call from three opaque colours, scaling byte channels to 0..1 (0xFF
// becomes 1); one navy serves backdrop, title and skip word.
AdCardLook ReklamKarti() {
  const Color lacivert{0x1E / 255.f, 0x2A / 255.f, 0x44 / 255.f, 1};
  const Color kagit{0xFF / 255.f, 0xFD / 255.f, 0xF7 / 255.f, 1};
  const Color pirinc{0xC9 / 255.f, 0xA2 / 255.f, 0x27 / 255.f, 1};
  AdCardLook look;
  look.title = "Reklam";
  look.skipWord = "Geç";
  look.skipPicture = "ui/skip_button";
  look.backdrop = lacivert;
  look.paper = kagit;
  look.titleColor = lacivert;
  look.countColor = pirinc;
  look.skipWordColor = lacivert;
  return look;
}

}  // namespace hz
