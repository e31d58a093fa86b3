// Widgets that draw: Graphic (colour, whether it catches pointer hits), Label (text, rich text) and
// Image (an SVG picture of the game's art).
#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/vec.hpp"

namespace hz {

class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;
  void BindGraphic(Binder& b);
};

class Label final : public ComponentOf<Label, Graphic> {
 public:
  static constexpr const char* kTypeName = "Label";
  Label() {
    raycastTarget = false;
    color = {0.133f, 0.133f, 0.133f, 1};
  }

  std::string text;
  bool richText = false;
  float fontSize = 24;  // canvas units
  bool bold = false;
  int alignment = 4;  // 0..8, upper left to lower right
  bool wrap = true;
  bool shrinkToFit = true;  // a text that does not fit is drawn smaller rather than spilling over
  void Bind(Binder& b) override;
};

class Image final : public ComponentOf<Image, Graphic> {
 public:
  static constexpr const char* kTypeName = "Image";

  std::string sprite;  // path below assets/art without ".svg"; empty draws a plain rectangle
  float cornerRadius = 0;
  float fillAmount = 1;  // horizontal fill, for progress bars
  bool preserveAspect = false;
  void Bind(Binder& b) override;
};

}  // namespace hz
