// The "Hareketi azalt" setting: while it is on, the looping decorative motion stands still (the
// walkers' bobbing, the banknotes of every tap after the first of a quick run, the page's turn-the-phone
// prompt); the game's rules do not change. The choice is saved; until the player has made one, the
// host's own preference holds (the browser's prefers-reduced-motion).
#pragma once
#include "platform/component.hpp"

namespace hz {

class Label;

class HareketiAzalt : public ComponentOf<HareketiAzalt> {
 public:
  static constexpr const char* kTypeName = "HareketiAzalt";
  Ref<Label> durum;  // the button's text: whether motion is reduced

  void Start() override;
  void AcKapa();

  void Bind(Binder& b) override;

 private:
  void Show();
};

}  // namespace hz
