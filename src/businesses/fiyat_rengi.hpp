// Colours a business card's price by what the treasury holds: a deep money green while the price can
// be paid, a deep alert red while it cannot (both read on the card's paper). The card's button beside it
// can show the same by its picture (a light grey face while the price is out of reach; it stays
// pressable), for a player who cannot tell the two colours apart.
#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/vec.hpp"

namespace hz {

class Image;
class Label;
class MarketUrun;
class Tap;

class FiyatRengi : public ComponentOf<FiyatRengi> {
 public:
  static constexpr const char* kTypeName = "FiyatRengi";
  Ref<MarketUrun> kart;
  Color uygun{0x1B / 255.f, 0x5E / 255.f, 0x3A / 255.f, 1};   // the price can be paid
  Color pahali{0xB0 / 255.f, 0x2E / 255.f, 0x2E / 255.f, 1};  // it cannot
  Ref<Image> dugme;        // the button whose picture dims while the price cannot be paid
  std::string solukResim;  // its picture then

  void Start() override;
  void Update() override;
  void Bind(Binder& b) override;

 private:
  Ref<Tap> tap_;
  Ref<Label> label_;
  std::string dugmeResmi_;  // the button's own picture, from the scene
};

}  // namespace hz
