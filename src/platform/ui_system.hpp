// The widget system of the engine: lays widgets out on the screen from their rectangles, answers
// whether a point is over a shown, hit-blocking widget, and turns pointer presses into clicks, drags,
// focus and option choices. Hosts only draw what it lays out.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/focus_ring.hpp"
#include "platform/vec.hpp"

namespace hz {

class Engine;
class SceneObject;
class InputField;
class Slider;
class Dropdown;
class Component;
struct WidgetParts;

// The widget parts of an object (layout rectangle, canvas group, canvas, what it draws, its input
// widget), found once and kept until its components change.
const WidgetParts& WidgetPartsOf(const SceneObject& object);

// Maps a widget's layout space to screen pixels: x' = ox + sx x, y' = oy + sy y.
struct UiMapping {
  float ox = 0, oy = 0, sx = 1, sy = 1;
  Vec2 Apply(Vec2 p) const { return {ox + sx * p.x, oy + sy * p.y}; }
  Rect Apply(Rect r) const { return {ox + sx * r.x, oy + sy * r.y, sx * r.w, sy * r.h}; }
};

struct UiNode {
  SceneObject* object;
  Rect screenRect;  // as drawn, in screen pixels
  float alpha;      // product of the canvas groups above
  bool blocks;      // every canvas group above blocks pointer hits
  bool interactable;
  int depth;
};

class UiSystem {
 public:
  explicit UiSystem(Engine& engine) : engine_(engine) {}

  // Every shown widget of the scene in drawing order (canvases by sorting order, then depth first).
  void Walk(const std::function<void(const UiNode&)>& visit) const;
  // hitsOnly: leaves out the trees that block no pointer hits (a hidden market), for hit tests.
  void Walk(const std::function<void(const UiNode&)>& visit, bool hitsOnly) const;
  bool ScreenRect(const SceneObject* object, Rect& out) const;
  // Screen pixels per canvas unit: the reference rectangle fitted inside the screen.
  float CanvasScale() const;
  float CanvasScale(Vec2 reference) const;

  // The smallest touch area of a pressable widget, in screen pixels (0: each widget's own rectangle).
  // A host on a small touch screen sets it so a thumb reaches a control drawn smaller than a finger:
  // a press outside every widget that takes presses but within this area around one, and over nothing
  // drawn above it, goes to the nearest such widget.
  void SetMinimumTouchSize(float pixels) { minTouch_ = pixels; }
  float minimumTouchSize() const { return minTouch_; }
  // The smallest text drawn, in screen pixels (0: as the scene data and the boxes make it). A host on a
  // small screen sets what is readable at arm's length: no text is laid out smaller, and a text that
  // shrinks to fit its box stops there.
  void SetMinimumTextSize(int pixels) { minText_ = pixels; }
  int minimumTextSize() const { return minText_; }
  // A phone's screen (its shorter side under 500 CSS px), as the host tells it: layouts made for a
  // window's room give way to ones a thumb and an eye at arm's length can use (the raised tablet fills
  // the screen's height).
  void SetSmallScreen(bool small) { smallScreen_ = small; }
  bool smallScreen() const { return smallScreen_; }
  // The area in which a widget drawn at rect takes presses.
  Rect TouchArea(const Rect& rect) const;

  // The input widget a press at the point would reach (the hit widget or its nearest ancestor with
  // one, when the canvas groups above let it interact), or nullptr.
  Component* InteractiveAt(Vec2 screen) const;
  // The topmost shown widget that catches pointer hits at the point, or nullptr.
  SceneObject* HitTest(Vec2 screen) const;
  // The same, also telling whether the canvas groups above the hit widget let it interact.
  SceneObject* HitTest(Vec2 screen, bool* interactable) const;
  bool IsOverWidget(Vec2 screen) const { return HitTest(screen) != nullptr; }
  // The same question about the point of this frame's press, answered from the press itself when
  // nothing that could change the answer has happened since (no object shown, hidden, made or destroyed,
  // no key pressed, nothing pressed that acts): the treasury asks it on every tap.
  bool IsOverWidgetSincePress(Vec2 screen) const;
  // Every screen rectangle that HitTest would hit, from one walk of the widgets: a point is over a
  // widget exactly when one of them holds it (for testing many points at once).
  std::vector<Rect> HitRects() const;
  // Every shown widget that takes presses now and is drawn where a press can reach it, with the
  // rectangle it is drawn in and its touch area (for the touch layout's tests).
  struct Pressable {
    SceneObject* object;
    Rect drawn, touch;
  };
  std::vector<Pressable> Pressables() const;

  // Called by the engine at the start of every frame, after input.
  void ProcessPointer();
  void Reset();
  // An object leaves the scene: a press, drag, focus or open list of one of its widgets ends, so the
  // next frame never reaches a widget that is gone.
  void Forget(const SceneObject* object);

  InputField* focused() const { return focused_; }
  // Gives the keyboard to a shown field (its panel has just opened), so the player types at once.
  void Focus(InputField* field);
  Dropdown* openDropdown() const { return openDropdown_; }
  // The option rectangles of the open dropdown, below it.
  std::vector<Rect> DropdownOptionRects() const;
  // The keyboard's focus ring over the controls.
  FocusRing& ring() { return ring_; }
  const FocusRing& ring() const { return ring_; }

 private:
  Component* InteractiveOn(SceneObject* hit, bool groupsAllow) const;
  void DragSlider(Slider* slider, Vec2 screen);
  void EditFocused();
  static bool InPanelOf(const InputField& field, const SceneObject* hit);

  // What the press of a frame hit, while it still holds.
  struct PressHit {
    std::uint64_t frame = ~0ull, hierarchy = 0, structure = 0;
    Vec2 point;
    bool over = false;
  };
  void KeepPressHit(Vec2 screen, bool over);

  Engine& engine_;
  PressHit pressHit_;
  Component* pressed_ = nullptr;
  Slider* dragging_ = nullptr;
  InputField* focused_ = nullptr;
  Dropdown* openDropdown_ = nullptr;
  float minTouch_ = 0;
  int minText_ = 0;
  bool smallScreen_ = false;
  FocusRing ring_{engine_, *this};
};

}  // namespace hz
