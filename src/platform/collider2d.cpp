// Point tests of 2D colliders, in the object's world transform.
#include "platform/collider2d.hpp"

#include "platform/scene_object.hpp"

namespace hz {

bool Collider2D::OverlapPoint(Vec2 world) const {
  Vec3 local = gameObject->LocalToWorld().Inverse().Apply({world.x, world.y, 0});
  float dx = local.x - offset.x, dy = local.y - offset.y;
  if (circle) return dx * dx + dy * dy <= radius * radius;
  return dx >= -size.x / 2 && dx <= size.x / 2 && dy >= -size.y / 2 && dy <= size.y / 2;
}

void Collider2D::Bind(Binder& b) {
  b.Field("circle", &circle);
  b.Field("offset", &offset);
  b.Field("size", &size);
  b.Field("radius", &radius);
  b.Field("enabled", &enabled);
}

}  // namespace hz
