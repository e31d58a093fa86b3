// Colours a business card's price by what the treasury holds: the game's green while the price can be
// paid, alert red while it cannot.
#pragma once
#include "platform/component.hpp"
#include "platform/vec.hpp"

namespace hz {

class Label;
class MarketUrun;
class Tap;

class FiyatRengi : public ComponentOf<FiyatRengi> {
 public:
  static constexpr const char* kTypeName = "FiyatRengi";
  MarketUrun* kart = nullptr;
  Color uygun{0x27 / 255.f, 0xAE / 255.f, 0x60 / 255.f, 1};   // the price can be paid
  Color pahali{0xD6 / 255.f, 0x3A / 255.f, 0x3A / 255.f, 1};  // it cannot

  void Start() override;
  void Update() override;
  void Bind(Binder& b) override;

 private:
  Tap* tap_ = nullptr;
  Label* label_ = nullptr;
};

}  // namespace hz
