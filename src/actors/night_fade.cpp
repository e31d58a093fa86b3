// The night view's alpha follows the office light.
#include "actors/night_fade.hpp"

#include "platform/light2d.hpp"
#include "platform/renderer.hpp"
#include "platform/scene_object.hpp"

namespace hz {

// On each frame the light's intensity becomes the alpha of the sprite on the same object, whose
// other colour channels stay as they are.
void NightFade::Update() {
  auto* sprite = gameObject->GetComponent<SpriteRenderer>();
  if (!light || !sprite || dayIntensity <= nightIntensity) return;
  // The return above keeps this divisor positive. With the defaults 1 and 0.3, an intensity of
  // 0.65 gives 0.35 / 0.7 = 0.5.
  float t = (dayIntensity - light->intensity) / (dayIntensity - nightIntensity);
  sprite->color.a = t < 0 ? 0 : (t > 1 ? 1 : t);
}

void NightFade::Bind(Binder& b) {
  b.Field("light", &light);
  b.Field("dayIntensity", &dayIntensity);
  b.Field("nightIntensity", &nightIntensity);
  b.Property("alpha", this, [](const NightFade& self) {
    auto* sprite = self.gameObject->GetComponent<SpriteRenderer>();
    return InspectValue::Float(sprite ? sprite->color.a : 0);
  });
}

}  // namespace hz
