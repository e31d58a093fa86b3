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
  void Update() override;
  void Bind(Binder& b) override;

 private:
  // True when the collider belongs to this egg (its own object or one below it).
  bool Kendisi(const SceneObject* hit) const;

  Tap* tap = nullptr;
};

}  // namespace hz
