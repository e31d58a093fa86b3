// The page's font (DejaVu Sans, shipped with the page) measured by the canvas, for the engine's text
// layout: widths at whole pixel sizes, and line heights from the font's own ascent and descent, as the
// desktop's font library reports them.
#pragma once
#include <string>
#include <unordered_map>

#include "platform/draw_text.hpp"

namespace hz {

class CanvasText : public TextMeasurer {
 public:
  float Width(std::string_view utf8, int px, bool bold) override;
  float LineHeight(int px) override;
  // Pixels from a line's top to its baseline.
  static float Ascent(int px);
  size_t cachedWidths() const { return widths_.size(); }

 private:
  std::unordered_map<std::string, float> widths_;
};

}  // namespace hz
