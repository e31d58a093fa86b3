// Things drawn in the world: a sprite, or a world text. Both sit on a sorting layer with an order.
#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/vec.hpp"

namespace hz {

class Renderer : public Component {
 public:
  // The order first: it fills the room the base leaves before the name (one egg in 10,000 copies).
  int sortingOrder = 0;
  std::string sortingLayer = "Default";
  Color color;
  void BindRenderer(Binder& b);
};

// An SVG picture of the game's art, drawn centred on the object at the given size in world units.
class SpriteRenderer final : public ComponentOf<SpriteRenderer, Renderer> {
 public:
  static constexpr const char* kTypeName = "SpriteRenderer";
  std::string sprite;  // path below assets/art without ".svg"
  Vec2 size{1, 1};
  Vec2 pivot{0.5f, 0.5f};
  void Bind(Binder& b) override;
};

// Text in the world (floating money texts, outlines), drawn in world units.
class WorldText final : public ComponentOf<WorldText, Renderer> {
 public:
  static constexpr const char* kTypeName = "WorldText";
  std::string text;
  bool richText = true;
  float characterSize = 0.1f;
  int fontSize = 48;
  int fontStyle = 0;  // 0 normal, 1 bold
  int anchor = 4;     // 0..8, upper left to lower right; 4 is the middle centre
  int alignment = 1;  // 0 left, 1 centre, 2 right
  float lineSpacing = 1;
  // World units a line may take before it breaks at a space (0: lines break only at line breaks), so a
  // text the rules give as one line can sit on a small sign in large letters.
  float wrapWidth = 0;
  int tabSize = 4;
  float offsetZ = 0;
  std::string font = "default";
  void Bind(Binder& b) override;
};

}  // namespace hz
