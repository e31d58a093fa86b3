// A character who walks to random points of its range and rests there a moment.
#pragma once
#include "platform/component.hpp"

namespace hz {

class CharacterController : public ComponentOf<CharacterController> {
 public:
  static constexpr const char* kTypeName = "CharacterController";
  void Bind(Binder& b) override;
};

}  // namespace hz
