// Point tests of 2D colliders, in the object's world transform.
#include "platform/collider2d.hpp"

#include "platform/scene_object.hpp"

namespace hz {

bool Collider2D::OverlapPoint(Vec2 world) const {
  const Affine toWorld = gameObject->LocalToWorld();
  // A quick answer first: the point lies beyond the shape's reach (its farthest local point, stretched
  // by the largest the transform can stretch) from the shape's centre. A held pointer is tested against
  // every egg lying in the office, and almost all of them are far away. The reach is widened a little so
  // that rounding never turns away a point that the exact test below would take.
  const float cx = toWorld.a * offset.x + toWorld.c * offset.y + toWorld.tx;
  const float cy = toWorld.b * offset.x + toWorld.d * offset.y + toWorld.ty;
  const float stretch =
      toWorld.a * toWorld.a + toWorld.b * toWorld.b + toWorld.c * toWorld.c + toWorld.d * toWorld.d;
  const float farthest = circle ? radius * radius : (size.x * size.x + size.y * size.y) / 4;
  const float ex = world.x - cx, ey = world.y - cy;
  const bool flat = toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0;  // no inverse: the exact test decides
  if (!flat && ex * ex + ey * ey > farthest * stretch * 1.01f + 1e-6f) return false;
  Vec3 local = toWorld.Inverse().Apply({world.x, world.y, 0});
  float dx = local.x - offset.x, dy = local.y - offset.y;
  if (circle) return dx * dx + dy * dy <= radius * radius;
  return dx >= -size.x / 2 && dx <= size.x / 2 && dy >= -size.y / 2 && dy <= size.y / 2;
}

void Collider2D::Bind(Binder& b) {
  b.Field("circle", &circle);
  b.Field("offset", &offset);
  b.Field("size", &size);
  b.Field("pressable", &pressable);
  b.Field("radius", &radius);
  b.Field("enabled", &enabled);
}

}  // namespace hz
