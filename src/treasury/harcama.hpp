// What a purchase cost: a short "- price" that drops away beside the treasury's plate, with a sound of
// its own, for a business bought or upgraded and a minister level bought.
#pragma once
#include "platform/component.hpp"

namespace hz {

class Label;
class SoundPlayer;

class Harcama : public ComponentOf<Harcama> {
 public:
  static constexpr const char* kTypeName = "Harcama";
  Ref<Label> yazi;            // beside the treasury's plate, hidden between purchases
  Ref<SoundPlayer> ses;       // the purchase sound
  Ref<SoundPlayer> sesAyari;  // an effect whose volume the sound slider sets; the purchase follows it
  float sure = 1.4f;          // seconds on screen
  float dusus = 36;           // how far it drops meanwhile, in canvas units

  void Start() override;
  void Update() override;
  void Goster(float price);

  void Bind(Binder& b) override;

 private:
  float kalan_ = 0;  // seconds left on screen
  float baslangicY_ = 0;
};

}  // namespace hz
