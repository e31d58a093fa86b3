// An egg lying in the office; pressed, it pays its value with a bonus of up to a half into the treasury
// and disappears.
#pragma once
#include "platform/component.hpp"

namespace hz {

class Tap;

class YumurtaTopla : public ComponentOf<YumurtaTopla> {
 public:
  static constexpr const char* kTypeName = "YumurtaTopla";

  float verilcekPara = 10;

  void Start() override;
  // The pointer is held on this egg's collider (the engine asks only then).
  void PointerHeldOnMe() override;
  void Bind(Binder& b) override;

 private:
  Ref<Tap> tap;
};

}  // namespace hz
