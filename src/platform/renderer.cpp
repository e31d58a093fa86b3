// Bindings and copies of the world renderers.
#include "platform/renderer.hpp"

#include "platform/scene.hpp"
#include "platform/scene_object.hpp"

namespace hz {

void Renderer::SetSortingOrder(int order) {
  if (order == sortingOrder_) return;
  sortingOrder_ = order;
  Changed();
}

void Renderer::SetSortingLayer(std::string layer) {
  if (layer == sortingLayer_) return;
  sortingLayer_ = std::move(layer);
  Changed();
}

void Renderer::Changed() {
  if (gameObject && gameObject->scene()) gameObject->scene()->MarkForDrawing(gameObject);
}

void SpriteRenderer::SetSprite(std::string sprite) {
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  Changed();
}

void SpriteRenderer::SetSize(Vec2 size) {
  if (size == size_) return;
  size_ = size;
  Changed();
}

void SpriteRenderer::SetPivot(Vec2 pivot) {
  if (pivot == pivot_) return;
  pivot_ = pivot;
  Changed();
}

// Written through these, a field changes behind the setters' backs: whoever writes them (the scene
// file's loader, a script) has the scene place its sprites again.
void Renderer::BindRenderer(Binder& b) {
  b.Field("sortingLayer", &sortingLayer_);
  b.Field("sortingOrder", &sortingOrder_);
  b.Field("color", &color);
  b.Field("enabled", &enabled);
}

void SpriteRenderer::Bind(Binder& b) {
  b.Field("sprite", &sprite_);
  b.Field("size", &size_);
  b.Field("pivot", &pivot_);
  BindRenderer(b);
}

void WorldText::Bind(Binder& b) {
  b.Field("text", &text);
  b.Field("richText", &richText);
  b.Field("characterSize", &characterSize);
  b.Field("fontSize", &fontSize);
  b.Field("fontStyle", &fontStyle);
  b.Field("anchor", &anchor);
  b.Field("alignment", &alignment);
  b.Field("lineSpacing", &lineSpacing);
  b.Field("wrapWidth", &wrapWidth);
  b.Field("tabSize", &tabSize);
  b.Field("offsetZ", &offsetZ);
  b.Field("font", &font);
  BindRenderer(b);
}

}  // namespace hz
