// A falling item: shakes the camera and plays the fall sound.
#pragma once
#include "platform/component.hpp"

namespace hz {

class EsyaDropController : public ComponentOf<EsyaDropController> {
 public:
  static constexpr const char* kTypeName = "EsyaDropController";
  void Bind(Binder& b) override;
};

}  // namespace hz
