// The game's rectangle in the window and the bars around it.
#include "platform/viewport.hpp"

#include <algorithm>
#include <cmath>

namespace hz {

Viewport Viewport::Fit(Vec2 window) {
  float w = std::max(1.0f, window.x), h = std::max(1.0f, window.y);
  // Whole pixels, so the game's picture stays as sharp as in a window of its own; a supported window
  // rounds back to its own size.
  float areaW = std::round(std::min(w, h * kWidest));
  float areaH = std::round(std::min(h, w / kNarrowest));
  float x = std::floor((w - areaW) / 2), y = std::floor((h - areaH) / 2);
  return {{w, h}, {x, y, areaW, areaH}};
}

Viewport Viewport::Whole(Vec2 screen) {
  return {screen, {0, 0, screen.x, screen.y}};
}

Vec2 Viewport::ToGame(Vec2 p) const {
  return {std::clamp(p.x - area.x, 0.0f, area.w), std::clamp(p.y - area.y, 0.0f, area.h)};
}

std::vector<Rect> Viewport::Bars() const {
  std::vector<Rect> bars;
  if (area.w < window.x) {
    bars.push_back({0, 0, area.x, window.y});
    bars.push_back({area.x + area.w, 0, window.x - area.x - area.w, window.y});
  }
  if (area.h < window.y) {
    bars.push_back({0, 0, window.x, area.y});
    bars.push_back({0, area.y + area.h, window.x, window.y - area.y - area.h});
  }
  return bars;
}

}  // namespace hz
