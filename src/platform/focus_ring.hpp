// Play with the keyboard alone: a ring that Up and Down move between the controls a pointer could press
// now, Left and Right change the slider or dropdown it is on, Enter or Space press its button, and with
// nothing in the ring Space taps the middle of the screen (the office). The engine draws the ring, so
// the window, the page and hazine-sim share it.
#pragma once
#include <vector>

#include "platform/vec.hpp"

namespace hz {

class Component;
class Engine;
class SceneObject;
class UiSystem;
struct DrawCommand;

class FocusRing {
 public:
  FocusRing(Engine& engine, UiSystem& ui) : engine_(engine), ui_(ui) {}

  // The controls the ring goes round, top to bottom, then left to right within a row: the shown,
  // interactable buttons, fields, dropdowns and sliders whose middle a press would reach, of the
  // topmost canvas that holds any (the raised tablet over the HUD; a question's dimmed backdrop leaves
  // only its own buttons; a dropped tablet's buttons are off the screen).
  std::vector<Component*> Order() const;
  // The control in the ring while it is one of Order(), else nothing.
  Component* target() const;
  // The control the ring was last put on (it may be covered or gone meanwhile).
  Component* placed() const { return placed_; }

  // Before the frame's pointer: the ring's keys, taken from the game when they act. While a text field
  // has the keyboard the ring hears nothing: the field lets go on Up or Down and calls Step itself.
  void TakeKeys();
  // One control further (+1, Down) or back (-1, Up) in the order; past either end the ring holds
  // nothing, and from nothing Down goes to the first control, Up to the last. A field in the ring
  // takes the keyboard.
  void Step(int direction);
  // The same from a given control (the field that lets go of the keyboard).
  void Step(int direction, Component* from);
  // A pointer player sees no ring (the ring's own tap on the office aside).
  void PointerPressed();
  // A field given the keyboard while the player uses the keys wears the ring.
  void FieldFocused(Component* field);
  void Forget(const SceneObject* object);
  void Reset() {
    placed_ = nullptr;
    keyed_ = tapped_ = false;
  }

  // The outline around the control in the ring, when there is one, appended to commands.
  void Draw(std::vector<DrawCommand>& commands) const;

  // A control of the order with the rectangle it is drawn in and the top of its widget tree.
  struct Placed {
    Component* control;
    Rect drawn;
    const SceneObject* canvas;
  };

 private:
  std::vector<Placed> Placements() const;
  bool Find(const Component* control, Rect& drawn) const;
  bool Press(Component* control);
  bool Change(Component* control, int direction);
  bool TapMiddle();

  Engine& engine_;
  UiSystem& ui_;
  Component* placed_ = nullptr;
  bool keyed_ = false;   // the player's last move was a key of the ring
  bool tapped_ = false;  // this frame's press is the ring's own tap
};

}  // namespace hz
