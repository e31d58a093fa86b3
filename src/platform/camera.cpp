// Screen and world conversions of the orthographic camera.
#include "platform/camera.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/scene_object.hpp"

namespace hz {

float Camera::PixelsPerUnit() const {
  return PixelsPerUnitOn(engine().screen);
}

float Camera::PixelsPerUnitOn(Vec2 screen) const {
  // A screen 720 pixels high at size 4 gives 720 / 8 = 90 pixels per unit; a size of zero or less
  // falls back to 1.
  float ppu = orthographicSize > 0 ? screen.y / (2 * orthographicSize) : 1;
  // The smaller zoom wins: 1280 pixels over a minWidth of 16 gives 80, so 90 drops to 80 and the
  // view grows from 8 to 9 units high.
  if (minWidth > 0) ppu = std::min(ppu, screen.x / minWidth);
  return ppu;
}

Camera::View Camera::CurrentView() const {
  // Read once, so the view's zoom and its centre come from the same dimensions.
  const Vec2 screen = engine().screen;
  return {gameObject->WorldPosition(), PixelsPerUnitOn(screen), screen};
}

void Camera::Bind(Binder& b) {
  b.Field("orthographicSize", &orthographicSize);
  b.Field("minWidth", &minWidth);
  b.Field("background", &background);
  b.Field("bars", &bars);
  b.Field("barTrim", &barTrim);
}

}  // namespace hz
