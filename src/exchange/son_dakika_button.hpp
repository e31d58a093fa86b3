// The breaking-news button, which closes itself a few seconds after it opens unless the player has
// tapped it away already.
#pragma once
#include "platform/component.hpp"

namespace hz {

class Animator;

class SonDakikaButton : public ComponentOf<SonDakikaButton> {
 public:
  static constexpr const char* kTypeName = "SonDakikaButton";

  bool isOpen = false;

  void Start() override;
  // The button has opened: it closes itself after a while, on a task of its own that ends with it.
  void Open();
  Task CloseAuto();
  void Bind(Binder& b) override;

 private:
  Ref<Animator> animator;
};

}  // namespace hz
