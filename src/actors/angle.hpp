// A fast rocking tilt of its object.
#pragma once
#include "platform/component.hpp"

namespace hz {

class Angle : public ComponentOf<Angle> {
 public:
  static constexpr const char* kTypeName = "Angle";
  void Bind(Binder& b) override;
};

}  // namespace hz
