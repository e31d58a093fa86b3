// Text widths from the canvas, kept (the engine asks for the same words frame after frame).
#include "host/web/canvas_text.hpp"

#include <emscripten.h>

#include <cmath>

namespace hz {
namespace {

EM_JS(double, hz_js_text_width, (const char* text, int px, int bold),
      { return hazineWeb.textWidth(UTF8ToString(text), px, bold); });

// DejaVu Sans: 2048 units to the em, ascender 1901, descender 483.
constexpr float kUnitsPerEm = 2048, kAscender = 1901, kDescender = 483;

}  // namespace

float CanvasText::Width(std::string_view utf8, int px, bool bold) {
  std::string key;
  key.reserve(utf8.size() + 8);
  key += std::to_string(px);
  key += bold ? 'b' : 'r';
  key += utf8;
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  if (widths_.size() > 20000) widths_.clear();
  std::string text(utf8);
  float w = static_cast<float>(hz_js_text_width(text.c_str(), px, bold ? 1 : 0));
  widths_.emplace(std::move(key), w);
  return w;
}

float CanvasText::Ascent(int px) {
  return std::ceil(kAscender * static_cast<float>(px) / kUnitsPerEm);
}

float CanvasText::LineHeight(int px) {
  return Ascent(px) + std::ceil(kDescender * static_cast<float>(px) / kUnitsPerEm);
}

}  // namespace hz
