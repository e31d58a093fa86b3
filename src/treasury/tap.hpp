// The treasury: the player's balance, what a tap earns, the minister's level and the profit
// multiplier. Every other part of the game changes the balance only through AddMoney, DecreaseMoney
// and BakanLevelAtlat; the balance is saved after every change and shown on three labels and by the
// money pile in the office.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.hpp"

namespace hz {

class BorsaManager;
class UIManager;
class Label;
class Camera;
struct Culture;

class Tap : public ComponentOf<Tap> {
 public:
  static constexpr const char* kTypeName = "Tap";

  float mainMoney = 0;
  float addedMoney = 1;
  Prefab* Dolars = nullptr;
  Prefab* Coins = nullptr;
  Ref<Label> MoneyText;
  Ref<Label> MarketMoneyText;
  Ref<Label> BakanLevelText;
  Ref<Label> BorsaMoneyText;
  Ref<Label> name;
  Prefab* floatingAddedMoney = nullptr;
  std::vector<Ref<SceneObject>> paraSprites;
  Ref<BorsaManager> managerBorsa;
  Ref<UIManager> managerUI;
  float bakanLevel = 1;
  float haliEtkisi = 1;
  bool iflas = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  void AddMoney(float moneyToAdd, bool particle, bool tavukPara, bool borsa);
  // Whether AddMoney would take this credit: one that would carry the balance to the largest float, or
  // that is no number at all, is refused.
  bool TakesCredit(float moneyToAdd, bool borsa) const;
  void DecreaseMoney(float moneyToDecrease);
  void SetPara(float miktar, bool negatif);
  void BakanLevelAtlat(float miktar);
  std::string Yuvarla(float moneyf) const;

  void Bind(Binder& b) override;

 private:
  void DisplayMoney(const std::string& curMoney);
  void ShowPile(float balance);
  std::string Grouped(float amount) const;
  // The grouped text of a tap's credit, which stays the same from tap to tap until the per-tap amount,
  // the multiplier or the culture changes: kept, so a tap writes one number less.
  const std::string& CreditText(float credit);
  std::string General(float amount) const;
  void SetTreasuryLabels(const std::string& hazine, const std::string& borsa);
  // "Hazine: " and "TL - " followed by the balance's digits and ending.
  void ShowTreasury(std::string_view digits, std::string_view ending);
  // The banknotes or coins of a credit at a point. With less motion a quick run of taps shows the burst
  // of its first tap only: a run goes on while each burst starts before the last one would have landed.
  void Burst(Prefab* burst, Vec3 at, bool shown);
  bool BurstShown() const;

  Ref<Camera> cam;
  bool tiklama = false;
  double burstsLandAt_ = 0;  // game time when the last burst of the current run lands
  struct KeptText {
    float value = 0;
    const Culture* culture = nullptr;
    std::string text;
  } credit_;
};

}  // namespace hz
