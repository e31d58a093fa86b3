// A 2D collider for point queries: a box or a circle around the object's world position.
#pragma once
#include "platform/component.hpp"
#include "platform/scene_object.hpp"
#include "platform/vec.hpp"

namespace hz {

class Collider2D final : public ComponentOf<Collider2D> {
 public:
  static constexpr const char* kTypeName = "Collider2D";
  bool circle = false;
  Vec2 offset;
  Vec2 size{1, 1};  // box size in local units
  float radius = 0.5f;
  // A sign the player presses, such as the offer over the elevator: a press on it counts as a press
  // on the interface, not on the office.
  bool pressable = false;

  bool OverlapPoint(Vec2 world) const;
  // False when the point is certainly outside: for the collider of an object without a parent (a laid
  // egg), told from the object's position and scale alone, without its full transform. True when the
  // exact test must decide. A held pointer is tested against every egg lying in the office.
  bool MayContain(Vec2 world) const {
    const SceneObject& o = *gameObject;
    if (o.parent()) return true;
    const float sx = o.localScale.x, sy = o.localScale.y;
    // A flat object has no inverse transform; its exact test follows other rules.
    if (!(sx * sy > 1e-30f || sx * sy < -1e-30f)) return true;
    // Every point of the shape lies within |offset| + reach local units of the object's origin, and
    // (|offset| + reach)^2 <= 2 (|offset|^2 + reach^2); a turn stretches nothing and a scale at most
    // by the larger of its two factors. Widened a little against rounding.
    const float reach2 = circle ? radius * radius : (size.x * size.x + size.y * size.y) / 4;
    const float limit = 2 * (offset.x * offset.x + offset.y * offset.y + reach2) * (sx * sx + sy * sy);
    const float dx = world.x - o.localPosition.x, dy = world.y - o.localPosition.y;
    return !(dx * dx + dy * dy > limit * 1.01f + 1e-6f);
  }
  void Bind(Binder& b) override;
};

}  // namespace hz
