// A business card: restoring it at start, buying it, its one-second progress steps, the yield of a full
// cycle and the upgrades.
#include "businesses/market_urun.hpp"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "actors/tavuk_controller.hpp"
#include "businesses/isletme_turu.hpp"
#include "exchange/borsa_manager.hpp"
#include "platform/button.hpp"
#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "platform/number_text.hpp"
#include "platform/scene_object.hpp"
#include "shell/ui_manager.hpp"
#include "treasury/harcama.hpp"
#include "treasury/money_text.hpp"
#include "treasury/prefs_keys.hpp"
#include "treasury/shop_manager.hpp"
#include "treasury/tap.hpp"

namespace hz {
namespace {

// What the carpet adds to the profit multiplier with its purchase and each upgrade.
constexpr float kHaliArtisi = 0.201f;
// Every upgrade multiplies the base income by this.
constexpr float kGelirArtisi = 1.201f;
// A price or an income that grows past the float range stays at its largest value: the last upgrade a
// balance can pay leaves a price that none can, instead of an infinity in the save.
float Grown(float value) {
  return std::fmin(value, std::numeric_limits<float>::max());
}
// The egg value that buying the henhouse sets.
constexpr float kIlkTavukPara = 50000;

void Show(SceneObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

void SetText(Label* label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace

std::string MarketUrun::Yuvarla(float moneyf, bool) const {
  return money::ShortText(moneyf, *engine().culture);
}
std::string MarketUrun::General(float value) const {
  return numtext::General(value, *engine().culture);
}

float MarketUrun::Multiplier() const {
  return tapManager ? tapManager->haliEtkisi : 1;
}

float MarketUrun::CycleLength() const {
  return baslangicYuklenmeSuresi / std::sqrt(std::sqrt(level));
}

void MarketUrun::Start() {
  auto& prefs = engine().prefs;
  // Each card keeps its own base income: a shared key would hand every card the income of the card
  // upgraded last.
  baslangicPara = prefs.GetFloat(keys::BaslangicPara(type), baslangicPara);
  // 0 is a card not bought yet; no level is below it.
  float savedLevel = prefs.GetFloat(keys::Urun(type), 0, keys::kUrunRange);
  SetText(levelText, General(savedLevel));
  level = savedLevel;
  fiyat = prefs.GetFloat(keys::UrunFiyat(type), fiyat);
  SetText(fiyatText, Yuvarla(fiyat, false) + " ₺");
  if (SceneObject* ui = scene().FindWithTag("UImanager")) uiManager = ui->GetComponent<UIManager>();
  if (SceneObject* treasury = scene().FindWithTag("TapManager")) tapManager = treasury->GetComponent<Tap>();
  SetText(bilgiText, "");
  if (level != 0) {
    satinAlindi = true;
    ShowBought();
    // The currency sign comes back with the next upgrade.
    SetText(upgradeFiyatText, Yuvarla(fiyat, false));
  }
  std::string info = StaticInfo();
  if (!info.empty()) ShowInfo(info);
}

std::string MarketUrun::StaticInfo() const {
  const IsletmeTuru& tur = TuruOf(type);
  switch (tur.tanitim) {
    case Tanitim::TabanGelir:
      return tur.tanitimYazisi + General(baslangicPara);
    case Tanitim::Hali:
      if (Yuvarla(Multiplier(), false) == "1") return "Tum kar 1.2x";
      return "Tum kar " + Yuvarla(Multiplier(), false) + "x";
    case Tanitim::Sabit:
      break;
  }
  return tur.tanitimYazisi;  // an unknown business describes nothing
}

std::string MarketUrun::LiveInfo() const {
  const IsletmeTuru& tur = TuruOf(type);
  const float m = Multiplier();
  const std::string T = Yuvarla(CycleLength(), false) + "sn / ";
  switch (tur.bilgi) {
    case Bilgi::Aralik: {
      const Aralik a = GetiriAraligi(tur, level, m);
      return T + Yuvarla(a.alt, false) + " - " + Yuvarla(a.ust, false);
    }
    case Bilgi::Hali:
      return "Tum kar " + Yuvarla(m, false) + "x";
    case Bilgi::Yumurta: {
      // An egg pays between its value and half as much again, times the multiplier.
      float egg = tavukController ? tavukController->tavukPara : 0;
      return "30 - 150 sn / " + Yuvarla(egg * m, false) + " - " + Yuvarla(egg * 1.5f * m, false);
    }
    case Bilgi::Gelir:
      return T + Yuvarla(baslangicPara * m, false);
    case Bilgi::GelirTL:
      break;
  }
  return T + Yuvarla(baslangicPara * m, false) + " ₺";
}

const std::string& MarketUrun::CachedLiveInfo() {
  LiveInputs now{
      level,         Multiplier(), baslangicPara,   tavukController ? tavukController->tavukPara : 0,
      CycleLength(), type,         engine().culture};
  if (!liveValid_ || !(now == liveInputs_)) {
    liveText_ = LiveInfo();
    liveInputs_ = now;
    liveValid_ = true;
  }
  return liveText_;
}

void MarketUrun::ShowInfo(const std::string& text) {
  if (!bilgiText) return;
  bilgiText->enabled = true;
  bilgiText->text = text;
}

void MarketUrun::ShowBought() {
  if (fiyatText) Show(fiyatText->gameObject, false);
  Show(SatinAlButon, false);
  Show(GelistirButon, true);
  Show(satinAlinanUrun, true);
}

void MarketUrun::Update() {
  if (level != 0) {
    if (slider) slider->SetMax(CycleLength());
    ShowInfo(CachedLiveInfo());
  }
  // The bar gains a step every second on every card, bought or not; only a bought card is paid.
  if (bekleHandle.empty()) bekleHandle = StartTask(bekle());
  if (!slider || !(slider->value() >= slider->maxValue()) || !satinAlindi) return;
  Kazandir();
  slider->SetValue(0);
}

Task MarketUrun::bekle() {
  co_await WaitSeconds{1};
  if (slider) slider->SetValue(slider->value() + 1);
  bekleHandle.Clear();
}

void MarketUrun::Kazandir() {
  const IsletmeTuru& tur = TuruOf(type);
  const Aralik a = GetiriAraligi(tur, level, Multiplier());
  switch (tur.getiri) {
    case Getiri::Hazine:
      if (tapManager) tapManager->AddMoney(baslangicPara, false, false, false);
      break;
    case Getiri::Doviz:
      if (borsaManager) borsaManager->RandomBorsa(a.alt, a.ust);
      break;
    case Getiri::Kur:
      if (borsaManager) borsaManager->RandomDoviz(a.alt, a.ust);
      break;
    case Getiri::Altin:
      if (borsaManager) borsaManager->RandomAltın(a.alt, a.ust);
      break;
    case Getiri::Yok:
      break;  // the carpet and the henhouse pay in other ways; an unknown business pays nothing
  }
}

void MarketUrun::LevelUP() {
  if (!tapManager) return;
  if (satinAlindi)
    Gelistir();
  else
    SatinAl();
}

// The price paid, beside the treasury, with the purchase sound.
void MarketUrun::ShowCost(float price) {
  if (SceneObject* o = scene().FindWithTag("Harcama"))
    if (auto* harcama = o->GetComponent<Harcama>()) harcama->Goster(price);
}

void MarketUrun::SatinAl() {
  if (tapManager->mainMoney < fiyat) return;
  auto& prefs = engine().prefs;
  prefs.SetFloat(keys::Urun(type), 1);
  if (uiManager) uiManager->TabletDown();
  if (fiyatText) Show(fiyatText->gameObject, false);
  tapManager->DecreaseMoney(fiyat);
  ShowCost(fiyat);
  level = 1;
  satinAlindi = true;
  SetText(levelText, "Lv. " + General(level));
  ShowBought();
  // The first upgrade costs what the business cost.
  SetText(upgradeFiyatText, Yuvarla(fiyat, false) + " ₺");
  const Etki etki = TuruOf(type).etki;
  if (etki == Etki::Kumes && tavukController) {
    tavukController->tavukPara = kIlkTavukPara;
    prefs.SetFloat(keys::kTavukPara, tavukController->tavukPara);
  }
  if (etki == Etki::Hali) {
    tapManager->haliEtkisi += kHaliArtisi;
    prefs.SetFloat(keys::kHaliEtkisi, tapManager->haliEtkisi);
    if (managerShop) managerShop->KazancText();
  }
}

void MarketUrun::Gelistir() {
  if (tapManager->mainMoney < fiyat) return;
  auto& prefs = engine().prefs;
  tapManager->DecreaseMoney(fiyat);
  ShowCost(fiyat);
  const IsletmeTuru& tur = TuruOf(type);
  fiyat = Grown(fiyat + fiyat / tur.fiyatBoleni);
  SetText(upgradeFiyatText, Yuvarla(fiyat, false) + " ₺");
  level = level + 1;
  baslangicPara = Grown(baslangicPara * kGelirArtisi);
  prefs.SetFloat(keys::BaslangicPara(type), baslangicPara);
  prefs.SetFloat(keys::UrunFiyat(type), fiyat);
  prefs.SetFloat(keys::Urun(type), level);
  SetText(levelText, "Lv. " + General(level));
  if (tur.etki == Etki::Kumes && tavukController) {
    const float m = Multiplier();
    tavukController->tavukPara = tavukController->tavukPara + level * 0.5f * 25000 * m;
    prefs.SetFloat(keys::kTavukPara, tavukController->tavukPara);
  }
  if (tur.etki == Etki::Hali) {
    tapManager->haliEtkisi = tapManager->haliEtkisi + kHaliArtisi;
    if (bilgiText) bilgiText->text = "Tum kar " + Yuvarla(tapManager->haliEtkisi, false) + "x";
    prefs.SetFloat(keys::kHaliEtkisi, tapManager->haliEtkisi);
    if (managerShop) managerShop->KazancText();
  }
}

bool MarketUrun::Configure(const nlohmann::json& entry, std::string& error) {
  auto it = entry.find("businessType");
  if (it == entry.end()) return true;
  if (!it->is_number_integer()) {
    error = "businessType is a whole number";
    return false;
  }
  type = it->get<int>();
  return true;
}

void MarketUrun::Bind(Binder& b) {
  b.Track("tapManager", &tapManager);
  b.Track("uiManager", &uiManager);
  b.Field("type", &type);
  b.Field("baslangicPara", &baslangicPara);
  b.Field("baslangicYuklenmeSuresi", &baslangicYuklenmeSuresi);
  b.Field("fiyat", &fiyat);
  b.Field("borsaManager", &borsaManager);
  b.Field("satinAlinanUrun", &satinAlinanUrun);
  b.Field("SatinAlButon", &SatinAlButon);
  b.Field("GelistirButon", &GelistirButon);
  b.Field("image", &image);
  b.Field("title", &title);
  b.Field("description", &description);
  b.Field("levelText", &levelText);
  b.Field("fiyatText", &fiyatText);
  b.Field("upgradeFiyatText", &upgradeFiyatText);
  b.Field("slider", &slider);
  b.Field("tavukController", &tavukController);
  b.Field("bilgiText", &bilgiText);
  b.Field("managerShop", &managerShop);
  // The card's own state, for reading only: the game sets it, never the scene.
  b.Property("satinAlindi", this,
             [](const MarketUrun& self) { return InspectValue::Bool(self.satinAlindi); });
  b.Property("level", this, [](const MarketUrun& self) { return InspectValue::Float(self.level); });
  b.Field("beklemeT", &beklemeT);
  b.Op("LevelUP", this, &MarketUrun::LevelUP);
}

}  // namespace hz
