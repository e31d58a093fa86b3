// The exchange: start-up, the ticker and its labels, the end-of-day reference rates, business
// pay-outs, two-press trading with its price impact, and the breaking-news events.
#include "exchange/borsa_manager.hpp"

#include <cmath>

#include "daylife/saat.hpp"
#include "exchange/son_dakika_button.hpp"
#include "platform/animator.hpp"
#include "platform/button.hpp"
#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "platform/number_text.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"
#include "shell/ui_manager.hpp"
#include "treasury/money_text.hpp"
#include "treasury/prefs_keys.hpp"
#include "treasury/tap.hpp"

namespace hz {
namespace {

// What stays the same for an asset: its texts, keys and trade terms, by index.
struct AssetTerms {
  const char* ratePrefix;
  const char* holdingPrefix;
  std::string_view rateKey;
  std::string_view lastRateKey;
  std::string_view holdingKey;
  const char* tradeName;           // as the trade messages shout it
  float surcharge;                 // per unit bought, in lira
  float deduction;                 // per unit sold, in lira
  float buyMidStep, buyTopStep;    // the rate rise of a large and of a huge purchase
  float sellMidStep, sellTopStep;  // the rate drop of a large and of a huge sale
};

const AssetTerms kTerms[4] = {
    {"$ - ", "Dolar: ", keys::kDolarKuru, keys::kLastDolarKuru, keys::kToplamDolar, "DOLAR", 0.2f, 0.2f, 2, 4,
     1.5f, 2},
    {"€ - ", "Euro: ", keys::kEuroKuru, keys::kLastEuroKuru, keys::kToplamEuro, "EURO", 0.2f, 0.2f, 2, 4,
     1.5f, 2},
    {"£ - ", "Pound: ", keys::kPoundKuru, keys::kLastPoundKuru, keys::kToplamPound, "POUND", 0.2f, 0.2f, 2, 4,
     1.5f, 2},
    {"A - ", "Altın: ", keys::kAltınKuru, keys::kLastAltınKuru, keys::kToplamAltın, "ALTIN", 10, 10, 10, 20,
     5, 10},
};

// A purchase pushes the rate up, more for a larger one; a sale pushes it down.
float PurchaseImpact(const AssetTerms& terms, float amount) {
  if (amount <= 1000000.0f) return amount / 1000000.0f;
  if (amount <= 100000000.0f) return terms.buyMidStep;
  return terms.buyTopStep;
}

float SaleImpact(const AssetTerms& terms, float amount) {
  if (amount <= 100000000.0f) return amount / 100000000.0f;
  if (amount <= 10000000000.0f) return terms.sellMidStep;
  return terms.sellTopStep;
}

// The lowest rate a sale can leave behind.
constexpr float kSaleFloor = 0.5f;

// A sale at a rate that would pay nothing or cost money.
constexpr const char* kSatilamaz = "<color=red><b> BU KURDAN SATILAMAZ.</b></color>";

Color Named(const char* name) {
  Color c;
  Color::Parse(name, c);
  return c;
}

}  // namespace

// ---- money texts ----

std::string BorsaManager::Yuvarla(float moneyf) const {
  return money::ShortText(moneyf, *engine().culture);
}
std::string BorsaManager::MiktarHesapla(float mainMoney) const {
  return money::Suffix(mainMoney, *engine().culture);
}
std::string BorsaManager::RoundMoney(const std::string& money) {
  return money::RateCut(money);
}
std::string BorsaManager::General(float value) const {
  return numtext::General(value, *engine().culture);
}

BorsaManager::Asset BorsaManager::AssetAt(int index) {
  switch (index) {
    case 0:
      return {&dolarKuru,   &lastDolarKuru, &lastDolar, &dolarHareket,
              &toplamDolar, &curDolarKuru,  &dolarText, &dolarKuruDegisimText};
    case 1:
      return {&euroKuru,   &lastEuroKuru, &lastEuro, &euroHareket,
              &toplamEuro, &curEuroKuru,  &euroText, &euroKuruDegisimText};
    case 2:
      return {&poundKuru,   &lastPoundKuru, &lastPound, &poundHareket,
              &toplamPound, &curPoundKuru,  &poundText, &poundKuruDegisimText};
    default:
      return {&altınKuru,   &lastAltınKuru, &lastAltın, &altınHareket,
              &toplamAltın, &curAltınKuru,  &altınText, &altınKuruDegisimText};
  }
}

// ---- start-up and the ticker ----

void BorsaManager::Start() {
  const Prefs& prefs = engine().prefs;
  for (int i = 0; i < 4; ++i) {
    Asset a = AssetAt(i);
    *a.kur = prefs.GetFloat(kTerms[i].rateKey, i == 3 ? 30.0f : 1.0f);
    *a.lastKur = prefs.GetFloat(kTerms[i].lastRateKey, i == 3 ? 30.0f : 1.0f);
    *a.toplam = prefs.GetFloat(kTerms[i].holdingKey, 0);
  }
  for (int i = 0; i < 4; ++i) ShowHolding(i, *AssetAt(i).toplam);
  // The first tick runs here, so the rate and change labels are filled before the first frame.
  StartTask(BorsaTimer());
  StartTask(RandomBorsaEvents());
  if (SonDakikaText) SonDakikaText->text.clear();
  if (RandomEventText) RandomEventText->text.clear();
}

Task BorsaManager::BorsaTimer() {
  UpdateDolar();
  UpdateEuro();
  UpdatePound();
  UpdateAltın();
  co_await WaitSeconds{3};
  StartTask(BorsaTimer());
}

void BorsaManager::UpdateDolar() {
  Tick(0);
}
void BorsaManager::UpdateEuro() {
  Tick(1);
}
void BorsaManager::UpdatePound() {
  Tick(2);
}
void BorsaManager::UpdateAltın() {
  Tick(3);
}

void BorsaManager::Tick(int index) {
  Asset a = AssetAt(index);
  *a.previous = *a.kur;
  if (*a.hareket) *a.kur += artisMiktarlari[static_cast<size_t>(index)];
  // The currencies show their drifted rate before the floor, so a drift below zero shows until the
  // next refresh; gold floors first and never shows a negative rate of its own making.
  const bool gold = index == 3;
  if (!gold) WriteRateLabel(index);
  if (*a.kur < 0) *a.kur = 0;
  engine().prefs.SetFloat(kTerms[index].rateKey, *a.kur);
  if (gold) WriteRateLabel(index);
  WriteChange(index);
}

void BorsaManager::WriteRateLabel(int index) {
  Asset a = AssetAt(index);
  if (!*a.kurText) return;
  // Written into the label's own text, whose room every tap's rewrite then reuses.
  std::string& text = (*a.kurText)->text;
  text.assign(kTerms[index].ratePrefix);
  text += RoundMoney(General(*a.kur));
  text += " ₺";
}

void BorsaManager::WriteChange(int index) {
  Asset a = AssetAt(index);
  float change = (*a.kur - *a.lastKur) / *a.lastKur * 100;
  std::string text;
  bool up;
  if (!std::isfinite(change)) {
    // A zero reference leaves the change undefined: a dash, and no alarm unless it is a fall.
    text = "-";
    up = !(change < 0);
  } else {
    text = RoundMoney(General(change));
    // The cut text is what the player reads, so its sign decides the colour (a cut "-0,00" is no
    // fall); a cut that ends inside an exponent cannot be read back, and the change itself decides.
    auto shown = numtext::ParseFloat(text, *engine().culture);
    up = shown ? *shown >= 0 : change >= 0;
  }
  // The flag follows the tick's own movement, not what other parts did to the rate meanwhile.
  *a.hareket = *a.kur - *a.previous >= 0;
  if (Label* label = *a.degisimText) {
    label->color = Named(up ? "green" : "red");
    label->text = "% " + text;
  }
}

void BorsaManager::UpdateKurTexts() {
  for (int i = 0; i < 4; ++i) WriteRateLabel(i);
}

void BorsaManager::Update() {
  auto& prefs = engine().prefs;
  // The day's reference rates: the dollar follows its rate through 23:58, the others through 23:59.
  if (saat && saat->saat == 23) {
    if (saat->dakika <= 58) {
      lastDolarKuru = dolarKuru;
      prefs.SetFloat(keys::kLastDolarKuru, lastDolarKuru);
    }
    if (saat->dakika == 59) {
      lastEuroKuru = euroKuru;
      prefs.SetFloat(keys::kLastEuroKuru, lastEuroKuru);
      lastPoundKuru = poundKuru;
      prefs.SetFloat(keys::kLastPoundKuru, lastPoundKuru);
      lastAltınKuru = altınKuru;
      prefs.SetFloat(keys::kLastAltınKuru, lastAltınKuru);
    }
  }
  // No rate stays below zero past a frame, whoever pushed it there; the next tick saves the floor.
  for (float* kur : {&dolarKuru, &euroKuru, &poundKuru, &altınKuru})
    if (!(*kur > 0)) *kur = 0;
}

// ---- holdings and business pay-outs ----

void BorsaManager::ShowHolding(int index, float holding) {
  if (Label* label = sahipOlunanMiktarlarText[static_cast<size_t>(index)])
    label->text = kTerms[index].holdingPrefix + Yuvarla(holding);
}

void BorsaManager::SaveHolding(int index) {
  engine().prefs.SetFloat(kTerms[index].holdingKey, *AssetAt(index).toplam);
}

void BorsaManager::RandomDoviz(float min, float max) {
  float amount = engine().random.Range(min, max);
  int index = engine().random.Range(1, 4) - 1;
  Asset a = AssetAt(index);
  // Saved as it is, even below zero: the frame tick lifts it and the next tick saves the floor.
  *a.kur -= amount;
  engine().prefs.SetFloat(kTerms[index].rateKey, *a.kur);
  UpdateKurTexts();
}

void BorsaManager::RandomBorsa(float min, float max) {
  float amount = engine().random.Range(min, max);
  int index = engine().random.Range(1, 4) - 1;
  *AssetAt(index).toplam += amount;
  SaveHolding(index);
  ShowHolding(index, *AssetAt(index).toplam);
}

void BorsaManager::RandomAltın(float min, float max) {
  toplamAltın += engine().random.Range(min, max);
  SaveHolding(3);
  ShowHolding(3, toplamAltın);
}

// ---- trading ----

void BorsaManager::Play(Ref<SoundPlayer> UIManager::*sound) const {
  if (manager_UI && manager_UI->*sound) (manager_UI->*sound)->Play();
}

int BorsaManager::ChosenAsset() const {
  if (!dropdownKurSec) return -1;
  int value = dropdownKurSec->value();
  return value >= 0 && value < 4 ? value : -1;
}

bool BorsaManager::ReadAmount(float& amount) const {
  if (inputFields.empty() || !inputFields[0]) return false;
  auto read = numtext::ParseFloat(inputFields[0]->text(), *engine().culture);
  // A number too large for a float reads as infinity; it is no amount anyone can pay or hold.
  if (!read || !std::isfinite(*read)) return false;
  amount = *read;
  return true;
}

void BorsaManager::RefuseUnreadableConfirm() {
  // A confirm press without a usable amount trades nothing: the quote is dropped and the refusal
  // sound says so, the quote text stays on screen.
  engine().log.Info("o ne la, sayi gir!");
  Play(&UIManager::Sat);
  alInfoGiven = false;
  satInfoGiven = false;
}

void BorsaManager::DolarAl() {
  int index = ChosenAsset();
  if (!alInfoGiven) {
    if (InfoText) InfoText->richText = true;
    float amount = 0;
    if (!ReadAmount(amount) || !(amount > 0) || index < 0) return;
    BuyQuote(index, amount);
  } else if (index >= 0) {
    BuyConfirm(index);
  }
}

void BorsaManager::DolarSat() {
  int index = ChosenAsset();
  if (!satInfoGiven) {
    if (InfoText) InfoText->richText = true;
    float amount = 0;
    if (!ReadAmount(amount) || !(amount > 0) || index < 0) return;
    SellQuote(index, amount);
  } else if (index >= 0) {
    SellConfirm(index);
  }
}

void BorsaManager::BuyQuote(int index, float amount) {
  const AssetTerms& terms = kTerms[index];
  Asset a = AssetAt(index);
  float unit = *a.kur + terms.surcharge;
  float total = amount * unit;
  if (!std::isfinite(total)) return;  // no quote for a sum no treasury can hold
  vergiOrani = terms.surcharge;
  *a.cur = *a.kur;
  const Culture& culture = *engine().culture;
  engine().log.Info("Vergi: %" + General(vergiOrani));
  std::string price = numtext::General(numtext::RoundHalfEven(static_cast<double>(unit), 2), culture);
  if (InfoText)
    InfoText->text = "<color=green><b>" + Yuvarla(amount) + " " + terms.tradeName + "</b></color> " + price +
                     "<color=green>₺</color> uzerinden alinacak ve toplamda <color=red><b> " +
                     Yuvarla(total) + " TL </b></color> odenecek.";
  alInfoGiven = true;
  satInfoGiven = false;
  engine().log.Error(std::to_string(index));
}

void BorsaManager::BuyConfirm(int index) {
  const AssetTerms& terms = kTerms[index];
  Asset a = AssetAt(index);
  float amount = 0;
  if (!ReadAmount(amount)) return RefuseUnreadableConfirm();
  vergiOrani = terms.surcharge;
  float cost = amount * (*a.cur + vergiOrani);
  if (!std::isfinite(cost) || !std::isfinite(*a.toplam + amount)) return RefuseUnreadableConfirm();
  if (!tap) return;
  if (tap->mainMoney < cost) {
    Play(&UIManager::Sat);
    if (InfoText) InfoText->text = "<color=red><b> YETERLI PARANIZ YOK.</b></color>";
    alInfoGiven = false;
    return;
  }
  Play(&UIManager::Al);
  ShowHolding(index, *a.toplam + amount);
  *a.toplam += amount;
  SaveHolding(index);
  tap->DecreaseMoney(cost);
  *a.kur += PurchaseImpact(terms, amount);
  if (InfoText)
    InfoText->text = "<color=green><b>" + Yuvarla(amount) + " " + terms.tradeName +
                     "</b></color>, <color=red><b>" + Yuvarla(cost) + " TL'ye </b></color> alindi!";
  alInfoGiven = false;
}

void BorsaManager::SellQuote(int index, float amount) {
  const AssetTerms& terms = kTerms[index];
  Asset a = AssetAt(index);
  float unit = *a.kur - terms.deduction;
  // At a rate no higher than the deduction the confirm would refuse the sale: the quote says so now
  // instead of promising a payment, and no quote is pending.
  if (unit <= 0) {
    if (InfoText) InfoText->text = kSatilamaz;
    return;
  }
  float total = amount * unit;
  if (!std::isfinite(total)) return;
  *a.cur = *a.kur;
  std::string price =
      numtext::General(numtext::RoundHalfEven(static_cast<double>(unit), 2), *engine().culture);
  if (InfoText)
    InfoText->text = "<color=red><b>" + Yuvarla(amount) + " " + terms.tradeName + "</b></color>" + price +
                     "₺ uzerinden satilip <color=green><b>" + Yuvarla(total) + " TL </b></color> alinacak.";
  alInfoGiven = false;
  satInfoGiven = true;
}

void BorsaManager::SellConfirm(int index) {
  const AssetTerms& terms = kTerms[index];
  Asset a = AssetAt(index);
  float amount = 0;
  if (!ReadAmount(amount)) return RefuseUnreadableConfirm();
  if (*a.toplam < amount) {
    Play(&UIManager::Sat);
    if (InfoText)
      InfoText->text = std::string("<color=red><b> YETERLI ") + terms.tradeName + " YOK.</b></color>";
    satInfoGiven = false;
    return;
  }
  float proceeds = amount * (*a.cur - terms.deduction);
  if (!std::isfinite(proceeds)) return RefuseUnreadableConfirm();
  // At a rate no higher than the deduction a sale would pay nothing or cost money: it is refused, and
  // the holding, the treasury and the rate stay as they were.
  if (proceeds <= 0) {
    Play(&UIManager::Sat);
    if (InfoText) InfoText->text = kSatilamaz;
    satInfoGiven = false;
    return;
  }
  if (!tap) return;
  Play(&UIManager::Al);
  ShowHolding(index, *a.toplam - amount);
  tap->AddMoney(proceeds, false, false, true);
  *a.toplam -= amount;
  SaveHolding(index);
  *a.kur -= SaleImpact(terms, amount);
  if (*a.kur <= kSaleFloor) *a.kur = kSaleFloor;
  if (InfoText)
    InfoText->text = "<color=red><b>" + Yuvarla(amount) + " " + terms.tradeName +
                     "</b></color>, <color=green><b>" + Yuvarla(proceeds) + " TL'ye </b></color> satildi!";
  satInfoGiven = false;
}

void BorsaManager::ResetCurKur() {
  alInfoGiven = false;
  satInfoGiven = false;
  curDolarKuru = curEuroKuru = curPoundKuru = curAltınKuru = 0;
  if (InfoText) InfoText->text.clear();
}

// ---- breaking news ----

Task BorsaManager::RandomBorsaEvents() {
  Random& random = engine().random;
  co_await WaitSeconds{static_cast<float>(random.Range(30, 180))};
  struct Row {
    const char* name;
    float* kur;
    bool rise;
    float most;
    std::vector<std::string>* list;
  };
  const Row rows[8] = {
      {"Dolar", &dolarKuru, false, 0.6f, &DolarDüsüsEvents},
      {"Euro", &euroKuru, false, 0.6f, &EuroDüsüsEvents},
      {"Pound", &poundKuru, false, 0.6f, &PoundDüsüsEvents},
      {"Altın", &altınKuru, false, 60, &AltınDüsüsEvents},
      {"Dolar", &dolarKuru, true, 0.6f, &DolarArtısEvents},
      {"Euro", &euroKuru, true, 0.6f, &EuroArtısEvents},
      {"Pound", &poundKuru, true, 0.6f, &PoundArtisEvents},
      {"Altın", &altınKuru, true, 85, &AltınArtısEvents},
  };
  const Row& row = rows[random.Range(1, 9) - 1];
  const bool gold = row.kur == &altınKuru;
  float x = random.Range(gold ? 5.0f : 0.2f, row.most);
  // Neither floored nor saved here: the frame tick lifts a negative rate, the next tick saves it.
  *row.kur += row.rise ? x : -x;
  engine().log.Error(std::string(row.name) + " " + General(x) + (row.rise ? " arttı!" : " düştü!"));
  StartTask(UpdateInfoText(x, *row.list, row.rise ? "green" : "red", row.rise ? "+" : "-"));
  StartTask(RandomBorsaEvents());
}

Task BorsaManager::UpdateInfoText(float miktar, std::vector<std::string> listName, std::string color,
                                  std::string isaret) {
  if (listName.empty()) co_return;  // a row without headlines announces nothing
  const std::string& headline =
      listName[static_cast<size_t>(engine().random.Range(0, static_cast<int>(listName.size())))];
  if (SonDakikaText) SonDakikaText->text = "#SonDakika";
  if (RandomEventText)
    RandomEventText->text =
        headline + "\nDegisim: <color=" + color + "><b>" + isaret + General(miktar) + " ₺</b></color>";
  if (SonDakikaButton) SonDakikaButton->Play("acilis");
  if (manager_UI && manager_UI->SonDakikaSound) manager_UI->SonDakikaSound->Play();
  // The button closes itself after a while unless the player taps it away first.
  if (SonDakikaButton)
    if (auto* button = SonDakikaButton->gameObject->GetComponentInParent<hz::SonDakikaButton>())
      button->Open();
  co_await NextFrame{};
}

// ---- bindings ----

void BorsaManager::Bind(Binder& b) {
  b.Field("tap", &tap);
  b.Field("saat", &saat);
  b.Field("manager_UI", &manager_UI);
  b.Field("vergiOrani", &vergiOrani);
  b.Field("lastDolarKuru", &lastDolarKuru);
  b.Field("lastEuroKuru", &lastEuroKuru);
  b.Field("lastPoundKuru", &lastPoundKuru);
  b.Field("lastAltınKuru", &lastAltınKuru);
  b.Field("dolarKuru", &dolarKuru);
  b.Field("euroKuru", &euroKuru);
  b.Field("poundKuru", &poundKuru);
  b.Field("altınKuru", &altınKuru);
  b.Field("dolarHareket", &dolarHareket);
  b.Field("euroHareket", &euroHareket);
  b.Field("poundHareket", &poundHareket);
  b.Field("altınHareket", &altınHareket);
  b.Field("dolarKuruDegisimText", &dolarKuruDegisimText);
  b.Field("euroKuruDegisimText", &euroKuruDegisimText);
  b.Field("poundKuruDegisimText", &poundKuruDegisimText);
  b.Field("altınKuruDegisimText", &altınKuruDegisimText);
  b.Field("InfoText", &InfoText);
  b.Field("RandomEventText", &RandomEventText);
  b.Field("SonDakikaText", &SonDakikaText);
  b.Field("dolarText", &dolarText);
  b.Field("euroText", &euroText);
  b.Field("poundText", &poundText);
  b.Field("altınText", &altınText);
  b.Field("TapManager", &TapManager);
  b.Field("SonDakikaButton", &SonDakikaButton);
  b.Field("artisMiktarlari", &artisMiktarlari);
  b.Field("haliEtkisi", &haliEtkisi);
  b.Field("lastDolar", &lastDolar);
  b.Field("lastEuro", &lastEuro);
  b.Field("lastPound", &lastPound);
  b.Field("lastAltın", &lastAltın);
  b.Field("dolarAlim", &dolarAlim);
  b.Field("inputFields", &inputFields);
  b.Field("sahipOlunanMiktarlarText", &sahipOlunanMiktarlarText);
  b.Field("dropdownKurSec", &dropdownKurSec);
  b.Field("toplamDolar", &toplamDolar);
  b.Field("toplamEuro", &toplamEuro);
  b.Field("toplamPound", &toplamPound);
  b.Field("toplamAltın", &toplamAltın);
  b.Field("alInfoGiven", &alInfoGiven);
  b.Field("satInfoGiven", &satInfoGiven);
  b.Field("curDolarKuru", &curDolarKuru);
  b.Field("curEuroKuru", &curEuroKuru);
  b.Field("curPoundKuru", &curPoundKuru);
  b.Field("curAltınKuru", &curAltınKuru);
  b.Field("DolarDüsüsEvents", &DolarDüsüsEvents);
  b.Field("DolarArtısEvents", &DolarArtısEvents);
  b.Field("EuroDüsüsEvents", &EuroDüsüsEvents);
  b.Field("EuroArtısEvents", &EuroArtısEvents);
  b.Field("PoundDüsüsEvents", &PoundDüsüsEvents);
  b.Field("PoundArtisEvents", &PoundArtisEvents);
  b.Field("AltınDüsüsEvents", &AltınDüsüsEvents);
  b.Field("AltınArtısEvents", &AltınArtısEvents);
  b.Op("DolarAl", this, &BorsaManager::DolarAl);
  b.Op("DolarSat", this, &BorsaManager::DolarSat);
  b.Op("ResetCurKur", this, &BorsaManager::ResetCurKur);
  b.Op("UpdateKurTexts", this, &BorsaManager::UpdateKurTexts);
  b.Op("UpdateDolar", this, &BorsaManager::UpdateDolar);
  b.Op("UpdateEuro", this, &BorsaManager::UpdateEuro);
  b.Op("UpdatePound", this, &BorsaManager::UpdatePound);
  b.Op("UpdateAltın", this, &BorsaManager::UpdateAltın);
  b.Op("RandomDoviz", this, &BorsaManager::RandomDoviz);
  b.Op("RandomBorsa", this, &BorsaManager::RandomBorsa);
  b.Op("RandomAltın", this, &BorsaManager::RandomAltın);
}

}  // namespace hz
