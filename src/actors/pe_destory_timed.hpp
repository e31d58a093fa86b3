// A component without behaviour that particle effects of the scene carry; their removal is the work
// of a Destroyer beside it.
#pragma once
#include "platform/component.hpp"

namespace hz {

class PEDestoryTimed : public ComponentOf<PEDestoryTimed> {
 public:
  static constexpr const char* kTypeName = "PEDestoryTimed";
  void Bind(Binder& b) override {}
};

}  // namespace hz
