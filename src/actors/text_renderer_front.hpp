// Lifts its renderer in the drawing order of its sorting layer.
#pragma once
#include "platform/component.hpp"

namespace hz {

class TextRendererFront : public ComponentOf<TextRendererFront> {
 public:
  static constexpr const char* kTypeName = "TextRendererFront";
  void Bind(Binder& b) override;
};

}  // namespace hz
