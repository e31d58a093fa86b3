// The question panel: shown on a press, answered by one of its buttons or closed by Escape.
#include "shell/onay.hpp"

#include "platform/scene.hpp"
#include "platform/scene_object.hpp"

namespace hz {

void Onay::Sor() {
  if (panel) panel->SetActive(true);
}

void Onay::Evet() {
  if (panel) panel->SetActive(false);
  InvokeEvents(onYes);
}

void Onay::Vazgec() {
  if (panel) panel->SetActive(false);
  InvokeEvents(onNo);
}

bool Onay::open() const {
  return panel && panel->ActiveInHierarchy();
}

bool Onay::CloseOpen(Scene& scene) {
  Onay* last = nullptr;
  for (auto* o : scene.objects())
    if (auto* onay = o->GetComponent<Onay>(); onay && onay->open()) last = onay;
  if (!last) return false;
  last->Vazgec();
  return true;
}

void Onay::Bind(Binder& b) {
  b.Field("panel", &panel);
  b.Field("onYes", &onYes);
  b.Field("onNo", &onNo);
  b.Op("Sor", this, &Onay::Sor);
  b.Op("Evet", this, &Onay::Evet);
  b.Op("Vazgec", this, &Onay::Vazgec);
  b.Property("open", this, [](const Onay& self) { return InspectValue::Bool(self.open()); });
}

}  // namespace hz
