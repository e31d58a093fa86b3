// Keeps a floating world text inside the office area: where it would rise into the band of the HUD
// along the top of the window, it is held just below it.
#pragma once
#include "platform/component.hpp"

namespace hz {

class UnderHud : public ComponentOf<UnderHud> {
 public:
  static constexpr const char* kTypeName = "UnderHud";
  float hudHeight = 170;    // the HUD band along the top, in units of the 1600 x 800 canvas
  float halfHeight = 0.3f;  // half the object's height, in world units

  // After the animation clips of the frame have placed the object.
  void LateUpdate() override;
  void Bind(Binder& b) override;
};

}  // namespace hz
