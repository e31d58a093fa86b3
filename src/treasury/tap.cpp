// The treasury: the tap, credits and debits, the balance labels and the money pile.
#include "treasury/tap.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "exchange/borsa_manager.hpp"
#include "platform/camera.hpp"
#include "platform/collider2d.hpp"
#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "platform/number_text.hpp"
#include "platform/particle_system.hpp"
#include "platform/renderer.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"
#include "shell/ui_manager.hpp"
#include "treasury/money_text.hpp"
#include "treasury/prefs_keys.hpp"

namespace hz {
namespace {

// Balance ranges of the money piles, smallest first; a balance exactly on a bound changes nothing.
struct PileRange {
  float above, below;
};
// Entry i belongs to pile i + 2, since PileOf tests for piles 0 and 1 itself. Both ends are
// exclusive, so adding a range here also means changing the loop bound there and the sprite count
// in ShowPile.
constexpr PileRange kPiles[] = {{50000, 150000},     {150000, 500000},     {500000, 1000000},
                                {1000000, 10000000}, {10000000, 25000000}, {25000000, 100000000}};

// The pile of a balance, or -1 when the piles stay as they are.
int PileOf(float m) {
  if (m <= 999) return 0;
  if (m > 999 && m < 50000) return 1;
  // 200000 lies inside entry 1 and gives pile 3. 50000 is neither below the limit of pile 1 nor
  // above the first bound here, so it falls through to -1, as do NaN and everything from 100000000
  // up.
  for (int i = 0; i < 6; ++i)
    if (m > kPiles[i].above && m < kPiles[i].below) return i + 2;
  return -1;
}

}  // namespace

std::string Tap::Grouped(float amount) const {
  return numtext::Grouped(amount, *engine().culture);
}
// Keeps the text of the last credit, so a run of equal taps is formatted once. The returned
// reference points into credit_ and changes with the next call for another amount or culture.
const std::string& Tap::CreditText(float credit) {
  const Culture* culture = engine().culture;
  // Compared bit for bit, so 0 and -0 are told apart and a NaN matches itself.
  if (credit_.culture != culture || std::memcmp(&credit_.value, &credit, sizeof credit) != 0)
    credit_ = {credit, culture, Grouped(credit)};
  return credit_.text;
}

std::string Tap::General(float amount) const {
  return numtext::General(amount, *engine().culture);
}
std::string Tap::Yuvarla(float moneyf) const {
  return money::ShortText(moneyf, *engine().culture);
}

void Tap::Awake() {
  auto& prefs = engine().prefs;
  cam = engine().MainCamera();
  haliEtkisi = prefs.GetFloat(keys::kHaliEtkisi, 1);
  if (name) name->text = prefs.GetString(keys::kIsim, "Sayin Bakan");
  addedMoney = prefs.GetFloat(keys::kAddedMoney, 1);
  bakanLevel = prefs.GetFloat(keys::kBakanLevel, 1, keys::kBakanLevelRange);
  mainMoney = prefs.GetFloat(keys::kPara, 0);
  // The balance must be loaded before this call: DisplayMoney takes the pile and the kind of label
  // text from mainMoney, not from the string.
  DisplayMoney(Grouped(mainMoney));
}

void Tap::Start() {
  if (BakanLevelText) BakanLevelText->text = "Lv." + General(bakanLevel);
  // Update reads the pointer through the mouse calls alone, so touches have to arrive as mouse
  // presses.
  engine().input.simulateMouseWithTouches = true;
}

void Tap::Update() {
  // While iflas is set no tap earns anything, and tiklama keeps its last value.
  if (iflas) return;
  tiklama = false;
  const Input& input = engine().input;
  // The physics world is asked only while the button is held: only a held press can be on an egg.
  Collider2D* under = input.GetMouseButton() ? engine().ColliderUnderPointer() : nullptr;
  // A press held on an egg belongs to the egg, which collects itself.
  if (under && under->gameObject->tag == "Yumurta") {
    tiklama = true;
    return;
  }
  if (!tiklama && input.GetMouseButtonDown()) {
    if (engine().IsPointerOverWidget(input.FirstPointerId())) return;
    // The amount goes in without the multiplier, because AddMoney applies haliEtkisi itself.
    AddMoney(addedMoney, true, false, false);
  }
}

bool Tap::TakesCredit(float moneyToAdd, bool borsa) const {
  // With haliEtkisi 2, an amount of 5 credits 10, or just 5 when borsa is set. AddMoney repeats
  // this sum, so the two must change together.
  float credit = borsa ? moneyToAdd : haliEtkisi * moneyToAdd;
  float sum = mainMoney + credit;
  // A credit that would reach the largest float is refused; so is one that is no number at all,
  // which would otherwise poison the balance for good.
  return std::isfinite(sum) && sum < FLT_MAX;
}

void Tap::AddMoney(float moneyToAdd, bool particle, bool tavukPara, bool borsa) {
  // The test comes before any change, so a refused credit leaves the balance, the store, the rates
  // and the labels as they were. The caller gets no sign of the refusal.
  if (!TakesCredit(moneyToAdd, borsa)) return;
  float credit = borsa ? moneyToAdd : haliEtkisi * moneyToAdd;
  float sum = mainMoney + credit;

  Vec3 at;
  if (cam) {
    Vec2 pointer = engine().input.mousePosition();
    at = cam->ScreenToWorldPoint({pointer.x, pointer.y, 0});
  }
  mainMoney = sum;
  if (particle && managerBorsa) {
    managerBorsa->dolarKuru -= 0.0007f;
    managerBorsa->euroKuru -= 0.0009f;
    managerBorsa->poundKuru -= 0.0011f;
    managerBorsa->altınKuru -= 0.009f;
    managerBorsa->UpdateKurTexts();
  }
  // A reference into the cached credit, read further down for the floating text; a CreditText call
  // for another amount in between would change it.
  const std::string& a = CreditText(haliEtkisi * moneyToAdd);
  std::string b = Grouped(mainMoney);
  engine().prefs.SetFloat(keys::kPara, mainMoney);
  engine().log.Info("Paranız: " + b);

  auto floatingText = [&](const std::string& text) {
    if (!floatingAddedMoney) return;
    SceneObject* floating = scene().Instantiate(*floatingAddedMoney, {at.x, at.y + 1.2f, 0}, 0);
    if (auto* world = floating->GetComponentInChildren<WorldText>()) world->text = text;
    scene().Destroy(floating, 2);
  };
  auto coinSound = [&] {
    if (managerUI && managerUI->TapMoney) managerUI->TapMoney->Play();
  };
  // Asked once for the whole credit. The first Burst moves burstsLandAt_ forward, so asking again
  // for the coins would hush them under reduced motion although the notes were shown.
  const bool burstShown = BurstShown();
  // tavukPara wins when both flags are set. With neither, the credit has no burst, floating text
  // or sound, and only the balance and its labels change.
  if (tavukPara) {
    Burst(Coins, at, burstShown);
    engine().log.Error("p: " + General(moneyToAdd) + ", " + Yuvarla(moneyToAdd));
    floatingText("+ " + Yuvarla(haliEtkisi * moneyToAdd));
    coinSound();
  } else if (particle) {
    Burst(Dolars, at, burstShown);
    Burst(Coins, at, burstShown);
    floatingText("+ " + a);
    coinSound();
  }
  DisplayMoney(b);
}

bool Tap::BurstShown() const {
  return !engine().reducedMotion || engine().time.time >= burstsLandAt_;
}

void Tap::Burst(Prefab* burst, Vec3 at, bool shown) {
  if (!burst) return;
  SceneObject* object = scene().Instantiate(*burst, {at.x, at.y, 0}, 0);
  auto* particles = object->GetComponent<ParticleSystem>();
  if (!particles) return;
  if (!shown) particles->Hush();
  // Hushed bursts push the time on too. Under reduced motion with a lifetime of 1, taps at 0, 0.6
  // and 1.2 show only the first burst: the second moves the end to 1.6, which the third has not
  // reached. The maximum keeps a shorter burst from pulling the end back.
  burstsLandAt_ = std::max(burstsLandAt_, engine().time.time + particles->lifetime);
}

void Tap::SetTreasuryLabels(const std::string& hazine, const std::string& borsa) {
  if (MoneyText) MoneyText->text = hazine;
  if (MarketMoneyText) MarketMoneyText->text = hazine;
  if (BorsaMoneyText) BorsaMoneyText->text = borsa;
}

// The views must not point into a label's own text, which is overwritten before they are appended.
void Tap::ShowTreasury(std::string_view digits, std::string_view ending) {
  // Written into each label's own text, whose room every credit's rewrite then reuses.
  auto write = [&](Label* label, std::string_view prefix) {
    if (!label) return;
    label->text.assign(prefix);
    label->text += digits;
    label->text += ending;
  };
  write(MoneyText, "Hazine: ");
  write(MarketMoneyText, "Hazine: ");
  write(BorsaMoneyText, "TL - ");
}

// Does not ask whether the balance covers the amount; ShopManager::LevelUp checks that before it
// pays.
void Tap::DecreaseMoney(float moneyToDecrease) {
  mainMoney = mainMoney - moneyToDecrease;
  std::string s = Grouped(mainMoney);
  engine().log.Info("Paranız: " + s);
  if (MoneyText) MoneyText->text = "Hazine: " + s + " ₺";
  if (MarketMoneyText) MarketMoneyText->text = "Hazine: " + s + " ₺";
  // Clamped before the save: 50 less 80 is stored as 0, not -30.
  if (mainMoney <= 0) {
    if (MoneyText) MoneyText->text = "Hazine: 0 ₺";
    if (MarketMoneyText) MarketMoneyText->text = "Hazine: 0 ₺";
    mainMoney = 0;
  }
  engine().prefs.SetFloat(keys::kPara, mainMoney);
  DisplayMoney(s);
}

// Changes the balance by miktar rather than setting it: from 100, 30 with negatif gives 70.
// Neither haliEtkisi nor the clamp of DecreaseMoney applies here.
void Tap::SetPara(float miktar, bool negatif) {
  mainMoney = negatif ? mainMoney - miktar : mainMoney + miktar;
  engine().prefs.SetFloat(keys::kPara, mainMoney);
  DisplayMoney(Grouped(mainMoney));
}

void Tap::BakanLevelAtlat(float miktar) {
  DecreaseMoney(miktar);
  // ShopManager::LevelUp reads the raised level right after this method returns to work out the
  // new income: going from 11 to 12 adds 1.2 times haliEtkisi.
  bakanLevel = bakanLevel + 1;
  engine().prefs.SetFloat(keys::kBakanLevel, bakanLevel);
  if (BakanLevelText) BakanLevelText->text = "Lv." + General(bakanLevel);
}

void Tap::ShowPile(float balance) {
  int pile = PileOf(balance);
  // Leaving before the sprites are switched off keeps the current pile visible when no range
  // matches. PileOf gives 0 to 7, hence the eight sprites.
  if (pile < 0 || paraSprites.size() < 8) return;
  for (SceneObject* sprite : paraSprites)
    if (sprite) sprite->SetActive(false);
  if (paraSprites[static_cast<size_t>(pile)]) paraSprites[static_cast<size_t>(pile)]->SetActive(true);
}

// curMoney must be the text of the balance, and mainMoney must already hold its new value.
void Tap::DisplayMoney(const std::string& curMoney) {
  ShowPile(mainMoney);
  auto text = money::Balance(mainMoney, curMoney, *engine().culture);
  switch (text.kind) {
    case money::BalanceText::Kind::Zero:
      SetTreasuryLabels("Hazine: 0 ₺", "TL - 0");
      break;
    case money::BalanceText::Kind::Shown:
      ShowTreasury(text.digits, text.ending);
      break;
    case money::BalanceText::Kind::None:
      break;  // the labels keep what they showed
  }
}

// The strings stand apart from the C++ names, so renaming a member does not rename what is bound
// here.
void Tap::Bind(Binder& b) {
  b.Track("cam", &cam);
  b.Field("mainMoney", &mainMoney);
  b.Field("addedMoney", &addedMoney);
  b.Field("Dolars", &Dolars);
  b.Field("Coins", &Coins);
  b.Field("MoneyText", &MoneyText);
  b.Field("MarketMoneyText", &MarketMoneyText);
  b.Field("BakanLevelText", &BakanLevelText);
  b.Field("BorsaMoneyText", &BorsaMoneyText);
  b.Field("name", &name);
  b.Field("floatingAddedMoney", &floatingAddedMoney);
  b.Field("paraSprites", &paraSprites);
  b.Field("managerBorsa", &managerBorsa);
  b.Field("managerUI", &managerUI);
  b.Field("bakanLevel", &bakanLevel);
  b.Field("haliEtkisi", &haliEtkisi);
  b.Field("iflas", &iflas);
  b.Op("AddMoney", this, &Tap::AddMoney);
  b.Op("DecreaseMoney", this, &Tap::DecreaseMoney);
  b.Op("SetPara", this, &Tap::SetPara);
  b.Op("BakanLevelAtlat", this, &Tap::BakanLevelAtlat);
}

}  // namespace hz
