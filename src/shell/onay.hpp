// A question panel that dims the game behind it and waits for an answer: "Evet" runs what was asked,
// "Vazgeç" (or Escape) closes it. It guards the presses that wipe a saved game.
#pragma once
#include "platform/binding.hpp"
#include "platform/component.hpp"

namespace hz {

class Onay : public ComponentOf<Onay> {
 public:
  static constexpr const char* kTypeName = "Onay";
  Ref<SceneObject> panel;  // the dimmed panel with the question and the two buttons
  EventList onYes;
  EventList onNo;

  void Sor();
  void Evet();
  void Vazgec();
  bool open() const;

  // Closes the last open question of the scene as "Vazgeç"; false when none is open.
  static bool CloseOpen(Scene& scene);

  void Bind(Binder& b) override;
};

}  // namespace hz
