// A canvas group fades a widget tree and decides whether it takes input and blocks pointer hits.
#pragma once
#include "platform/component.hpp"

namespace hz {

class CanvasGroup final : public ComponentOf<CanvasGroup> {
 public:
  static constexpr const char* kTypeName = "CanvasGroup";
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  void Bind(Binder& b) override {
    b.Field("alpha", &alpha);
    b.Field("interactable", &interactable);
    b.Field("blocksRaycasts", &blocksRaycasts);
  }
};

}  // namespace hz
