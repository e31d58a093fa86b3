// First-run guidance: four pointing hints in the game's voice, one after the other. Tap the office
// until the first minister level can be bought, buy it with "Seviye Atla", then raise the tablet, then
// open the market once a business can be paid. Each hint is shown once and saved as done; a player who
// does a step already (or a later one) never sees it.
#pragma once
#include <vector>

#include "platform/component.hpp"

namespace hz {

class CanvasGroup;
class MarketUrun;
class ShopManager;
class Tap;
class UIManager;

class Rehber : public ComponentOf<Rehber> {
 public:
  static constexpr const char* kTypeName = "Rehber";
  // Each step's bit in the saved "rehber"; the level step came last, so its bit follows the others
  // while it is shown second.
  enum Adim { kDokun = 0, kTablet = 1, kMarket = 2, kSeviye = 3, kAdimSayisi = 4 };
  static constexpr Adim kSira[kAdimSayisi] = {kDokun, kSeviye, kTablet, kMarket};

  std::vector<Ref<SceneObject>> ipuclari;  // the hint of each step, in the order they are shown
  Ref<Tap> tap;
  Ref<ShopManager> shop;
  Ref<UIManager> ui;
  Ref<SceneObject> marketMenu;              // shown through its canvas group
  Ref<SceneObject> anaEkran;                // the tablet's home screen icons
  std::vector<Ref<MarketUrun>> isletmeler;  // the market's cards: its hint waits until one can be paid

  void Start() override;
  void Update() override;
  bool Done(int adim) const { return (yapilan_ >> adim) & 1; }

  void Bind(Binder& b) override;

 private:
  void MarkDone(int adim);
  bool StepDoneNow(int adim) const;
  bool FirstLevelAffordable() const;
  bool ABusinessAffordable() const;
  bool MayShow(int adim) const;
  int yapilan_ = 0;  // one bit a step
};

}  // namespace hz
