// A scene object: name, tag, shown flag, transform, parent and children, and its components.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/vec.hpp"

namespace hz {

class Scene;
class RectTransform;
class CanvasGroup;
class Graphic;
class Canvas;

// The widget parts of an object, found once: the widget system walks every widget several times a
// frame, and looking the parts up by type each time would cost more than all the game's logic.
struct WidgetParts {
  enum class Input : unsigned char { None, Button, InputField, Slider, Dropdown };
  enum class Drawn : unsigned char { Image, Label, Slider };
  bool ready = false;
  RectTransform* rect = nullptr;
  CanvasGroup* group = nullptr;
  Canvas* canvas = nullptr;
  std::vector<Graphic*> graphics;  // Labels and Images: what catches pointer hits
  // What draws, in component order.
  std::vector<std::pair<Drawn, Component*>> drawn;
  // The object's first input widget, which takes its presses.
  Component* input = nullptr;
  Input inputKind = Input::None;
};

// A 2D affine map with a depth: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
  Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
  Affine Then(const Affine& child) const;  // this ∘ child
  Affine Inverse() const;
};

// How often the objects of one scene were shown, hidden or given another parent, so an answer kept by
// an object (or by the widget system, or an animation track) knows when it is old. Each scene counts its
// own: two scenes, or two engines, never make each other's answers old or keep an old one.
struct HierarchyVersions {
  std::uint64_t hierarchy = 1;  // rises whenever an object is shown, hidden or moved to another parent
  std::uint64_t parent = 1;     // rises whenever an object is moved to another parent
};

class SceneObject {
 public:
  SceneObject(std::string name, Scene* scene, HierarchyVersions& versions)
      : name(std::move(name)), scene_(scene), versions_(&versions) {}

  std::string name;
  std::string tag;
  // The local transform, read as fields and changed through the setters, so the scene learns what
  // moved: its index of colliders follows a moved collider, and what did not move costs nothing.
  const Vec3& localPosition = localPosition_;
  const Vec3& localScale = localScale_;
  const float& rotationZ = rotationZ_;  // degrees
  void SetLocalPosition(Vec3 position);
  void SetLocalScale(Vec3 scale);
  void SetRotationZ(float degrees);
  // Rises whenever this object's own transform changes.
  std::uint64_t transformVersion() const { return transformVersion_; }

  bool activeSelf() const { return activeSelf_; }
  // Shown itself and all its parents, and not destroyed. Every frame asks this of every object many
  // times, so the answer is kept until any object anywhere is shown, hidden or moved to a new parent.
  bool ActiveInHierarchy() const {
    if (activeVersion_ != versions_->hierarchy) RefreshActive();
    return activeChain_ && !destroyed_;
  }
  void SetActive(bool active);
  // Rises whenever any object of its scene is shown, hidden or moved to another parent.
  std::uint64_t HierarchyVersion() const { return versions_->hierarchy; }
  // Rises whenever any object of its scene is moved to another parent.
  std::uint64_t ParentVersion() const { return versions_->parent; }

  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  SceneObject* FindChild(std::string_view name) const;  // a direct child by name
  SceneObject* FindDescendant(std::string_view path);   // "A/B/C" below this object

  Affine LocalToWorld() const;
  // Cosine and sine of rotationZ, worked out again only when the angle changes.
  void Turn(float& cs, float& sn) const;
  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 world);

  template <class T>
  T* AddComponent(std::unique_ptr<T> component) {
    T* raw = component.get();
    AdoptComponent(std::move(component));
    return raw;
  }
  // The component joins the object and the scene's lists (drawn from the next frame if it draws).
  void AdoptComponent(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // The component on this object or its nearest ancestor that has one.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  // The first component of the type on this object or below, depth first.
  template <class T>
  T* GetComponentInChildren(bool includeHidden = true) const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : children_) {
      if (!includeHidden && !child->activeSelf()) continue;
      if (auto* t = child->GetComponentInChildren<T>(includeHidden)) return t;
    }
    return nullptr;
  }

  Scene* scene() const { return scene_; }
  // The object's place in its scene's order: rises with every object the scene makes.
  std::uint64_t sceneOrder() const { return sceneOrder_; }
  // Found for widgets only: an object that is none (a lying egg) keeps no room for them.
  WidgetParts& widgetParts() const {
    if (!widgetParts_) widgetParts_ = std::make_unique<WidgetParts>();
    return *widgetParts_;
  }
  bool keepsWidgetParts() const { return widgetParts_ != nullptr; }
  // Engine bookkeeping, kept by the scene: marked for freeing at the end of this frame; part of a
  // template, not of the playing scene.
  bool destroyed() const { return destroyed_; }
  bool prototype() const { return prototype_; }

 private:
  friend class Scene;
  friend class DrawChangeLog;
  // Through Scene::SetParent, which keeps the scene's roots; keeps the local transform.
  void SetParent(SceneObject* parent);
  // Without a word to the scene: for a copy being made, whose components the scene lists itself.
  void AttachComponent(std::unique_ptr<Component> component);
  Scene* scene_;
  Vec3 localPosition_;
  Vec3 localScale_{1, 1, 1};
  float rotationZ_ = 0;
  std::uint64_t transformVersion_ = 0;
  void Moved();
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  void RefreshActive() const;

  size_t storageIndex_ = 0;
  std::uint64_t sceneOrder_ = 0;  // rises with the place in the scene's order
  mutable std::unique_ptr<WidgetParts> widgetParts_;
  HierarchyVersions* versions_;              // its scene's
  mutable std::uint64_t activeVersion_ = 0;  // the scene's hierarchy version when activeChain_ was found
  mutable bool activeChain_ = true;          // shown itself and every parent
  // The flags beside it, where they take no room of their own (10,000 lying eggs are objects).
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool prototype_ : 1 = false;
  bool drawTouched_ : 1 = false;      // in its scene's log of changes for the draw list
  bool drawTreeTouched_ : 1 = false;  // and everything below it
  mutable float turnAngle_ = 0, turnCos_ = 1, turnSin_ = 0;
};

// A template (prefab): a prototype object tree that the scene copies on demand.
class Prefab {
 public:
  std::string name;
  SceneObject* root = nullptr;  // owned by the scene's template store
  // Whether copies refer to their own parts and need their references moved; learnt from the first
  // copy, so templates without such references copy at the cost of their components alone.
  int needsRemap = -1;
};

}  // namespace hz
