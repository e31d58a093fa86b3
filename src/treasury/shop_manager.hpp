// The minister level shop: buys a higher minister level, which raises what every tap earns. Each
// level costs more than the last by three times the square root of its price.
#pragma once
#include <string>
#include <vector>

#include "platform/component.hpp"

namespace hz {

class Tap;
class Label;
class Button;

class ShopManager : public ComponentOf<ShopManager> {
 public:
  static constexpr const char* kTypeName = "ShopManager";

  Tap* TapManager = nullptr;
  Label* Kazanc = nullptr;
  Label* MarketKazanc = nullptr;
  std::vector<float> priceList;         // [0]: the price of the next level
  std::vector<Button*> shopButtonList;  // [0]: the buy button, whose first label shows that price

  void Start() override;
  void LevelUp();
  // Rewrites both income labels from the treasury (also after the profit multiplier changed).
  void KazancText();

  void Bind(Binder& b) override;

 private:
  std::string Yuvarla(float moneyf, bool virgul) const;
  void ShowPrice();
};

}  // namespace hz
