// The first-run hints: which step the player has done, which hint is due, saved as one bit a step.
#include "shell/rehber.hpp"

#include "businesses/market_urun.hpp"
#include "platform/canvas_group.hpp"
#include "platform/engine.hpp"
#include "platform/scene_object.hpp"
#include "shell/ui_manager.hpp"
#include "treasury/prefs_keys.hpp"
#include "treasury/shop_manager.hpp"
#include "treasury/tap.hpp"

namespace hz {

// The save codes take only the hint bits the game has.
static_assert(Rehber::kAdimSayisi == keys::kRehberAdimSayisi);

void Rehber::Start() {
  yapilan_ = engine().prefs.GetInt(keys::kRehber, 0);
  for (SceneObject* hint : ipuclari)
    if (hint) hint->SetActive(false);
}

bool Rehber::FirstLevelAffordable() const {
  return tap && shop && !shop->priceList.empty() && tap->mainMoney >= shop->priceList[0];
}

bool Rehber::ABusinessAffordable() const {
  if (!tap) return false;
  for (const MarketUrun* card : isletmeler)
    if (card && tap->mainMoney >= card->fiyat) return true;
  return false;
}

bool Rehber::StepDoneNow(int adim) const {
  const bool levelBought = tap && tap->bakanLevel > 1;
  switch (adim) {
    case kDokun:
      return FirstLevelAffordable() || levelBought;
    case kSeviye:
      return levelBought;
    case kTablet:
      return ui && ui->tabletIsUp();
    case kMarket: {
      auto* group = marketMenu ? marketMenu->GetComponent<CanvasGroup>() : nullptr;
      return group && group->alpha > 0.5f;
    }
    default:
      return true;
  }
}

// A due hint may still wait: the tablet's while the tablet is up, the market's for the tablet's home
// screen and for a business the treasury can pay.
bool Rehber::MayShow(int adim) const {
  const bool tabletUp = ui && ui->tabletIsUp();
  switch (adim) {
    case kTablet:
      return !tabletUp;
    case kMarket:
      return tabletUp && anaEkran && anaEkran->ActiveInHierarchy() && ABusinessAffordable();
    default:
      return true;
  }
}

void Rehber::MarkDone(int adim) {
  yapilan_ |= 1 << adim;
  engine().prefs.SetInt(keys::kRehber, yapilan_);
}

void Rehber::Update() {
  for (int adim = 0; adim < kAdimSayisi; ++adim)
    if (!Done(adim) && StepDoneNow(adim)) MarkDone(adim);
  // The first step in order not done yet is due.
  int due = kAdimSayisi;
  for (int sira = 0; sira < kAdimSayisi && due == kAdimSayisi; ++sira)
    if (!Done(kSira[sira])) due = sira;
  for (int sira = 0; sira < static_cast<int>(ipuclari.size()) && sira < kAdimSayisi; ++sira) {
    SceneObject* hint = ipuclari[static_cast<size_t>(sira)];
    if (!hint) continue;
    bool shown = sira == due && MayShow(kSira[sira]);
    if (hint->activeSelf() != shown) hint->SetActive(shown);
  }
}

void Rehber::Bind(Binder& b) {
  b.Field("ipuclari", &ipuclari);
  b.Field("tap", &tap);
  b.Field("shop", &shop);
  b.Field("ui", &ui);
  b.Field("marketMenu", &marketMenu);
  b.Field("anaEkran", &anaEkran);
  b.Field("isletmeler", &isletmeler);
  b.Property("yapilan", this, [](const Rehber& self) { return InspectValue::Int(self.yapilan_); });
}

}  // namespace hz
