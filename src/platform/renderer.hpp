// Things drawn in the world: a sprite, or a world text. Both sit on a sorting layer with an order. What
// places a sprite in the draw list is changed through setters, so the scene learns which sprites to
// place again and a sprite left alone costs the draw list nothing.
#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/vec.hpp"

namespace hz {

class Renderer : public Component {
 public:
  int sortingOrder() const { return sortingOrder_; }
  const std::string& sortingLayer() const { return sortingLayer_; }
  void SetSortingOrder(int order);
  void SetSortingLayer(std::string layer);
  // Read again on every frame: a fade changes it without a word to anyone.
  Color color;
  void BindRenderer(Binder& b);

 protected:
  // The renderer's place in the draw list is to be worked out again.
  void Changed();

 private:
  // The order first: it fills the room the base leaves before the name (one egg in 10,000 copies).
  int sortingOrder_ = 0;
  std::string sortingLayer_ = "Default";
};

// An SVG picture of the game's art, drawn centred on the object at the given size in world units.
class SpriteRenderer final : public ComponentOf<SpriteRenderer, Renderer> {
 public:
  static constexpr const char* kTypeName = "SpriteRenderer";
  const std::string& sprite() const { return sprite_; }  // path below assets/art without ".svg"
  Vec2 size() const { return size_; }
  Vec2 pivot() const { return pivot_; }
  void SetSprite(std::string sprite);
  void SetSize(Vec2 size);
  void SetPivot(Vec2 pivot);
  void Bind(Binder& b) override;

 private:
  std::string sprite_;
  Vec2 size_{1, 1};
  Vec2 pivot_{0.5f, 0.5f};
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
