// Removes its object a few seconds after it appears.
#pragma once
#include "platform/component.hpp"

namespace hz {

class Destroyer : public ComponentOf<Destroyer> {
 public:
  static constexpr const char* kTypeName = "Destroyer";
  void Bind(Binder& b) override;
};

}  // namespace hz
