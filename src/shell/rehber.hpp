// First-run guidance: three pointing hints in the game's voice, one after the other. Tap the office
// until the first minister level can be bought, then raise the tablet, then open the market. Each hint
// is shown once and saved as done; a player who does a step already (or a later one) never sees it.
#pragma once
#include <vector>

#include "platform/component.hpp"

namespace hz {

class CanvasGroup;
class ShopManager;
class Tap;
class UIManager;

class Rehber : public ComponentOf<Rehber> {
 public:
  static constexpr const char* kTypeName = "Rehber";
  enum Adim { kDokun = 0, kTablet = 1, kMarket = 2, kAdimSayisi = 3 };

  std::vector<SceneObject*> ipuclari;  // the hint of each step, in order
  Tap* tap = nullptr;
  ShopManager* shop = nullptr;
  UIManager* ui = nullptr;
  SceneObject* marketMenu = nullptr;  // shown through its canvas group
  SceneObject* anaEkran = nullptr;    // the tablet's home screen icons

  void Start() override;
  void Update() override;
  bool Done(int adim) const { return (yapilan_ >> adim) & 1; }

  void Bind(Binder& b) override;

 private:
  void MarkDone(int adim);
  bool StepDoneNow(int adim) const;
  int yapilan_ = 0;  // one bit a step
};

}  // namespace hz
