// The ad card's words and colours.
#include "advertising/reklam_karti.hpp"

namespace hz {

AdCardLook ReklamKarti() {
  const Color lacivert{0x1E / 255.f, 0x2A / 255.f, 0x44 / 255.f, 1};
  const Color kagit{0xFF / 255.f, 0xFD / 255.f, 0xF7 / 255.f, 1};
  const Color koyuPirinc{0x7A / 255.f, 0x5C / 255.f, 0x0C / 255.f, 1};  // brass deep enough to read on paper
  AdCardLook look;
  look.title = "Reklam";
  look.skipWord = "Geç";
  look.skipPicture = "ui/skip_button";
  look.backdrop = lacivert;
  look.paper = kagit;
  look.titleColor = lacivert;
  look.countColor = koyuPirinc;
  look.skipWordColor = lacivert;
  return look;
}

}  // namespace hz
