// The mood meter, changed once a day by the rates; at zero the game ends in bankruptcy.
#pragma once
#include "platform/component.hpp"

namespace hz {

class Mood : public ComponentOf<Mood> {
 public:
  static constexpr const char* kTypeName = "Mood";
  void SetMood();
  void Bind(Binder& b) override {}
};

}  // namespace hz
