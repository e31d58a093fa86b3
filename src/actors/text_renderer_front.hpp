// Lifts the renderer of its object to order 10 of its sorting layer, above the outline copies and
// anything else left at the default order.
#pragma once
#include "platform/component.hpp"

namespace hz {

class Renderer;

class TextRendererFront : public ComponentOf<TextRendererFront> {
 public:
  static constexpr const char* kTypeName = "TextRendererFront";
  void Start() override;
  void Bind(Binder& b) override {}

 private:
  Ref<Renderer> renderer;
};

}  // namespace hz
