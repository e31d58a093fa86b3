// The keyboard's focus ring: its order, its keys and its outline.
#include "platform/focus_ring.hpp"

#include <algorithm>
#include <cmath>

#include "platform/button.hpp"
#include "platform/draw_list.hpp"
#include "platform/engine.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui_system.hpp"

namespace hz {
namespace {

using InputKind = WidgetParts::Input;

// The object's control when it takes presses now.
Component* ControlOf(const SceneObject& o) {
  const WidgetParts& parts = WidgetPartsOf(o);
  switch (parts.inputKind) {
    case InputKind::None:
      return nullptr;
    case InputKind::Button:
      return static_cast<Button*>(parts.input)->interactable ? parts.input : nullptr;
    case InputKind::InputField:
      return static_cast<InputField*>(parts.input)->interactable ? parts.input : nullptr;
    case InputKind::Slider:
      return static_cast<Slider*>(parts.input)->interactable ? parts.input : nullptr;
    case InputKind::Dropdown:
      return static_cast<Dropdown*>(parts.input)->interactable ? parts.input : nullptr;
  }
  return nullptr;
}

template <class T>
T* As(Component* control, InputKind kind) {
  if (!control || WidgetPartsOf(*control->gameObject).inputKind != kind) return nullptr;
  return static_cast<T*>(control);
}

Vec2 Middle(const Rect& r) {
  return {r.x + r.w / 2, r.y + r.h / 2};
}

const SceneObject* TopOf(const SceneObject* o) {
  while (o->parent()) o = o->parent();
  return o;
}

// Top to bottom by their middles; a control whose middle lies within the height of a row's first
// control joins that row, and each row reads left to right.
void SortIntoRows(std::vector<FocusRing::Placed>& placed) {
  std::stable_sort(placed.begin(), placed.end(), [](const FocusRing::Placed& a, const FocusRing::Placed& b) {
    return Middle(a.drawn).y < Middle(b.drawn).y;
  });
  for (size_t first = 0; first < placed.size();) {
    const Rect& head = placed[first].drawn;
    size_t end = first + 1;
    while (end < placed.size() && Middle(placed[end].drawn).y <= head.y + head.h) ++end;
    std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(first),
                     placed.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const FocusRing::Placed& a, const FocusRing::Placed& b) {
                       return Middle(a.drawn).x < Middle(b.drawn).x;
                     });
    first = end;
  }
}

}  // namespace

std::vector<FocusRing::Placed> FocusRing::Placements() const {
  std::vector<Placed> placed;
  const Rect screen{0, 0, engine_.screen.x, engine_.screen.y};
  ui_.Walk(
      [&](const UiNode& node) {
        if (!node.interactable || node.alpha <= 0.001f) return;
        Component* control = ControlOf(*node.object);
        const Rect& r = node.screenRect;
        if (!control || r.w <= 0 || r.h <= 0 || !screen.Contains(Middle(r))) return;
        // What covers its middle (a panel above it, a question's backdrop) keeps it out of the ring.
        if (ui_.InteractiveAt(Middle(r)) == control) placed.push_back({control, r, TopOf(node.object)});
      },
      true);
  // The top layer only: the canvases are walked bottom to top, so the last control found lies on the
  // topmost one that holds any (the raised tablet's, not the HUD's below it).
  if (!placed.empty()) {
    const SceneObject* top = placed.back().canvas;
    std::erase_if(placed, [top](const Placed& p) { return p.canvas != top; });
  }
  SortIntoRows(placed);
  return placed;
}

std::vector<Component*> FocusRing::Order() const {
  std::vector<Component*> order;
  for (const Placed& p : Placements()) order.push_back(p.control);
  return order;
}

Component* FocusRing::target() const {
  Rect drawn;
  return Find(placed_, drawn) ? placed_ : nullptr;
}

bool FocusRing::Find(const Component* control, Rect& drawn) const {
  if (!control) return false;
  for (const Placed& p : Placements())
    if (p.control == control) {
      drawn = p.drawn;
      return true;
    }
  return false;
}

void FocusRing::Step(int direction) {
  Step(direction, placed_);
}

void FocusRing::Step(int direction, Component* from) {
  keyed_ = true;
  const std::vector<Component*> order = Order();
  const auto at = std::find(order.begin(), order.end(), from);
  const auto count = static_cast<std::ptrdiff_t>(order.size());
  std::ptrdiff_t next;
  if (at == order.end())
    next = direction > 0 ? 0 : count - 1;
  else
    next = (at - order.begin()) + (direction > 0 ? 1 : -1);
  placed_ = next >= 0 && next < count ? order[static_cast<size_t>(next)] : nullptr;
  if (auto* field = As<InputField>(placed_, InputKind::InputField)) ui_.Focus(field);
}

void FocusRing::FieldFocused(Component* field) {
  if (keyed_) placed_ = field;
}

void FocusRing::Forget(const SceneObject* object) {
  if (placed_ && placed_->gameObject == object) placed_ = nullptr;
}

bool FocusRing::Press(Component* control) {
  if (auto* button = As<Button>(control, InputKind::Button)) {
    button->Click();
    return true;
  }
  if (auto* field = As<InputField>(control, InputKind::InputField)) {
    ui_.Focus(field);
    return true;
  }
  return false;
}

// A slider moves a tenth of its range (at least one for whole numbers), landing on those tenths; a
// dropdown goes to the option before or after.
bool FocusRing::Change(Component* control, int direction) {
  if (auto* slider = As<Slider>(control, InputKind::Slider)) {
    const float lo = slider->minValue(), range = slider->maxValue() - lo;
    float step = range / 10;
    if (slider->wholeNumbers) step = std::max(1.0f, std::round(step));
    if (step <= 0) return true;
    const float steps = std::round((slider->value() - lo) / step) + static_cast<float>(direction);
    slider->SetValue(lo + steps * step);
    return true;
  }
  if (auto* dropdown = As<Dropdown>(control, InputKind::Dropdown)) {
    dropdown->SetValue(dropdown->value() + direction);
    return true;
  }
  return false;
}

void FocusRing::TakeKeys() {
  tapped_ = false;
  Input& in = engine_.input;
  if (ui_.focused() || in.typing().empty()) return;
  const std::vector<Input::Typing> typing = in.typing();
  std::vector<Key> used;
  for (const Input::Typing& t : typing) {
    if (!t.key || ui_.focused()) continue;
    const Key key = *t.key;
    bool acted = false;
    if (key == Key::Up || key == Key::Down) {
      Step(key == Key::Down ? 1 : -1);
      acted = true;
    } else if (Component* on = target()) {
      if (key == Key::Left || key == Key::Right) acted = Change(on, key == Key::Right ? 1 : -1);
      if (key == Key::Return || key == Key::Space) acted = Press(on);
    } else if (key == Key::Space) {
      acted = TapMiddle();
    }
    if (acted) {
      keyed_ = true;
      used.push_back(key);
    }
  }
  for (Key key : used) in.TakeKey(key);
}

// With nothing in the ring Space taps the middle of the screen, where the office is, when no control
// lies there (over the raised tablet it does nothing).
bool FocusRing::TapMiddle() {
  const Vec2 middle{engine_.screen.x / 2, engine_.screen.y / 2};
  if (engine_.input.GetMouseButton() || ui_.IsOverWidget(middle)) return false;
  engine_.input.TapAt(middle);
  tapped_ = true;
  return true;
}

void FocusRing::PointerPressed() {
  if (tapped_) return;
  placed_ = nullptr;
  keyed_ = false;
}

// Two bands around the control, clear of its edge: brass inside, night navy outside, so the ring reads
// on the cream wall and on the dark tablet alike.
void FocusRing::Draw(std::vector<DrawCommand>& commands) const {
  Rect r;
  if (!Find(placed_, r)) return;
  const float k = ui_.CanvasScale();
  const float gap = std::max(2.0f, 3 * k), brass = std::max(3.0f, 5 * k), navy = std::max(2.0f, 2 * k);
  auto band = [&](float inset, float width, Color color) {
    const Rect o{r.x - inset - width, r.y - inset - width, r.w + 2 * (inset + width),
                 r.h + 2 * (inset + width)};
    const Rect bars[] = {{o.x, o.y, o.w, width},
                         {o.x, o.y + o.h - width, o.w, width},
                         {o.x, o.y + width, width, o.h - 2 * width},
                         {o.x + o.w - width, o.y + width, width, o.h - 2 * width}};
    for (const Rect& bar : bars) {
      DrawCommand c;
      c.op = DrawOp::RoundRect;
      c.rect = bar;
      c.color = color;
      commands.push_back(c);
    }
  };
  band(gap, brass, Color{0xC9 / 255.0f, 0xA2 / 255.0f, 0x27 / 255.0f, 1});
  band(gap + brass, navy, Color{0x1E / 255.0f, 0x2A / 255.0f, 0x44 / 255.0f, 1});
}

}  // namespace hz
