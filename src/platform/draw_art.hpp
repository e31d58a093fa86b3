// What drawing needs to know about the game's SVG art without rasterizing it: each picture's 1x size
// (from its width and height) and the 9-slice borders of the stretchable pictures, which the art
// folder lists in slices.json.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/vec.hpp"

namespace hz {

// Borders in pixels of the picture at 1x that keep their size when the picture is stretched.
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  friend bool operator==(const Insets&, const Insets&) = default;
};

class ArtInfo {
 public:
  explicit ArtInfo(std::string artDir) : artDir_(std::move(artDir)) {}
  const std::string& artDir() const { return artDir_; }
  // The file of a picture by its name ("ui/button" -> <artDir>/ui/button.svg).
  std::string PathOf(std::string_view name) const;
  // The picture's 1x size; (0, 0) when the file is missing or names no size.
  Vec2 Size(std::string_view name);
  // The picture's 9-slice borders from <artDir>/slices.json (none: the picture stretches whole). A
  // missing file, or an entry that is not four numbers of zero or more, gives none.
  Insets Slices(std::string_view name);
  // The width and height of an SVG document's root element, in pixels.
  static bool ParseSvgSize(std::string_view svg, Vec2& size);

 private:
  std::string artDir_;
  void LoadSlices();
  std::unordered_map<std::string, Vec2> sizes_;
  std::unordered_map<std::string, Insets> slices_;
  bool slicesLoaded_ = false;
};

}  // namespace hz
