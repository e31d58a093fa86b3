// A 2D light; the office's global light dims the whole scene by its intensity.
#pragma once
#include "platform/component.hpp"
#include "platform/vec.hpp"

namespace hz {

class Light2D final : public ComponentOf<Light2D> {
 public:
  static constexpr const char* kTypeName = "Light2D";
  float intensity = 1;
  Color color;
  bool global = true;
  void Bind(Binder& b) override {
    b.Field("intensity", &intensity);
    b.Field("color", &color);
    b.Field("global", &global);
  }
};

}  // namespace hz
