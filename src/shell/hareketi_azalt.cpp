// The less-motion switch and its saved state.
#include "shell/hareketi_azalt.hpp"

#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "treasury/prefs_keys.hpp"

namespace hz {

void HareketiAzalt::Start() {
  // Nothing is written here: a save without a choice follows the host's preference at every start.
  const int asked = engine().app.prefersReducedMotion ? 1 : 0;
  engine().reducedMotion =
      engine().prefs.GetInt(keys::kHareketiAzalt, asked, keys::reach::kHareketiAzalt) != 0;
  Show();
}

void HareketiAzalt::AcKapa() {
  engine().reducedMotion = !engine().reducedMotion;
  engine().prefs.SetInt(keys::kHareketiAzalt, engine().reducedMotion ? 1 : 0);
  Show();
}

void HareketiAzalt::Show() {
  if (durum) durum->text = engine().reducedMotion ? "Hareketi azalt: Açık" : "Hareketi azalt: Kapalı";
}

void HareketiAzalt::Bind(Binder& b) {
  b.Field("durum", &durum);
  b.Op("AcKapa", this, &HareketiAzalt::AcKapa);
  b.Property("azalt", this,
             [](const HareketiAzalt& self) { return InspectValue::Bool(self.engine().reducedMotion); });
}

}  // namespace hz
