// A fast rocking tilt: the object snaps between +2 and -2 degrees about z, twice in each swing of a
// cosine of the game time, as a buzzing sign or a jittery lamp does.
#pragma once
#include "platform/component.hpp"

namespace hz {

class Angle : public ComponentOf<Angle> {
 public:
  static constexpr const char* kTypeName = "Angle";
  float speed = 50;
  float angle = 180;
  void Update() override;
  // The tilt in degrees at t seconds of game time.
  float TiltAt(float t) const;
  void Bind(Binder& b) override;
};

}  // namespace hz
