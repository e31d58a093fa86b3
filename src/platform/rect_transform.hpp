// The layout rectangle of a widget, anchored in its parent's rectangle as in the reference canvas.
// Its anchored position is the object's local position (x right, y down, canvas units), so animation
// clips move widgets exactly as they move world objects.
#pragma once
#include "platform/component.hpp"
#include "platform/vec.hpp"

namespace hz {

class RectTransform final : public ComponentOf<RectTransform> {
 public:
  static constexpr const char* kTypeName = "RectTransform";
  Vec2 anchorMin{0.5f, 0.5f};  // fractions of the parent's rectangle, (0, 0) top left
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};  // size beyond the anchors' span, canvas units
  void Bind(Binder& b) override {
    b.Field("anchorMin", &anchorMin);
    b.Field("anchorMax", &anchorMax);
    b.Field("pivot", &pivot);
    b.Field("sizeDelta", &sizeDelta);
  }
};

// The root of a widget tree, drawn over the world in its sorting order.
class Canvas final : public ComponentOf<Canvas> {
 public:
  static constexpr const char* kTypeName = "Canvas";
  Vec2 referenceResolution{1600, 800};
  int sortingOrder = 0;
  void Bind(Binder& b) override {
    b.Field("referenceResolution", &referenceResolution);
    b.Field("sortingOrder", &sortingOrder);
  }
};

}  // namespace hz
