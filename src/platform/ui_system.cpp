// Widget layout, hit tests and pointer handling.
#include "platform/ui_system.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <typeinfo>

#include "platform/button.hpp"
#include "platform/canvas_group.hpp"
#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "platform/rect_transform.hpp"
#include "platform/scene_object.hpp"
#include "platform/utf8.hpp"

namespace hz {
namespace {

// Lays the active canvases out from anchors, pivots and scales, and answers drawing, hit tests and
// input from the same depth-first walk. Each visited node carries its screen rectangle and the
// combined state of the canvas groups on its path; later nodes lie on top, so a hit test keeps the
// last match. Rectangles are worked out anew on every walk, while the component lookup of an
// object is kept with the object. ProcessPointer holds the pressed, dragged and focused widgets
// and the open dropdown as plain pointers between frames, so Forget or Reset must drop them before
// their objects go.
struct Frame {
  Rect layout;    // the node's own rectangle in its layout space (unscaled)
  UiMapping map;  // layout space of the node's children -> screen
};

// Lays out a node inside its parent's frame and gives the frame its children use.
Frame LayOut(const RectTransform& rt, const SceneObject& o, const Frame& parent, Rect& drawn) {
  const Rect& p = parent.layout;
  // Anchors are fractions of the parent. In a parent 1600 wide, anchors 0.5 and 0.5 both give 800,
  // so the width is sizeDelta.x alone; anchors 0 and 1 span 1600, and a sizeDelta.x of -40 leaves
  // 1560.
  float minX = p.x + rt.anchorMin.x * p.w, maxX = p.x + rt.anchorMax.x * p.w;
  float minY = p.y + rt.anchorMin.y * p.h, maxY = p.y + rt.anchorMax.y * p.h;
  float w = (maxX - minX) + rt.sizeDelta.x;
  float h = (maxY - minY) + rt.sizeDelta.y;
  // The pivot is placed between the anchors first, then the rectangle is hung around it. With both
  // anchors at 800, pivot 0.5, localPosition.x 100 and width 200, the pivot is at 900 and the
  // rectangle runs from 800 to 1000.
  float pivotX = minX + (maxX - minX) * rt.pivot.x + o.localPosition.x;
  float pivotY = minY + (maxY - minY) * rt.pivot.y + o.localPosition.y;
  Rect own{pivotX - rt.pivot.x * w, pivotY - rt.pivot.y * h, w, h};
  // The node's scale applies about its pivot to itself and everything below it.
  UiMapping scale{pivotX * (1 - o.localScale.x), pivotY * (1 - o.localScale.y), o.localScale.x,
                  o.localScale.y};
  // Composes the two mappings, the node's scale first and then the parent's. The scale's offset
  // keeps the pivot still: with pivot 900 and scale 0.5 the offset is 450, so 900 maps to 450 +
  // 450 = 900 while 800 moves to 850.
  UiMapping map{parent.map.ox + parent.map.sx * scale.ox, parent.map.oy + parent.map.sy * scale.oy,
                parent.map.sx * scale.sx, parent.map.sy * scale.sy};
  drawn = map.Apply(own);
  // A negative scale gives a negative size, which Contains could not match. x 100 with w -50
  // becomes x 50 with w 50; only the drawn rectangle is turned round, the children's mapping stays
  // mirrored.
  if (drawn.w < 0) {
    drawn.x += drawn.w;
    drawn.w = -drawn.w;
  }
  if (drawn.h < 0) {
    drawn.y += drawn.h;
    drawn.h = -drawn.h;
  }
  // The rectangle goes back unscaled because the map already holds the scale; scaling both would
  // apply it twice to the children.
  return {own, map};
}

// A widget's parts are found by their exact types, so none of these may have a subclass.
static_assert(std::is_final_v<RectTransform> && std::is_final_v<CanvasGroup> && std::is_final_v<Canvas> &&
              std::is_final_v<Image> && std::is_final_v<Label> && std::is_final_v<Slider> &&
              std::is_final_v<Button> && std::is_final_v<InputField> && std::is_final_v<Dropdown>);

}  // namespace

// Scans the components once and then answers from the object's own storage. For the rectangle,
// group, canvas and input widget the first of its kind wins; graphics and drawn parts collect
// every match in component order.
const WidgetParts& WidgetPartsOf(const SceneObject& o) {
  WidgetParts& parts = o.widgetParts();
  if (parts.ready) return parts;
  // Starts empty, so a repeated scan does not append to the lists of the one before.
  parts = {};
  using Input = WidgetParts::Input;
  using Drawn = WidgetParts::Drawn;
  // The exact types (the widgets are final).
  for (const auto& owned : o.components()) {
    Component* c = owned.get();
    const std::type_info& type = typeid(*c);
    Input input = Input::None;
    if (type == typeid(RectTransform) && !parts.rect) parts.rect = static_cast<RectTransform*>(c);
    if (type == typeid(CanvasGroup) && !parts.group) parts.group = static_cast<CanvasGroup*>(c);
    if (type == typeid(Canvas) && !parts.canvas) parts.canvas = static_cast<Canvas*>(c);
    if (type == typeid(Image)) {
      parts.graphics.push_back(static_cast<Graphic*>(c));
      parts.drawn.emplace_back(Drawn::Image, c);
    }
    if (type == typeid(Label)) {
      parts.graphics.push_back(static_cast<Graphic*>(c));
      parts.drawn.emplace_back(Drawn::Label, c);
    }
    // A slider is drawn and takes input but is not listed among the graphics, so a hit test
    // reaches it through an Image or Label on it or below it.
    if (type == typeid(Slider)) {
      parts.drawn.emplace_back(Drawn::Slider, c);
      input = Input::Slider;
    }
    if (type == typeid(Button)) input = Input::Button;
    if (type == typeid(InputField)) input = Input::InputField;
    if (type == typeid(Dropdown)) input = Input::Dropdown;
    if (input != Input::None && !parts.input) {
      parts.input = c;
      parts.inputKind = input;
    }
  }
  parts.ready = true;
  return parts;
}

namespace {

const WidgetParts& PartsOf(const SceneObject& o) {
  return WidgetPartsOf(o);
}

struct WalkState {
  float alpha;
  bool blocks;
  bool interactable;
  bool hitsOnly;  // a hit test: a tree that blocks no pointer hits holds nothing to find
};

void WalkNode(SceneObject* o, const Frame& parent, WalkState state, int depth,
              const std::function<void(const UiNode&)>& visit) {
  if (!o->activeSelf() || o->destroyed()) return;
  const WidgetParts& parts = PartsOf(*o);
  auto* rt = parts.rect;
  Frame frame = parent;
  Rect drawn = parent.map.Apply(parent.layout);
  if (rt) frame = LayOut(*rt, *o, parent, drawn);
  if (auto* group = parts.group) {
    state.alpha *= group->alpha;
    state.blocks = state.blocks && group->blocksRaycasts;
    state.interactable = state.interactable && group->interactable;
    if (state.hitsOnly && !state.blocks) return;
  }
  visit(UiNode{o, drawn, state.alpha, state.blocks, state.interactable, depth});
  for (auto* child : o->children()) WalkNode(child, frame, state, depth + 1, visit);
}

// The object's input widget when it takes presses now.
Component* InteractiveOf(const SceneObject& o) {
  const WidgetParts& parts = PartsOf(o);
  using Input = WidgetParts::Input;
  bool interactable = false;
  switch (parts.inputKind) {
    case Input::None:
      return nullptr;
    case Input::Button:
      interactable = static_cast<Button*>(parts.input)->interactable;
      break;
    case Input::InputField:
      interactable = static_cast<InputField*>(parts.input)->interactable;
      break;
    case Input::Slider:
      interactable = static_cast<Slider*>(parts.input)->interactable;
      break;
    case Input::Dropdown:
      interactable = static_cast<Dropdown*>(parts.input)->interactable;
      break;
  }
  // A widget that is switched off counts as none, so the search in InteractiveOn goes on to its
  // ancestors.
  return interactable ? parts.input : nullptr;
}

// A pressed input widget as its own type, when it is of that kind.
template <class T>
T* InputAs(Component* pressed, WidgetParts::Input kind) {
  // The kind is checked before the cast. It describes this very component, because pressed widgets
  // come from the input entry of the same parts.
  if (!pressed || PartsOf(*pressed->gameObject).inputKind != kind) return nullptr;
  return static_cast<T*>(pressed);
}

}  // namespace

// The reference canvas fits inside the screen: a wider screen sees more of it at the sides, a narrower
// one more above and below, so what is anchored to the corners keeps its room.
float UiSystem::CanvasScale(Vec2 reference) const {
  if (reference.x <= 0 || reference.y <= 0) return 1;
  // The smaller ratio wins. A 1600 x 800 reference on a 1920 x 1080 screen gives min(1.35, 1.2) =
  // 1.2.
  return std::min(engine_.screen.y / reference.y, engine_.screen.x / reference.x);
}

float UiSystem::CanvasScale() const {
  return CanvasScale({1600, 800});
}

void UiSystem::Walk(const std::function<void(const UiNode&)>& visit) const {
  Walk(visit, false);
}

void UiSystem::Walk(const std::function<void(const UiNode&)>& visit, bool hitsOnly) const {
  Scene* scene = engine_.scene();
  if (!scene) return;
  // The canvases at the top of the scene, from the scene's list of canvases rather than its roots:
  // an office left open holds thousands of eggs at the top, and every tap walks the widgets.
  std::vector<std::pair<int, SceneObject*>> canvases;
  for (auto* c : scene->canvases()) {
    SceneObject* root = c->gameObject;
    if (root->parent() || PartsOf(*root).canvas != c || !root->ActiveInHierarchy()) continue;
    canvases.emplace_back(static_cast<Canvas*>(c)->sortingOrder, root);
  }
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [order, root] : canvases) {
    auto* canvas = PartsOf(*root).canvas;
    float k = CanvasScale(canvas->referenceResolution);
    Frame base{{0, 0, engine_.screen.x / k, engine_.screen.y / k}, {0, 0, k, k}};
    WalkNode(root, base, {1, true, true, hitsOnly}, 0, visit);
  }
}

bool UiSystem::ScreenRect(const SceneObject* object, Rect& out) const {
  bool found = false;
  // Uses the full walk, so objects that block no hits are found too. When the object is not shown
  // under a canvas, out stays untouched.
  Walk([&](const UiNode& node) {
    if (node.object == object) {
      out = node.screenRect;
      found = true;
    }
  });
  return found;
}

SceneObject* UiSystem::HitTest(Vec2 screen) const {
  return HitTest(screen, nullptr);
}

Rect UiSystem::TouchArea(const Rect& r) const {
  float w = std::max(r.w, minTouch_), h = std::max(r.h, minTouch_);
  return {r.x - (w - r.w) / 2, r.y - (h - r.h) / 2, w, h};
}

namespace {

bool CatchesHits(const UiNode& node) {
  if (!node.blocks) return false;
  for (Graphic* graphic : PartsOf(*node.object).graphics)
    if (graphic->enabled && graphic->raycastTarget) return true;
  return false;
}

bool TakesPresses(const UiNode& node) {
  if (!node.interactable) return false;
  for (const SceneObject* o = node.object; o; o = o->parent())
    if (InteractiveOf(*o)) return true;
  return false;
}

float DistanceTo(const Rect& r, Vec2 p) {
  float dx = std::max({r.x - p.x, 0.0f, p.x - (r.x + r.w)});
  float dy = std::max({r.y - p.y, 0.0f, p.y - (r.y + r.h)});
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

SceneObject* UiSystem::HitTest(Vec2 screen, bool* interactable) const {
  SceneObject* hit = nullptr;
  bool hitTakesPresses = false;
  // The nearest widget that takes presses whose touch area holds the point, drawn above the exact hit.
  SceneObject* near = nullptr;
  float nearDistance = 0;
  Walk(
      [&](const UiNode& node) {
        if (!CatchesHits(node)) return;
        if (node.screenRect.Contains(screen)) {
          hit = node.object;
          hitTakesPresses = TakesPresses(node);
          if (interactable) *interactable = node.interactable;
          near = nullptr;
          return;
        }
        if (minTouch_ <= 0 || !TouchArea(node.screenRect).Contains(screen) || !TakesPresses(node)) return;
        float d = DistanceTo(node.screenRect, screen);
        if (!near || d <= nearDistance) {
          near = node.object;
          nearDistance = d;
        }
      },
      true);
  if (near && !hitTakesPresses) {
    if (interactable) *interactable = true;
    return near;
  }
  if (!hit && openDropdown_) {
    for (const auto& r : DropdownOptionRects())
      if (r.Contains(screen)) return openDropdown_->gameObject;
  }
  return hit;
}

bool UiSystem::IsOverWidgetSincePress(Vec2 screen) const {
  const Scene* scene = engine_.scene();
  const PressHit& h = pressHit_;
  if (scene && h.frame == engine_.time.frameCount && h.point == screen &&
      h.hierarchy == scene->versions().hierarchy && h.structure == scene->structureVersion() &&
      !engine_.input.AnyKeyDown())
    return h.over;
  return IsOverWidget(screen);
}

void UiSystem::KeepPressHit(Vec2 screen, bool over) {
  const Scene* scene = engine_.scene();
  if (!scene) return;
  pressHit_ = {engine_.time.frameCount, scene->versions().hierarchy, scene->structureVersion(), screen, over};
}

std::vector<Rect> UiSystem::HitRects() const {
  std::vector<Rect> rects;
  Walk(
      [&](const UiNode& node) {
        if (!CatchesHits(node)) return;
        rects.push_back(minTouch_ > 0 && TakesPresses(node) ? TouchArea(node.screenRect) : node.screenRect);
      },
      true);
  if (openDropdown_)
    for (const auto& r : DropdownOptionRects()) rects.push_back(r);
  return rects;
}

std::vector<UiSystem::Pressable> UiSystem::Pressables() const {
  std::vector<Pressable> found;
  Walk(
      [&](const UiNode& node) {
        if (CatchesHits(node) && node.interactable && InteractiveOf(*node.object))
          found.push_back({node.object, node.screenRect, TouchArea(node.screenRect)});
      },
      true);
  return found;
}

Component* UiSystem::InteractiveAt(Vec2 screen) const {
  // The widget that takes the press is the hit object or its nearest ancestor with an input widget,
  // as long as the canvas groups above it let it interact.
  bool groupsAllow = true;
  SceneObject* hit = HitTest(screen, &groupsAllow);
  return InteractiveOn(hit, groupsAllow);
}

Component* UiSystem::InteractiveOn(SceneObject* hit, bool groupsAllow) const {
  Component* found = nullptr;
  // Climbs from the hit object, so a press on a label inside a button finds the button. A null hit
  // gives null.
  for (SceneObject* o = hit; o && !found; o = o->parent()) found = InteractiveOf(*o);
  return groupsAllow ? found : nullptr;
}

std::vector<Rect> UiSystem::DropdownOptionRects() const {
  std::vector<Rect> rects;
  if (!openDropdown_) return rects;
  Rect base;
  if (!ScreenRect(openDropdown_->gameObject, base)) return rects;
  // Option i lies i + 1 heights below the dropdown: with y 100 and height 30, the first option is
  // at 130 and the second at 160.
  for (size_t i = 0; i < openDropdown_->options.size(); ++i)
    rects.push_back({base.x, base.y + base.h * static_cast<float>(i + 1), base.w, base.h});
  return rects;
}

void UiSystem::DragSlider(Slider* slider, Vec2 screen) {
  Rect r;
  if (!ScreenRect(slider->gameObject, r) || r.w <= 0) return;
  // The position along the slider becomes a fraction: x 150 on a slider from 100 with width 200 is
  // 0.25, which in a range of 0 to 10 sets 2.5. Clamping holds the end values when the pointer
  // runs past the edges.
  float t = (screen.x - r.x) / r.w;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  slider->SetValue(slider->minValue() + (slider->maxValue() - slider->minValue()) * t);
}

void UiSystem::ProcessPointer() {
  ring_.TakeKeys();
  const Input& in = engine_.input;
  Vec2 p = in.mousePosition();
  if (in.GetMouseButtonDown()) {
    ring_.PointerPressed();
    if (openDropdown_) {
      auto rects = DropdownOptionRects();
      Dropdown* dropdown = openDropdown_;
      openDropdown_ = nullptr;
      dropdown->expanded = false;
      for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].Contains(p)) {
          dropdown->SetValue(static_cast<int>(i));
          pressed_ = nullptr;
          return;
        }
    }
    bool groupsAllow = true;
    SceneObject* hit = HitTest(p, &groupsAllow);
    pressed_ = InteractiveOn(hit, groupsAllow);
    // A press on nothing that acts leaves the widgets as they are: its answer holds for the frame.
    pressHit_ = {};
    if (!pressed_) KeepPressHit(p, hit != nullptr);
    // A press in the focused field's own panel (its parent and everything below it) leaves the keyboard
    // with the field, so the panel's buttons can be pressed between typing; another field takes it, and
    // a press anywhere else lets it go.
    if (auto* field = InputAs<InputField>(pressed_, WidgetParts::Input::InputField))
      focused_ = field;
    else if (focused_ && !InPanelOf(*focused_, hit))
      focused_ = nullptr;
    if (auto* slider = InputAs<Slider>(pressed_, WidgetParts::Input::Slider)) {
      dragging_ = slider;
      DragSlider(slider, p);
    }
    if (auto* dropdown = InputAs<Dropdown>(pressed_, WidgetParts::Input::Dropdown)) {
      openDropdown_ = dropdown;
      dropdown->expanded = true;
    }
  } else if (in.GetMouseButton() && dragging_) {
    DragSlider(dragging_, p);
  }
  if (in.GetMouseButtonUp()) {
    if (auto* button = InputAs<Button>(pressed_, WidgetParts::Input::Button))
      if (InteractiveAt(p) == button) button->Click();
    pressed_ = nullptr;
    dragging_ = nullptr;
  }
  if (focused_) {
    if (focused_->gameObject->destroyed() || !focused_->gameObject->ActiveInHierarchy()) {
      focused_ = nullptr;
      return;
    }
    EditFocused();
  }
}

bool UiSystem::InPanelOf(const InputField& field, const SceneObject* hit) {
  const SceneObject* panel = field.gameObject->parent();
  if (!panel) panel = field.gameObject;
  for (const SceneObject* o = hit; o; o = o->parent())
    if (o == panel) return true;
  return false;
}

void UiSystem::Focus(InputField* field) {
  if (!field || !field->interactable || !field->gameObject->ActiveInHierarchy()) return;
  focused_ = field;
  ring_.FieldFocused(field);
}

// The frame's typing in the order it came: text at the caret, editing keys; Enter ends the edit,
// Escape leaves the field, and Up or Down leave it for the focus ring's next control.
void UiSystem::EditFocused() {
  Input& in = engine_.input;
  bool ended = false, left = false;
  int ringStep = 0;
  for (const Input::Typing& typing : in.typing()) {
    if (!typing.key) {
      focused_->TypeAtCaret(typing.text, *engine_.culture);
    } else if (*typing.key == Key::Return) {
      ended = true;
      break;
    } else if (*typing.key == Key::Escape) {
      left = true;
      break;
    } else if (*typing.key == Key::Up || *typing.key == Key::Down) {
      ringStep = *typing.key == Key::Down ? 1 : -1;
      break;
    } else {
      focused_->EditKey(*typing.key);
    }
    if (!focused_) return;
  }
  // While a field has the keyboard no key reaches the game ("m" is a letter, not the mute switch); only
  // the Enter or Escape that ends the edit goes on, to the panel's own button ("Başla") or to close the
  // layer the field is on.
  in.TakeKeys(ended || left);
  if (ended) {
    InputField* field = focused_;
    focused_ = nullptr;
    InvokeEvents(field->onEndEdit);
  }
  if (left) focused_ = nullptr;
  if (ringStep != 0) {
    InputField* field = focused_;
    focused_ = nullptr;
    ring_.Step(ringStep, field);
  }
}

void UiSystem::Forget(const SceneObject* object) {
  auto on = [object](const Component* c) { return c && c->gameObject == object; };
  if (on(pressed_)) pressed_ = nullptr;
  if (on(dragging_)) dragging_ = nullptr;
  if (on(focused_)) focused_ = nullptr;
  if (on(openDropdown_)) openDropdown_ = nullptr;
  ring_.Forget(object);
}

void UiSystem::Reset() {
  pressed_ = nullptr;
  dragging_ = nullptr;
  focused_ = nullptr;
  openDropdown_ = nullptr;
  ring_.Reset();
}

}  // namespace hz
