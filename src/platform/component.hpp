// Component: behaviour attached to a scene object, with the engine's five hooks (load, start, frame
// tick, physics tick, late frame tick) and a Bind function that names its fields and operations.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "platform/binding.hpp"
#include "platform/task.hpp"

namespace hz {

class Engine;
class Scene;
class SceneObject;

class Component {
 public:
  virtual ~Component() = default;
  virtual const char* TypeName() const = 0;
  // A copy for a template's instance; references are remapped by the scene afterwards.
  virtual std::unique_ptr<Component> Clone() const = 0;

  virtual void Awake() {}        // load hook: once, when the scene (or the instance) is made
  virtual void Start() {}        // start hook: once, before the first frame tick
  virtual void Update() {}       // frame tick
  virtual void FixedUpdate() {}  // physics tick
  virtual void LateUpdate() {}   // late frame tick, after every frame tick of the frame
  // Pointer-held hook: after the frame ticks of a frame in which the pointer is held on a collider of
  // this object or of one below it. Costs nothing on the frames (and for the objects) it does not
  // concern, unlike a frame tick that would ask on every frame.
  virtual void PointerHeldOnMe() {}
  virtual void Bind(Binder& binder) {}
  // The bindings of the component's type, built once from Bind (see binding.hpp).
  virtual const Bindings& bindings() const = 0;
  // Structured scene data that is more than fields (animation states, particle bursts); the whole
  // component entry of the scene file. False when the data is malformed.
  virtual bool Configure(const nlohmann::json& entry, std::string& error) { return true; }

  SceneObject* gameObject = nullptr;
  bool enabled = true;

  Engine& engine() const;
  Scene& scene() const;
  // Starts a timed task owned by this component; it ends when the component's object is destroyed.
  TaskHandle StartTask(Task task);

  // Keys of its scene entry that Configure reads (so the loader does not take them for unknown fields).
  virtual bool UsesKey(std::string_view key) const { return false; }

  // Which hooks the type overrides, so the engine calls only those (a frame of the office stays cheap).
  enum Hook : unsigned {
    kAwake = 1,
    kStart = 2,
    kUpdate = 4,
    kFixedUpdate = 8,
    kLateUpdate = 16,
    kPointerHeldOnMe = 32
  };
  virtual unsigned HookMask() const {
    return kAwake | kStart | kUpdate | kFixedUpdate | kLateUpdate | kPointerHeldOnMe;
  }

  // Engine bookkeeping, kept by the scene: whether the load hook and the start hook have run.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 private:
  friend class Scene;
  template <class T>
  friend std::unique_ptr<Component> CloneComponent(const T& original);
  bool awoken_ = false;
  bool started_ = false;
};

template <class Derived>
constexpr unsigned HookMaskOf() {
  unsigned mask = 0;
  if constexpr (!std::is_same_v<decltype(&Derived::Awake), decltype(&Component::Awake)>)
    mask |= Component::kAwake;
  if constexpr (!std::is_same_v<decltype(&Derived::Start), decltype(&Component::Start)>)
    mask |= Component::kStart;
  if constexpr (!std::is_same_v<decltype(&Derived::Update), decltype(&Component::Update)>)
    mask |= Component::kUpdate;
  if constexpr (!std::is_same_v<decltype(&Derived::FixedUpdate), decltype(&Component::FixedUpdate)>)
    mask |= Component::kFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&Derived::LateUpdate), decltype(&Component::LateUpdate)>)
    mask |= Component::kLateUpdate;
  if constexpr (!std::is_same_v<decltype(&Derived::PointerHeldOnMe), decltype(&Component::PointerHeldOnMe)>)
    mask |= Component::kPointerHeldOnMe;
  return mask;
}

// A copy of a component for a template's instance: the same fields, no object yet, no hooks run.
template <class T>
std::unique_ptr<Component> CloneComponent(const T& original) {
  auto copy = std::make_unique<T>(original);
  copy->gameObject = nullptr;
  copy->awoken_ = copy->started_ = false;
  return copy;
}

// Gives a component its type name, its copy, its hook mask and its bindings. Base is Component or a
// shared part of several component types (Graphic, Renderer).
template <class Derived, class Base = Component>
class ComponentOf : public Base {
 public:
  const char* TypeName() const override { return Derived::kTypeName; }
  std::unique_ptr<Component> Clone() const override {
    return CloneComponent(static_cast<const Derived&>(*this));
  }
  unsigned HookMask() const override { return HookMaskOf<Derived>(); }
  const Bindings& bindings() const override {
    // Built from the first instance that is asked; every instance of the type has the same layout.
    static const Bindings table =
        Bindings::Build(const_cast<Derived&>(static_cast<const Derived&>(*this)), sizeof(Derived));
    return table;
  }
};

}  // namespace hz
