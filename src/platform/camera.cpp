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

Camera::View Camera::CurrentView() const {
  return {gameObject->WorldPosition(), PixelsPerUnit(), engine().screen};
}

void Camera::Bind(Binder& b) {
  b.Field("orthographicSize", &orthographicSize);
  b.Field("minWidth", &minWidth);
  b.Field("background", &background);
  b.Field("bars", &bars);
  b.Field("barTrim", &barTrim);
}

}  // namespace hz
