// Fades a picture in as the office light goes down: the night view of the window lies over the day
// view and shows through as the evening comes.
#pragma once
#include "platform/component.hpp"

namespace hz {

class Light2D;

class NightFade : public ComponentOf<NightFade> {
 public:
  static constexpr const char* kTypeName = "NightFade";
  Ref<Light2D> light;
  float dayIntensity = 1;       // at or above: the picture is hidden
  float nightIntensity = 0.3f;  // at or below: the picture is fully shown

  void Update() override;
  void Bind(Binder& b) override;
};

}  // namespace hz
