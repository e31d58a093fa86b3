// Removes its object five seconds (of game time) after it appears.
#pragma once
#include "platform/component.hpp"

namespace hz {

class Destroyer : public ComponentOf<Destroyer> {
 public:
  static constexpr const char* kTypeName = "Destroyer";
  void Start() override;
  void Bind(Binder& b) override {}
};

}  // namespace hz
