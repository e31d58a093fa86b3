// A component without behaviour, kept for the scene data that carries it.
#pragma once
#include "platform/component.hpp"

namespace hz {

class PEDestoryTimed : public ComponentOf<PEDestoryTimed> {
 public:
  static constexpr const char* kTypeName = "PEDestoryTimed";
  void Bind(Binder& b) override;
};

}  // namespace hz
