// The first-run hints: which step the player has done, which hint is due, saved as one bit a step.
#include "shell/rehber.hpp"

#include "platform/canvas_group.hpp"
#include "platform/engine.hpp"
#include "platform/scene_object.hpp"
#include "shell/ui_manager.hpp"
#include "treasury/prefs_keys.hpp"
#include "treasury/shop_manager.hpp"
#include "treasury/tap.hpp"

namespace hz {

void Rehber::Start() {
  yapilan_ = engine().prefs.GetInt(keys::kRehber, 0);
  for (SceneObject* hint : ipuclari)
    if (hint) hint->SetActive(false);
}

bool Rehber::StepDoneNow(int adim) const {
  switch (adim) {
    case kDokun:
      // Enough for the first level, or a level bought already.
      return tap && ((shop && !shop->priceList.empty() && tap->mainMoney >= shop->priceList[0]) ||
                     tap->bakanLevel > 1);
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

void Rehber::MarkDone(int adim) {
  yapilan_ |= 1 << adim;
  engine().prefs.SetInt(keys::kRehber, yapilan_);
}

void Rehber::Update() {
  for (int adim = 0; adim < kAdimSayisi; ++adim)
    if (!Done(adim) && StepDoneNow(adim)) MarkDone(adim);
  // The first step not done yet has its hint shown; the market's hint waits for the tablet's home
  // screen.
  int due = kAdimSayisi;
  for (int adim = 0; adim < kAdimSayisi && due == kAdimSayisi; ++adim)
    if (!Done(adim)) due = adim;
  bool tabletUp = ui && ui->tabletIsUp();
  bool homeShown = tabletUp && anaEkran && anaEkran->ActiveInHierarchy();
  for (int adim = 0; adim < static_cast<int>(ipuclari.size()); ++adim) {
    SceneObject* hint = ipuclari[static_cast<size_t>(adim)];
    if (!hint) continue;
    bool shown = adim == due && (adim != kMarket || homeShown) && (adim != kTablet || !tabletUp);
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
  b.Property("yapilan", this, [](const Rehber& self) { return InspectValue::Int(self.yapilan_); });
}

}  // namespace hz
