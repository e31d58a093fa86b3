// The tilt follows scaled game time, so it stops with the game's time, and stands still with less motion.
#include "actors/angle.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/scene_object.hpp"

namespace hz {

float Angle::TiltAt(float t) const {
  float swing = std::cos(t * speed) * angle / 3.1415927f * 0.5f;
  return std::clamp(swing, -2.0f, 2.0f);
}

void Angle::Update() {
  // Less motion holds the tilt where it starts, as a decorative animation track holds its first key.
  const float t = engine().reducedMotion ? 0 : engine().time.Time();
  gameObject->SetRotationZ(TiltAt(t));
}

void Angle::Bind(Binder& b) {
  b.Field("speed", &speed);
  b.Field("angle", &angle);
}

}  // namespace hz
