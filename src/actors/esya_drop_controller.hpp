// A falling item: shakes the camera (the trigger "sallan" of the camera's parent) and plays the
// falling sound of the shared sound bank. The scene decides when something falls.
#pragma once
#include "platform/component.hpp"

namespace hz {

class Animator;
class UIManager;

class EsyaDropController : public ComponentOf<EsyaDropController> {
 public:
  static constexpr const char* kTypeName = "EsyaDropController";

 private:
  Ref<Animator> kameraParent;

 public:
  Ref<UIManager> manager_UI;

  void Start() override;
  void KameraSalla();
  void Bind(Binder& b) override;
};

}  // namespace hz
