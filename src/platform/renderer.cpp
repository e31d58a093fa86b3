// Bindings and copies of the world renderers.
#include "platform/renderer.hpp"

namespace hz {

void Renderer::BindRenderer(Binder& b) {
  b.Field("sortingLayer", &sortingLayer);
  b.Field("sortingOrder", &sortingOrder);
  b.Field("color", &color);
  b.Field("enabled", &enabled);
}

void SpriteRenderer::Bind(Binder& b) {
  b.Field("sprite", &sprite);
  b.Field("size", &size);
  b.Field("pivot", &pivot);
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
