// The tilt follows scaled game time, so it stops with the game's time.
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
  gameObject->SetRotationZ(TiltAt(engine().time.Time()));
}

void Angle::Bind(Binder& b) {
  b.Field("speed", &speed);
  b.Field("angle", &angle);
}

}  // namespace hz
