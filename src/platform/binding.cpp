// Typed slots of the bindings: how each kind of field is read, written from a script and set from
// scene data.
#include "platform/binding.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/culture.hpp"
#include "platform/engine.hpp"
#include "platform/number_text.hpp"
#include "platform/scene_object.hpp"

namespace hz {

// Gives scripts, scene data and inspection one way to reach the fields and operations of
// components. A Slot wraps a field or a pair of callbacks, shows it as an InspectValue and takes
// new values as text or as JSON, with ParseArg and JsonNumber doing the checks. References in JSON
// are marked paths that a RefResolver turns into objects or prefabs. Bindings::Build runs a
// component's Bind on a probe to fill a table, which is then searched by name to make slots for an
// instance or, in InvokeEvents, to call operations. Slots do not own what they point to, so the
// field must outlive them.
bool ParseArg(std::string_view text, float& out) {
  // Script and scene values are written with a decimal point, whatever the game's culture.
  auto v = numtext::ParseFloat(text, Culture::Invariant());
  if (!v) return false;
  out = *v;
  return true;
}

// Takes an optional sign and decimal digits over the whole text, so spaces, "1.5" and a lone "-"
// are refused. out changes only on success.
bool ParseArg(std::string_view text, int& out) {
  if (text.empty()) return false;
  long long v = 0;
  size_t i = 0;
  bool negative = text[0] == '-';
  if (negative || text[0] == '+') i = 1;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // The limit is one above the largest int so that "-2147483648" gets through; the check after
    // the sign refuses the same digits without a minus. Testing at each digit also keeps v from
    // overflowing on long input.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseArg(std::string_view text, bool& out) {
  if (text == "true")
    out = true;
  else if (text == "false")
    out = false;
  else
    return false;
  return true;
}

bool ParseArg(std::string_view text, std::string& out) {
  out = std::string(text);
  return true;
}

bool JsonNumber(const nlohmann::json& j, float& out) {
  if (!j.is_number()) return false;
  const double v = j.get<double>();
  // Converting a double beyond the float range is undefined, so 1e39 is refused here instead of
  // being cast.
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
    return false;
  out = static_cast<float>(v);
  return true;
}

bool JsonNumber(const nlohmann::json& j, int& out) {
  // Unsigned values come first because the library counts them as integers too. Read as signed,
  // 18446744073709551615 would turn into -1 and pass the range check below.
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(v);
    return true;
  }
  // A number written with a fraction is refused, even 3.0.
  if (!j.is_number_integer()) return false;
  const auto v = j.get<std::int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

namespace {

// Spaces and commas both separate, and runs of them count as one, so "1, 2" gives two values. One
// unreadable piece empties the whole result, which the caller then refuses for having too few
// values.
std::vector<float> ParseFloats(std::string_view text) {
  std::vector<float> values;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != ',') ++i;
    if (i > start) {
      float v = 0;
      if (!ParseArg(text.substr(start, i - start), v)) return {};
      values.push_back(v);
    }
  }
  return values;
}

template <class T, Slot::Kind K>
class ValueSlot : public Slot {
 public:
  explicit ValueSlot(T* p) : p_(p) {}
  Kind kind() const override { return K; }
  InspectValue Get() const override {
    if constexpr (std::is_same_v<T, float>)
      return InspectValue::Float(*p_);
    else if constexpr (std::is_same_v<T, int>)
      return InspectValue::Int(*p_);
    else if constexpr (std::is_same_v<T, bool>)
      return InspectValue::Bool(*p_);
    else
      return InspectValue::Text(*p_);
  }
  bool SetText(std::string_view text) override {
    // Parsed into a local first, so a text that fails leaves the field as it was.
    T v{};
    if (!ParseArg(text, v)) return false;
    *p_ = v;
    return true;
  }
  bool SetJson(const nlohmann::json& j, RefResolver&) override {
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, int>) {
      return JsonNumber(j, *p_);
    } else if constexpr (std::is_same_v<T, bool>) {
      // Types are not converted: 1 does not set a bool, and a number does not set a text.
      if (!j.is_boolean()) return false;
      *p_ = j.get<bool>();
    } else {
      if (!j.is_string()) return false;
      *p_ = j.get<std::string>();
    }
    return true;
  }

 private:
  T* p_;
};

// Treats a vector or color as n_ floats in a row starting at p_, so the members of the bound
// struct must lie next to each other in that order.
class VectorSlot : public Slot {
 public:
  VectorSlot(float* p, size_t n, bool color) : p_(p), n_(n), color_(color) {}
  Kind kind() const override { return color_ ? Kind::Color : Kind::Vector; }
  InspectValue Get() const override { return InspectValue::Vector(std::vector<float>(p_, p_ + n_)); }
  bool SetText(std::string_view text) override {
    if (color_) {
      Color c;
      // A color is first tried in the forms Color::Parse knows, and only then as a plain list of
      // numbers.
      if (Color::Parse(text, c)) {
        p_[0] = c.r, p_[1] = c.g, p_[2] = c.b, p_[3] = c.a;
        return true;
      }
    }
    auto values = ParseFloats(text);
    // Fewer values than the field holds are allowed and the rest stay: a Vec3 of (1, 2, 3) set to
    // "5 6" becomes (5, 6, 3). A color needs at least three, so its alpha may be left out.
    if (values.size() < (color_ ? 3 : 2) || values.size() > n_) return false;
    for (size_t i = 0; i < values.size(); ++i) p_[i] = values[i];
    return true;
  }
  bool SetJson(const nlohmann::json& j, RefResolver&) override {
    if (j.is_string()) return SetText(j.get<std::string>());
    if (!j.is_array() || j.size() > n_ || j.size() < 2) return false;
    for (size_t i = 0; i < j.size(); ++i) {
      if (!JsonNumber(j[i], p_[i])) return false;
    }
    return true;
  }

 private:
  float* p_;
  size_t n_;
  bool color_;
};

// Has no field of its own: reading and writing go through the callbacks. An empty setter makes the
// slot read-only, and both ways of setting then return false.
class ComputedSlot : public Slot {
 public:
  ComputedSlot(std::function<InspectValue()> get, std::function<bool(std::string_view)> set)
      : get_(std::move(get)), set_(std::move(set)) {}
  Kind kind() const override { return Kind::Computed; }
  InspectValue Get() const override { return get_(); }
  bool SetText(std::string_view text) override { return set_ && set_(text); }
  bool SetJson(const nlohmann::json& j, RefResolver&) override {
    if (!set_) return false;
    if (j.is_string()) return set_(j.get<std::string>());
    if (j.is_boolean()) return set_(j.get<bool>() ? "true" : "false");
    // Numbers and bools reach the setter as text, so it handles one form whether the value comes
    // from a script or from scene data: 1.5 arrives as "1.5".
    if (j.is_number()) return set_(j.dump());
    return false;
  }

 private:
  std::function<InspectValue()> get_;
  std::function<bool(std::string_view)> set_;
};

InspectValue ObjectValue(const SceneObject* o) {
  if (!o) return {};
  InspectValue v;
  v.kind = InspectValue::Kind::Object;
  v.text = o->name;
  return v;
}

// A reference is written as "@" and a path, and "@Panel/Close" gives "Panel/Close". Null succeeds
// with an empty path, which the reference slots take as clearing the reference and EventSlot
// refuses.
bool RefPath(const nlohmann::json& j, std::string& path) {
  if (j.is_null()) {
    path.clear();
    return true;
  }
  if (!j.is_string()) return false;
  auto s = j.get<std::string>();
  if (s.empty() || s[0] != '@') return false;
  path = s.substr(1);
  return true;
}

// Held is SceneObject* or Ref<SceneObject>.
template <class Held>
class ObjectRefSlot : public Slot {
 public:
  explicit ObjectRefSlot(Held* p) : p_(p) {}
  Kind kind() const override { return Kind::Ref; }
  InspectValue Get() const override { return ObjectValue(*p_); }
  SceneObject* RefObject() const override { return *p_; }
  bool SetRef(SceneObject* o) override {
    *p_ = o;
    return true;
  }
  bool SetJson(const nlohmann::json& j, RefResolver& r) override {
    std::string path;
    if (!RefPath(j, path)) return false;
    if (path.empty()) {
      *p_ = nullptr;
      return true;
    }
    *p_ = r.FindObject(path);
    // A path that finds nothing leaves the reference null and reports failure, while JSON null
    // clears it and succeeds.
    return *p_ != nullptr;
  }

 private:
  Held* p_;
};

// Works for a reference to any component type: the two functions know the type, and p_ is only
// handed back to them.
class ComponentRefSlot : public Slot {
 public:
  ComponentRefSlot(Component* (*get)(void*), bool (*set)(void*, SceneObject*, Component*), void* p)
      : get_(get), set_(set), p_(p) {}
  Kind kind() const override { return Kind::Ref; }
  InspectValue Get() const override {
    Component* c = get_(p_);
    return ObjectValue(c ? c->gameObject : nullptr);
  }
  Component* RefComponent() const override { return get_(p_); }
  SceneObject* RefObject() const override {
    Component* c = get_(p_);
    return c ? c->gameObject : nullptr;
  }
  // Passes the object without a component, which leaves it to set_ to find the fitting one and to
  // return whether it could.
  bool SetRef(SceneObject* o) override { return set_(p_, o, nullptr); }
  bool SetJson(const nlohmann::json& j, RefResolver& r) override {
    std::string path;
    if (!RefPath(j, path)) return false;
    if (path.empty()) return set_(p_, nullptr, nullptr);
    SceneObject* o = r.FindObject(path);
    return o && set_(p_, o, nullptr);
  }

 private:
  Component* (*get_)(void*);
  bool (*set_)(void*, SceneObject*, Component*);
  void* p_;
};

class PrefabSlot : public Slot {
 public:
  explicit PrefabSlot(Prefab** p) : p_(p) {}
  Kind kind() const override { return Kind::Ref; }
  InspectValue Get() const override { return *p_ ? InspectValue::Text((*p_)->name) : InspectValue{}; }
  bool SetJson(const nlohmann::json& j, RefResolver& r) override {
    if (j.is_null()) {
      *p_ = nullptr;
      return true;
    }
    if (!j.is_string()) return false;
    auto s = j.get<std::string>();
    // The "$" tells a prefab from the "@" of a scene object: "$Egg" looks up "Egg".
    if (s.empty() || s[0] != '$') return false;
    *p_ = r.FindPrefab(s.substr(1));
    return *p_ != nullptr;
  }

 private:
  Prefab** p_;
};

class EventSlot : public Slot {
 public:
  explicit EventSlot(EventList* p) : p_(p) {}
  Kind kind() const override { return Kind::Event; }
  InspectValue Get() const override { return InspectValue::Int(static_cast<int>(p_->size())); }
  SceneObject* RefObject() const override { return nullptr; }
  bool SetJson(const nlohmann::json& j, RefResolver& r) override {
    // A single call may be written without the brackets; it is wrapped so that one loop reads both
    // forms.
    const nlohmann::json list = j.is_array() ? j : nlohmann::json::array({j});
    // Scene data replaces the calls already in the list and does not add to them.
    p_->clear();
    for (const auto& e : list) {
      if (!e.is_object()) return false;
      EventCall call;
      std::string path;
      // A call must have a target, so a missing or null one is refused here.
      if (!RefPath(e.value("target", nlohmann::json()), path) || path.empty()) return false;
      call.target = r.FindObject(path);
      if (!call.target) return false;
      call.component = e.value("component", std::string{});
      call.op = e.value("op", std::string{});
      // Arguments are kept as text, the form ParseArg reads later: [false, "x", 2] becomes
      // "false", "x" and "2".
      for (const auto& a : e.value("args", nlohmann::json::array()))
        call.args.push_back(a.is_string() ? a.get<std::string>() : a.dump());
      if (call.component.empty() || call.op.empty()) return false;
      p_->push_back(std::move(call));
    }
    return true;
  }
  // Moves calls over to other objects, for which map gives the counterpart. A target that map
  // answers with null stays as it is.
  void RemapTargets(const std::function<SceneObject*(SceneObject*)>& map) override {
    for (auto& call : *p_)
      if (SceneObject* to = map(call.target)) call.target = to;
  }

 private:
  EventList* p_;
};

// Reaches a list of any element type through callbacks. Each element is set through a slot of its
// own, so lists take whatever form their elements take.
class ListSlot : public Slot {
 public:
  ListSlot(std::function<size_t()> size, std::function<void(size_t)> resize,
           std::function<SlotPtr(size_t)> at)
      : size_(std::move(size)), resize_(std::move(resize)), at_(std::move(at)) {}
  Kind kind() const override { return Kind::List; }
  InspectValue Get() const override { return InspectValue::Int(static_cast<int>(size_())); }
  size_t Size() const override { return size_(); }
  SlotPtr At(size_t i) override { return at_(i); }
  bool SetJson(const nlohmann::json& j, RefResolver& r) override {
    if (!j.is_array()) return false;
    // Resizing comes before any element slot is made, because growing a list can move its elements
    // and leave older pointers behind.
    if (resize_) resize_(j.size());
    // Without a resize callback the length is fixed: a longer array is refused, and a shorter one
    // leaves the remaining elements unchanged.
    if (j.size() > size_()) return false;
    for (size_t i = 0; i < j.size(); ++i) {
      auto element = at_(i);
      if (!element || !element->SetJson(j[i], r)) return false;
    }
    return true;
  }

 private:
  std::function<size_t()> size_;
  std::function<void(size_t)> resize_;
  std::function<SlotPtr(size_t)> at_;
};

}  // namespace

SlotPtr MakeFloatSlot(float* p) {
  return std::make_unique<ValueSlot<float, Slot::Kind::Float>>(p);
}
SlotPtr MakeIntSlot(int* p) {
  return std::make_unique<ValueSlot<int, Slot::Kind::Int>>(p);
}
SlotPtr MakeBoolSlot(bool* p) {
  return std::make_unique<ValueSlot<bool, Slot::Kind::Bool>>(p);
}
SlotPtr MakeTextSlot(std::string* p) {
  return std::make_unique<ValueSlot<std::string, Slot::Kind::Text>>(p);
}
SlotPtr MakeVec3Slot(Vec3* p) {
  return std::make_unique<VectorSlot>(&p->x, 3, false);
}
SlotPtr MakeVec2Slot(Vec2* p) {
  return std::make_unique<VectorSlot>(&p->x, 2, false);
}
SlotPtr MakeColorSlot(Color* p) {
  return std::make_unique<VectorSlot>(&p->r, 4, true);
}
SlotPtr MakeEventSlot(EventList* p) {
  return std::make_unique<EventSlot>(p);
}
SlotPtr MakePrefabSlot(Prefab** p) {
  return std::make_unique<PrefabSlot>(p);
}
SlotPtr MakeObjectRefSlot(SceneObject** p) {
  return std::make_unique<ObjectRefSlot<SceneObject*>>(p);
}
SlotPtr MakeObjectRefSlot(Ref<SceneObject>* p) {
  return std::make_unique<ObjectRefSlot<Ref<SceneObject>>>(p);
}
SlotPtr MakeComponentRefSlot(Component* (*get)(void*), bool (*set)(void*, SceneObject*, Component*),
                             void* p) {
  return std::make_unique<ComponentRefSlot>(get, set, p);
}
SlotPtr MakeListSlot(std::function<size_t()> size, std::function<void(size_t)> resize,
                     std::function<SlotPtr(size_t)> at) {
  return std::make_unique<ListSlot>(std::move(size), std::move(resize), std::move(at));
}

// Components are tested in the object's own order, so with two of the type the earlier one is
// returned; null when there is none.
Component* FirstComponentOfType(SceneObject* object, bool (*isType)(Component*)) {
  for (const auto& c : object->components())
    if (isType(c.get())) return c.get();
  return nullptr;
}

SlotPtr MakeComputedSlot(std::function<InspectValue()> get, std::function<bool(std::string_view)> set) {
  return std::make_unique<ComputedSlot>(std::move(get), std::move(set));
}

// One uncounted reference is enough for false; a table without references gives true.
bool Bindings::referencesCounted() const {
  for (const HeldReference& reference : references_)
    if (!reference.counted) return false;
  return true;
}

// Null counts as not destroyed, so callers that need an object must test for null as well.
bool Destroyed(const SceneObject* object) {
  return object && object->destroyed();
}

// A component has no mark of its own here: it counts as destroyed when its object is.
bool Destroyed(const Component* component) {
  return component && Destroyed(component->gameObject);
}

const SceneObject* Binder::ObjectOf(const Component* component) {
  return component->gameObject;
}

// Clears every destroyed target but returns only the first, or null when none was found. The calls
// stay in the list, so its length and order do not change.
const SceneObject* Binder::ForgetDestroyedTargets(EventList& events) {
  const SceneObject* first = nullptr;
  for (auto& call : events) {
    if (!Destroyed(call.target)) continue;
    if (!first) first = call.target;
    call.target = nullptr;  // InvokeEvents passes over a call without a target
  }
  return first;
}

size_t Binder::OffsetOf(const void* member, size_t size, const std::string& name) const {
  const char* base = reinterpret_cast<const char*>(probe_);
  const char* at = static_cast<const char*>(member);
  // The whole member has to fit, not just its start: in an object of 64 bytes, a 4-byte member may
  // begin at 60 but not at 62.
  if (at < base || at + size > base + objectSize_) {
    // The table is shared by every instance, so only members of the instance itself can be bound.
    std::fprintf(stderr, "hazine: %s binds '%s' outside the component\n", probe_->TypeName(), name.c_str());
    std::abort();
  }
  return static_cast<size_t>(at - base);
}

// The probe serves to measure where members lie, so objectSize must be the size of its real type,
// which OffsetOf uses as the limit.
Bindings Bindings::Build(Component& probe, size_t objectSize) {
  Bindings table;
  Binder binder(probe, objectSize, table);
  probe.Bind(binder);
  return table;
}

// The first field with the name wins. The pointer leads into the table and is good only while the
// table stays as it is.
const BoundField* Bindings::FindField(std::string_view name) const {
  for (const auto& field : fields_)
    if (field.name == name) return &field;
  return nullptr;
}

const BoundOp* Bindings::FindOp(std::string_view name) const {
  for (const auto& op : ops_)
    if (op.name == name) return &op;
  return nullptr;
}

SlotPtr Bindings::Field(Component& self, std::string_view name) const {
  const BoundField* field = FindField(name);
  // An unknown name gives a null slot, which the caller has to check.
  return field ? field->slot(self) : nullptr;
}

const Bindings& BindingsOf(const Component& component) {
  return component.bindings();
}

namespace {

// Operations of the target object itself rather than of one of its components: a panel's close button
// hides the panel ("GameObject" "SetActive" [false]) without a component of its own.
bool CallObjectOp(const EventCall& call, std::string& why) {
  // The reason left in why is what InvokeEvents goes by, so each way of failing must fill it.
  if (call.op != "SetActive") {
    why = "GameObject has no operation " + call.op;
    return false;
  }
  bool active = false;
  if (call.args.size() != 1 || !ParseArg(call.args[0], active)) {
    why = "GameObject.SetActive takes one bool";
    return false;
  }
  call.target->SetActive(active);
  return true;
}

}  // namespace

// A failing call does not stop the ones after it. The result is false when at least one failed,
// and error then holds the message of the last failure.
bool InvokeEvents(const EventList& events, std::string* error) {
  bool ok = true;
  // A call may change the list's owner (a button that loads a scene), so work on a copy.
  EventList copy = events;
  for (const auto& call : copy) {
    // Tested just before each call, since an earlier call in the list may have destroyed this
    // target. A call passed over here does not count as a failure.
    if (!call.target || call.target->destroyed()) continue;
    Component* target = nullptr;
    for (const auto& c : call.target->components())
      if (call.component == c->TypeName()) {
        target = c.get();
        break;
      }
    std::string why;
    // Must come before the test for a missing component, because "GameObject" means the object
    // itself and the search above normally finds no component for it.
    if (call.component == "GameObject") {
      CallObjectOp(call, why);
    } else if (!target) {
      why = "no " + call.component + " on " + call.target->name;
    } else {
      const BoundOp* op = BindingsOf(*target).FindOp(call.op);
      if (!op)
        why = call.component + " has no operation " + call.op;
      else if (!op->call(*target, call.args, why))
        why = call.component + "." + call.op + ": " + why;
    }
    // An empty why means success. An operation that fails without giving a reason still counts, as
    // its name was put in front above.
    if (!why.empty()) {
      ok = false;
      if (error) *error = why;
      // A broken binding is a fault of the scene data: say what and where in the error log.
      if (Scene* scene = call.target->scene())
        scene->engine().log.Warning("event " + call.target->name + ": " + why);
    }
  }
  return ok;
}

}  // namespace hz
