// The mute switch: the M key or the settings' button silences every sound and brings it back, without
// touching the two volumes; the choice is saved.
#pragma once
#include "platform/component.hpp"

namespace hz {

class Label;

class Sessiz : public ComponentOf<Sessiz> {
 public:
  static constexpr const char* kTypeName = "Sessiz";
  Ref<Label> durum;  // shows whether the sound is on, with its key

  void Start() override;
  void Update() override;
  void SesAcKapa();

  void Bind(Binder& b) override;

 private:
  void Show();
};

}  // namespace hz
