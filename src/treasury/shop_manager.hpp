// The minister level shop: buys a higher minister level, which raises what every tap earns. Each
// level costs more than the last by three times the square root of its price. While the price is out
// of reach the buy button shows a dimmed picture (it stays pressable), and a press it refuses shakes
// the button with the refusal sound, so the player sees why nothing happened.
#pragma once
#include <string>
#include <vector>

#include "platform/component.hpp"

namespace hz {

class Animator;
class Button;
class Image;
class Label;
class SoundPlayer;
class Tap;

class ShopManager : public ComponentOf<ShopManager> {
 public:
  static constexpr const char* kTypeName = "ShopManager";

  Ref<Tap> TapManager;
  Ref<Label> Kazanc;
  Ref<Label> MarketKazanc;
  std::vector<float> priceList;             // [0]: the price of the next level
  std::vector<Ref<Button>> shopButtonList;  // [0]: the buy button, whose first label shows that price
  std::string solukResim;                   // the buy button's picture while the price is out of reach
  Ref<Animator> sallanma;                   // the buy button's animator, with the state "Salla"
  Ref<SoundPlayer> yetersizSes;             // the refusal sound

  void Start() override;
  void Update() override;
  void LevelUp();
  // Rewrites both income labels from the treasury (also after the profit multiplier changed).
  void KazancText();

  void Bind(Binder& b) override;

 private:
  std::string Yuvarla(float moneyf, bool virgul) const;
  void ShowPrice();
  void Refuse();
  Image* ButtonImage() const;
  std::string buttonPicture_;  // the buy button's own picture, from the scene
};

}  // namespace hz
