// A 2D collider for point queries: a box or a circle around the object's world position.
#pragma once
#include "platform/component.hpp"
#include "platform/vec.hpp"

namespace hz {

class Collider2D : public ComponentOf<Collider2D> {
 public:
  static constexpr const char* kTypeName = "Collider2D";
  bool circle = false;
  Vec2 offset;
  Vec2 size{1, 1};  // box size in local units
  float radius = 0.5f;

  bool OverlapPoint(Vec2 world) const;
  void Bind(Binder& b) override;
};

}  // namespace hz
