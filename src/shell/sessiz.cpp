// The mute switch and its saved state.
#include "shell/sessiz.hpp"

#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "treasury/prefs_keys.hpp"

namespace hz {

void Sessiz::Start() {
  engine().muted = engine().prefs.GetInt(keys::kSessiz, 0, keys::kSessizRange) != 0;
  Show();
}

void Sessiz::Update() {
  // While a name is typed, M is a letter.
  if (engine().input.GetKeyDown(Key::M) && !engine().ui.focused()) SesAcKapa();
}

void Sessiz::SesAcKapa() {
  engine().muted = !engine().muted;
  engine().prefs.SetInt(keys::kSessiz, engine().muted ? 1 : 0);
  Show();
}

void Sessiz::Show() {
  if (durum) durum->text = engine().muted ? "Ses kapalı (M)" : "Ses açık (M)";
}

void Sessiz::Bind(Binder& b) {
  b.Field("durum", &durum);
  b.Op("SesAcKapa", this, &Sessiz::SesAcKapa);
  b.Property("muted", this, [](const Sessiz& self) { return InspectValue::Bool(self.engine().muted); });
}

}  // namespace hz
