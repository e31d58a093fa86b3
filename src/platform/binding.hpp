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

#include "platform/ref.hpp"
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
  Ref<SceneObject> target;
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

class Binder;

// One bound operation of a component type: called on a component of that type.
struct BoundOp {
  std::string name;
  size_t arity = 0;
  std::function<bool(Component& self, const std::vector<std::string>& args, std::string& error)> call;
};

// One bound field or property of a component type: makes the slot of a component of that type.
struct BoundField {
  std::string name;
  std::function<SlotPtr(Component& self)> slot;
  bool mayRefer = false;  // holds references to objects (a template's copy moves them to its own parts)
};

// Whether a reference points into what the scene has destroyed: an object marked destroyed, or a
// component of one. The scene asks before it frees them, so the answer reads live memory.
bool Destroyed(const SceneObject* object);
bool Destroyed(const Component* component);

// A reference member of a component type that the scene empties when its target is destroyed: every
// bound reference field, and the private ones a component looks up itself (Binder::Track).
struct HeldReference {
  std::string name;
  size_t offset = 0;
  // Empties what in the member points to a destroyed object or to a component of one; gives the first
  // object it let go of, or nullptr when everything it held lives on.
  const SceneObject* (*forget)(void* member) = nullptr;
  // Every pointer of the member is a Ref, so ReferenceCounts knows whether it can hold a destroyed object.
  bool counted = false;
};

// The bindings of one component type, built once from its Bind function and shared by every instance:
// a press, a scene entry or a script `get` looks a name up here instead of binding the instance anew.
class Bindings {
 public:
  const BoundField* FindField(std::string_view name) const;
  const BoundOp* FindOp(std::string_view name) const;
  const std::vector<BoundField>& fields() const { return fields_; }
  const std::vector<BoundOp>& ops() const { return ops_; }
  const std::vector<HeldReference>& references() const { return references_; }
  // Whether every reference of the type is counted (see HeldReference::counted).
  bool referencesCounted() const;
  // The slot of a field of the component, or nullptr when its type binds no such name.
  SlotPtr Field(Component& self, std::string_view name) const;

  // Runs the type's Bind function on one instance of objectSize bytes; every name is kept relative
  // to the instance, so the table serves every other instance of the same type.
  static Bindings Build(Component& probe, size_t objectSize);

 private:
  friend class Binder;
  std::vector<BoundField> fields_;
  std::vector<BoundOp> ops_;
  std::vector<HeldReference> references_;
};

// The bindings of the component's type.
const Bindings& BindingsOf(const Component& component);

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
SlotPtr MakeComputedSlot(std::function<InspectValue()> get, std::function<bool(std::string_view)> set);

// What a component's Bind function writes to: fields are members of the component, properties and
// operations take the component as their first argument. Nothing may capture the instance, since the
// table is built once for the type; a lambda that captures does not compile.
class Binder {
 public:
  template <class T>
  void Field(std::string name, T* member) {
    size_t offset = OffsetOf(member, sizeof(T), name);
    if constexpr (MayRefer<T>())
      table_.references_.push_back({name, offset, &ForgetDestroyed<T>, Counted<T>()});
    table_.fields_.push_back({std::move(name),
                              [offset](Component& self) { return MakeSlot(At<T>(self, offset)); },
                              MayRefer<T>()});
  }
  // A private reference that the component finds itself (by tag, when it starts): not a field of the
  // scene data, but emptied like one when its target is destroyed.
  template <class T>
  void Track(std::string name, T* member) {
    static_assert(MayRefer<T>(), "only references are tracked");
    table_.references_.push_back(
        {name, OffsetOf(member, sizeof(T), name), &ForgetDestroyed<T>, Counted<T>()});
  }
  // A value computed on demand (the text of a button's first label, the state of an animator):
  // get(const C&) -> InspectValue, set(C&, std::string_view) -> bool.
  template <class C, class Get>
  void Property(std::string name, C* self, Get get) {
    static_assert(std::is_empty_v<Get>, "a property may not capture the instance");
    size_t offset = OffsetOf(self, sizeof(C), name);
    table_.fields_.push_back({std::move(name),
                              [offset, get](Component& c) -> SlotPtr {
                                C* s = At<C>(c, offset);
                                return MakeComputedSlot([s, get] { return get(*s); }, {});
                              },
                              false});
  }
  template <class C, class Get, class Set>
  void Property(std::string name, C* self, Get get, Set set) {
    static_assert(std::is_empty_v<Get> && std::is_empty_v<Set>, "a property may not capture the instance");
    size_t offset = OffsetOf(self, sizeof(C), name);
    table_.fields_.push_back({std::move(name),
                              [offset, get, set](Component& c) -> SlotPtr {
                                C* s = At<C>(c, offset);
                                return MakeComputedSlot(
                                    [s, get] { return get(*s); },
                                    [s, set](std::string_view text) { return set(*s, text); });
                              },
                              false});
  }

  template <class C, class... A>
  void Op(std::string name, C* self, void (C::*fn)(A...)) {
    size_t offset = OffsetOf(self, sizeof(C), name);
    BoundOp op;
    op.name = std::move(name);
    op.arity = sizeof...(A);
    op.call = [offset, fn](Component& c, const std::vector<std::string>& args, std::string& error) {
      return CallWith<C, std::decay_t<A>...>(At<C>(c, offset), fn, args, error,
                                             std::index_sequence_for<A...>{});
    };
    table_.ops_.push_back(std::move(op));
  }
  // An operation with its own argument handling: fn(C&, args, error) -> bool.
  template <class C, class Fn>
  void OpFn(std::string name, C* self, size_t arity, Fn fn) {
    static_assert(std::is_empty_v<Fn>, "an operation may not capture the instance");
    size_t offset = OffsetOf(self, sizeof(C), name);
    table_.ops_.push_back({std::move(name), arity,
                           [offset, fn](Component& c, const std::vector<std::string>& args,
                                        std::string& error) { return fn(*At<C>(c, offset), args, error); }});
  }

 private:
  friend class Bindings;
  Binder(Component& probe, size_t objectSize, Bindings& table)
      : probe_(&probe), objectSize_(objectSize), table_(table) {}

  // Where a member lies in the probe; a member outside it is a fault of the Bind function.
  size_t OffsetOf(const void* member, size_t size, const std::string& name) const;
  template <class T>
  static T* At(Component& self, size_t offset) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(&self) + offset);
  }
  template <class T>
  static constexpr bool MayRefer() {
    if constexpr (std::is_pointer_v<T> || IsRef<T>::value || std::is_same_v<T, EventList>)
      return true;
    else if constexpr (requires(T t) {
                         t.size();
                         t.begin();
                         t[0];
                       } &&
                       !std::is_same_v<T, std::string>)
      return MayRefer<std::remove_cvref_t<decltype(std::declval<T&>()[0])>>();
    else
      return false;
  }

  // Whether every pointer that a member of type T holds is a counted Ref. Templates are never
  // destroyed before their scene, so a Prefab* has nothing to count.
  template <class T>
  static constexpr bool Counted() {
    if constexpr (!MayRefer<T>())
      return true;
    else if constexpr (IsRef<T>::value || std::is_same_v<T, EventList> || std::is_same_v<T, Prefab*>)
      return true;
    else if constexpr (std::is_pointer_v<T>)
      return false;
    else
      return Counted<std::remove_cvref_t<decltype(std::declval<T&>()[0])>>();
  }

  template <class T>
  static const SceneObject* ForgetDestroyed(void* member) {
    T& held = *static_cast<T*>(member);
    if constexpr (std::is_same_v<T, Prefab*>) {
      return nullptr;  // templates live as long as the scene
    } else if constexpr (std::is_same_v<T, EventList>) {
      return ForgetDestroyedTargets(held);
    } else if constexpr (std::is_pointer_v<T> || IsRef<T>::value) {
      if (!Destroyed(held)) return nullptr;
      const SceneObject* gone = ObjectOf(held);
      held = nullptr;
      return gone;
    } else {
      const SceneObject* first = nullptr;
      for (auto& element : held)
        if (const SceneObject* gone = ForgetDestroyed<std::remove_cvref_t<decltype(element)>>(&element))
          first = first ? first : gone;
      return first;
    }
  }
  static const SceneObject* ObjectOf(const SceneObject* object) { return object; }
  static const SceneObject* ObjectOf(const Component* component);
  static const SceneObject* ForgetDestroyedTargets(EventList& events);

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

  Component* probe_;
  size_t objectSize_;
  Bindings& table_;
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
SlotPtr MakeObjectRefSlot(Ref<SceneObject>* p);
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
  } else if constexpr (std::is_same_v<T, SceneObject*> || std::is_same_v<T, Ref<SceneObject>>) {
    return MakeObjectRefSlot(member);
  } else if constexpr (std::is_pointer_v<T> || IsRef<T>::value) {
    using C = std::remove_pointer_t<decltype(&*std::declval<T&>())>;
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
