// Screen and world conversions of the orthographic camera.
#include "platform/camera.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/scene_object.hpp"

namespace hz {

float Camera::PixelsPerUnit() const {
  float height = engine().screen.y;
  float ppu = orthographicSize > 0 ? height / (2 * orthographicSize) : 1;
  if (minWidth > 0) ppu = std::min(ppu, engine().screen.x / minWidth);
  return ppu;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Vec3 eye = gameObject->WorldPosition();
  float ppu = PixelsPerUnit();
  Vec2 size = engine().screen;
  return {eye.x + (screen.x - size.x / 2) / ppu, eye.y - (screen.y - size.y / 2) / ppu, eye.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 eye = gameObject->WorldPosition();
  float ppu = PixelsPerUnit();
  Vec2 size = engine().screen;
  return {size.x / 2 + (world.x - eye.x) * ppu, size.y / 2 - (world.y - eye.y) * ppu, world.z - eye.z};
}

void Camera::Bind(Binder& b) {
  b.Field("orthographicSize", &orthographicSize);
  b.Field("minWidth", &minWidth);
  b.Field("background", &background);
  b.Field("bars", &bars);
  b.Field("barTrim", &barTrim);
}

}  // namespace hz
