// Inspection: every component binds its fields and operations under the game's own names, once, in
// its Bind function. Scene data, button bindings, hazine-sim and tests all reach the game through these
// bindings, so a field set in a scene file and a field read by a script are the same thing.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/vec.hpp"

namespace hz {

class Component;
class SceneObject;
class Prefab;

// A value as an inspector shows it.
struct InspectValue {
  enum class Kind { Null, Float, Int, Bool, Text, Vector, Object } kind = Kind::Null;
  float f = 0;
  int i = 0;
  bool b = false;
  std::string text;        // Text, and the object's name for Object
  std::vector<float> vec;  // Vector (vectors and colours)

  static InspectValue Float(float v) {
    InspectValue x;
    x.kind = Kind::Float;
    x.f = v;
    return x;
  }
  static InspectValue Int(int v) {
    InspectValue x;
    x.kind = Kind::Int;
    x.i = v;
    return x;
  }
  static InspectValue Bool(bool v) {
    InspectValue x;
    x.kind = Kind::Bool;
    x.b = v;
    return x;
  }
  static InspectValue Text(std::string v) {
    InspectValue x;
    x.kind = Kind::Text;
    x.text = std::move(v);
    return x;
  }
  static InspectValue Vector(std::vector<float> v) {
    InspectValue x;
    x.kind = Kind::Vector;
    x.vec = std::move(v);
    return x;
  }
};

// Finds the objects and templates that scene data names ("@Office/Desk", "$FloatingText").
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  virtual SceneObject* FindObject(std::string_view path) = 0;
  virtual Prefab* FindPrefab(std::string_view name) = 0;
};

// One call of a bound operation, as a button or a change event holds it.
struct EventCall {
  SceneObject* target = nullptr;
  std::string component;  // type name of the component on target
  std::string op;
  std::vector<std::string> args;
};
using EventList = std::vector<EventCall>;
// Runs every call of the list; false when one of them could not be found or its arguments were wrong.
bool InvokeEvents(const EventList& events, std::string* error = nullptr);

class Slot {
 public:
  enum class Kind { Float, Int, Bool, Text, Vector, Color, Ref, List, Event, Computed };
  virtual ~Slot() = default;
  virtual Kind kind() const = 0;
  virtual InspectValue Get() const = 0;
  // A value as a script writes it: "1.5", "true", "some text", "1 -1 1".
  virtual bool SetText(std::string_view text) { return false; }
  virtual bool SetJson(const nlohmann::json& value, RefResolver& resolver) { return false; }
  // References.
  virtual Component* RefComponent() const { return nullptr; }
  virtual SceneObject* RefObject() const { return nullptr; }
  virtual bool SetRef(SceneObject* object) { return false; }
  // Event lists: moves the targets that the map knows (a template's copy refers to its own parts).
  virtual void RemapTargets(const std::function<SceneObject*(SceneObject*)>& map) {}
  // Lists.
  virtual size_t Size() const { return 0; }
  virtual std::unique_ptr<Slot> At(size_t index) { return nullptr; }
};
using SlotPtr = std::unique_ptr<Slot>;

struct BoundOp {
  std::string name;
  size_t arity = 0;
  std::function<bool(const std::vector<std::string>& args, std::string& error)> call;
};

// Argument texts of bound operations and of the typed slots.
bool ParseArg(std::string_view text, float& out);
bool ParseArg(std::string_view text, int& out);
bool ParseArg(std::string_view text, bool& out);
bool ParseArg(std::string_view text, std::string& out);
// Numbers of scene data: false for anything but a number the type can hold (1e300 is no float, and
// 4294967296 no int), so no value is cut or converted out of range on its way in.
bool JsonNumber(const nlohmann::json& j, float& out);
bool JsonNumber(const nlohmann::json& j, int& out);

template <class T>
SlotPtr MakeSlot(T* member);

class Binder {
 public:
  template <class T>
  void Field(std::string name, T* member) {
    fields_.emplace_back(std::move(name), MakeSlot(member));
  }
  // A value computed on demand (the text of a button's first label, the state of an animator).
  void Property(std::string name, std::function<InspectValue()> get,
                std::function<bool(std::string_view)> set = {});

  template <class C, class... A>
  void Op(std::string name, C* self, void (C::*fn)(A...)) {
    BoundOp op;
    op.name = std::move(name);
    op.arity = sizeof...(A);
    op.call = [self, fn](const std::vector<std::string>& args, std::string& error) {
      return CallWith<C, std::decay_t<A>...>(self, fn, args, error, std::index_sequence_for<A...>{});
    };
    ops_.push_back(std::move(op));
  }
  void OpFn(std::string name, size_t arity,
            std::function<bool(const std::vector<std::string>&, std::string&)> fn) {
    ops_.push_back({std::move(name), arity, std::move(fn)});
  }

  Slot* FindField(std::string_view name);
  const BoundOp* FindOp(std::string_view name) const;
  std::vector<std::pair<std::string, SlotPtr>>& fields() { return fields_; }
  const std::vector<BoundOp>& ops() const { return ops_; }

 private:
  template <class C, class... A, class F, size_t... I>
  static bool CallWith(C* self, F fn, const std::vector<std::string>& args, std::string& error,
                       std::index_sequence<I...>) {
    if (args.size() != sizeof...(A)) {
      error = "takes " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(args.size());
      return false;
    }
    std::tuple<A...> values;
    bool ok = (ParseArg(args[I], std::get<I>(values)) && ... && true);
    if (!ok) {
      error = "malformed argument";
      return false;
    }
    (self->*fn)(std::get<I>(values)...);
    return true;
  }

  std::vector<std::pair<std::string, SlotPtr>> fields_;
  std::vector<BoundOp> ops_;
};

// ---- typed slots ----

SlotPtr MakeFloatSlot(float* p);
SlotPtr MakeIntSlot(int* p);
SlotPtr MakeBoolSlot(bool* p);
SlotPtr MakeTextSlot(std::string* p);
SlotPtr MakeVec3Slot(Vec3* p);
SlotPtr MakeVec2Slot(Vec2* p);
SlotPtr MakeColorSlot(Color* p);
SlotPtr MakeEventSlot(EventList* p);
SlotPtr MakePrefabSlot(Prefab** p);
SlotPtr MakeObjectRefSlot(SceneObject** p);
// A reference to a component of a given type: scene data names the object, the slot takes the first
// component of that type on it.
SlotPtr MakeComponentRefSlot(Component* (*get)(void*), bool (*set)(void*, SceneObject*, Component*), void* p);
SlotPtr MakeListSlot(std::function<size_t()> size, std::function<void(size_t)> resize,
                     std::function<SlotPtr(size_t)> at);
Component* FirstComponentOfType(SceneObject* object, bool (*isType)(Component*));

template <class T>
SlotPtr MakeSlot(T* member) {
  if constexpr (std::is_same_v<T, float>) {
    return MakeFloatSlot(member);
  } else if constexpr (std::is_same_v<T, int>) {
    return MakeIntSlot(member);
  } else if constexpr (std::is_same_v<T, bool>) {
    return MakeBoolSlot(member);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return MakeTextSlot(member);
  } else if constexpr (std::is_same_v<T, Vec3>) {
    return MakeVec3Slot(member);
  } else if constexpr (std::is_same_v<T, Vec2>) {
    return MakeVec2Slot(member);
  } else if constexpr (std::is_same_v<T, Color>) {
    return MakeColorSlot(member);
  } else if constexpr (std::is_same_v<T, EventList>) {
    return MakeEventSlot(member);
  } else if constexpr (std::is_same_v<T, Prefab*>) {
    return MakePrefabSlot(member);
  } else if constexpr (std::is_same_v<T, SceneObject*>) {
    return MakeObjectRefSlot(member);
  } else if constexpr (std::is_pointer_v<T>) {
    using C = std::remove_pointer_t<T>;
    static_assert(std::is_base_of_v<Component, C>, "a reference field must point to a component");
    return MakeComponentRefSlot([](void* p) -> Component* { return *static_cast<T*>(p); },
                                [](void* p, SceneObject* object, Component* direct) -> bool {
                                  if (direct) {
                                    auto* typed = dynamic_cast<C*>(direct);
                                    if (!typed) return false;
                                    *static_cast<T*>(p) = typed;
                                    return true;
                                  }
                                  if (!object) {
                                    *static_cast<T*>(p) = nullptr;
                                    return true;
                                  }
                                  auto* found = FirstComponentOfType(
                                      object, [](Component* c) { return dynamic_cast<C*>(c) != nullptr; });
                                  if (!found) return false;
                                  *static_cast<T*>(p) = dynamic_cast<C*>(found);
                                  return true;
                                },
                                member);
  } else if constexpr (requires {
                         member->size();
                         member->begin();
                         (*member)[0];
                       }) {
    using E = std::remove_reference_t<decltype((*member)[0])>;
    std::function<void(size_t)> resize;
    if constexpr (requires { member->resize(size_t{}); }) {
      resize = [member](size_t n) { member->resize(n); };
    }
    return MakeListSlot([member] { return member->size(); }, std::move(resize),
                        [member](size_t i) -> SlotPtr {
                          if (i >= member->size()) return nullptr;
                          return MakeSlot<E>(&(*member)[i]);
                        });
  } else {
    static_assert(sizeof(T) == 0, "no slot for this field type");
  }
}

}  // namespace hz
