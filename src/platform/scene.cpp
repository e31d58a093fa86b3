// Scenes: object storage, hook lists in scene order, templates and destruction.
#include "platform/scene.hpp"

#include <algorithm>
#include <type_traits>
#include <typeinfo>

#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/collider2d.hpp"
#include "platform/engine.hpp"
#include "platform/light2d.hpp"
#include "platform/particle_system.hpp"
#include "platform/rect_transform.hpp"
#include "platform/renderer.hpp"
#include "platform/sound_player.hpp"

namespace hz {

// Keeps the objects of one scene and drives their component hooks frame by frame. storage_ owns
// playing objects and templates alike, while objects_ and roots_ point at the playing ones alone.
// Passes read per-hook component lists, which are rebuilt from objects_ when hooksDirty_ is set
// and otherwise patched as objects come and go. A component moves from awoken to started through
// two waiting queues before the tick passes call it. Destruction is only queued by Destroy;
// ProcessDestroys later unlinks the objects and then frees them, so pointers in the lists stay
// valid during the passes.
Scene::Scene(Engine& engine, int index, std::string name)
    : engine_(engine), index_(index), name_(std::move(name)) {}

Scene::~Scene() {
  // Tasks first: they may refer to the components that are about to go.
  scheduler_.StopAll();
}

SceneObject* Scene::NewObject(std::string name, SceneObject* parent, bool prototype) {
  auto object = std::make_unique<SceneObject>(std::move(name), this, versions_);
  SceneObject* raw = object.get();
  raw->prototype_ = prototype;
  raw->storageIndex_ = storage_.size();
  storage_.push_back(std::move(object));
  if (parent) raw->SetParent(parent);
  return raw;
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
  SceneObject* raw = NewObject(std::move(name), parent, false);
  if (!parent) roots_.push_back(raw);
  raw->sceneOrder_ = nextOrder_++;
  objects_.push_back(raw);
  // Components are adopted after this returns, so the lists cannot be extended here; they are
  // marked stale and the next pass or accessor rebuilds them.
  hooksDirty_ = true;
  ++structureVersion_;
  return raw;
}

SceneObject* Scene::CreatePrototype(std::string name, SceneObject* parent) {
  templateReferrersDirty_ = true;
  return NewObject(std::move(name), parent, true);
}

bool Scene::SetParent(SceneObject* object, SceneObject* parent) {
  if (!object || object->parent_ == parent) return object != nullptr;
  for (const SceneObject* o = parent; o; o = o->parent_)
    if (o == object) return false;  // a loop of parents would have no root
  const bool playing = !object->prototype() && !object->destroyed();
  if (playing && !object->parent_)
    roots_.erase(std::remove(roots_.begin(), roots_.end(), object), roots_.end());
  object->SetParent(parent);
  if (playing && !parent) roots_.push_back(object);
  return true;
}

Prefab* Scene::AddPrefab(std::string name, SceneObject* root) {
  auto prefab = std::make_unique<Prefab>();
  prefab->name = std::move(name);
  prefab->root = root;
  prefabs_.push_back(std::move(prefab));
  return prefabs_.back().get();
}

// With duplicate names the prefab added first wins.
Prefab* Scene::FindPrefab(std::string_view name) const {
  for (const auto& p : prefabs_)
    if (p->name == name) return p.get();
  return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  for (auto* o : objects_)
    if (o->tag == tag && o->ActiveInHierarchy()) return o;
  return nullptr;
}

SceneObject* Scene::FindByPath(std::string_view path) const {
  auto slash = path.find('/');
  auto rootName = path.substr(0, slash);
  for (auto* root : roots_) {
    if (root->name != rootName || root->destroyed()) continue;
    if (slash == std::string_view::npos) return root;
    if (auto* found = root->FindDescendant(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

SceneObject* Scene::FindByNameOrTag(std::string_view name, bool shownOnly) const {
  for (auto* o : objects_) {
    if (o->destroyed() || (shownOnly && !o->ActiveInHierarchy())) continue;
    if (o->name == name || o->tag == name) return o;
  }
  return nullptr;
}

// The typed lists take a component by its exact type, so none of these may have a subclass.
static_assert(std::is_final_v<Animator> && std::is_final_v<Collider2D> && std::is_final_v<SpriteRenderer> &&
              std::is_final_v<WorldText> && std::is_final_v<ParticleSystem> && std::is_final_v<SoundPlayer> &&
              std::is_final_v<Camera> && std::is_final_v<Light2D> && std::is_final_v<Canvas>);

namespace {

enum TypedList : unsigned {
  kAnimatorList = 1,
  kColliderList = 2,
  kRendererList = 4,
  kTextOrParticleList = 8,
  kSoundPlayerList = 16,
  kCameraList = 32,
  kLightList = 64,
  kCanvasList = 128,
};

// The typed lists of a type, by the exact type, which a failing dynamic_cast would cost far more to
// find: the types are final.
unsigned TypedListsOfType(const std::type_info& type) {
  unsigned lists = 0;
  if (type == typeid(Animator)) lists |= kAnimatorList;
  if (type == typeid(Collider2D)) lists |= kColliderList;
  if (type == typeid(SpriteRenderer) || type == typeid(WorldText) || type == typeid(ParticleSystem))
    lists |= kRendererList;
  if (type == typeid(WorldText) || type == typeid(ParticleSystem)) lists |= kTextOrParticleList;
  if (type == typeid(SoundPlayer)) lists |= kSoundPlayerList;
  if (type == typeid(Camera)) lists |= kCameraList;
  if (type == typeid(Light2D)) lists |= kLightList;
  if (type == typeid(Canvas)) lists |= kCanvasList;
  return lists;
}

}  // namespace

// Each type is compared with the typed lists' types once; a copy of a template (a tap's coins and text)
// then costs one look-up by the address of its type's description, not a comparison of type names for
// every list. Two descriptions of one type (from two libraries) are two entries with the same answer.
unsigned Scene::TypedListsOf(const Component& component) const {
  const std::type_info& type = typeid(component);
  auto [entry, fresh] = typedLists_.try_emplace(&type, 0u);
  if (fresh) entry->second = TypedListsOfType(type);
  return entry->second;
}

void Scene::AddHooksOf(size_t firstObject) const {
  for (size_t i = firstObject; i < objects_.size(); ++i) {
    for (const auto& c : objects_[i]->components()) {
      unsigned mask = c->HookMask();
      if (mask & Component::kUpdate) hooks_.update.push_back(c.get());
      if (mask & Component::kFixedUpdate) hooks_.fixedUpdate.push_back(c.get());
      if (mask & Component::kLateUpdate) hooks_.lateUpdate.push_back(c.get());
      if (mask & Component::kPointerHeldOnMe) hooks_.held.push_back(c.get());
      if (const Bindings& bindings = BindingsOf(*c); !bindings.references().empty()) {
        hooks_.referrers.push_back(c.get());
        if (!bindings.referencesCounted()) hooks_.uncountedReferrers.push_back(c.get());
      }
      const unsigned lists = TypedListsOf(*c);
      if (lists & kAnimatorList) {
        hooks_.animators.push_back(c.get());
        static_cast<Animator*>(c.get())->inAnimationList = true;
      }
      if (lists & kColliderList) {
        hooks_.colliders.push_back(c.get());
        if (!colliderIndexDirty_) colliderIndex_.Add(static_cast<Collider2D*>(c.get()), OrderOf(c.get()));
      }
      if (lists & kRendererList) hooks_.renderers.push_back(c.get());
      if (lists & kTextOrParticleList) hooks_.textsAndParticles.push_back(c.get());
      if (lists & kSoundPlayerList) hooks_.soundPlayers.push_back(c.get());
      if (lists & kCameraList) hooks_.cameras.push_back(c.get());
      if (lists & kLightList) hooks_.lights.push_back(c.get());
      if (lists & kCanvasList) hooks_.canvases.push_back(c.get());
    }
  }
}

// A component's place in the scene's order: its object's, then its own on the object.
std::uint64_t Scene::OrderOf(const Component* component) const {
  const SceneObject* o = component->gameObject;
  std::uint64_t index = 0;
  for (const auto& c : o->components()) {
    if (c.get() == component) break;
    ++index;
  }
  return o->sceneOrder_ << 16 | index;
}

void Scene::RebuildHooks() const {
  hooks_ = {};
  drawChanges_.TouchAll();  // the renderers of the objects may have changed in any way
  colliderIndexDirty_ = true;
  AddHooksOf(0);
  hooksDirty_ = false;
}

// New objects go to the end of the scene order, so their hooks go to the end of the lists, as a
// rebuild would put them; a frame that instantiates a floating text need not walk the whole scene.
void Scene::ObjectsAdded(size_t firstObject) {
  ++structureVersion_;
  for (size_t i = firstObject; i < objects_.size(); ++i) drawChanges_.Touch(*objects_[i]);
  if (!hooksDirty_) AddHooksOf(firstObject);
}

namespace {

// Takes the destroyed entries out of a list kept in scene order, looking only from the first entry at
// or after the oldest object destroyed: what goes is mostly the newest (a tap's coins and texts), so a
// frame pays for the end of the list, not for the eggs that lie before it.
template <class T, class OrderOf, class ObjectOf>
void RemoveDestroyedFrom(std::vector<T>& list, std::uint64_t oldest, OrderOf orderOf, ObjectOf objectOf) {
  auto from = std::lower_bound(list.begin(), list.end(), oldest,
                               [&](const T& entry, std::uint64_t order) { return orderOf(entry) < order; });
  list.erase(std::remove_if(from, list.end(), [&](const T& entry) { return objectOf(entry)->destroyed(); }),
             list.end());
}

}  // namespace

// One pass over the end of each list for a whole batch of destroyed objects.
void Scene::ObjectsRemoved(std::uint64_t oldest) {
  ++structureVersion_;
  if (hooksDirty_) return;
  for (auto* list :
       {&hooks_.update, &hooks_.fixedUpdate, &hooks_.lateUpdate, &hooks_.animators, &hooks_.colliders,
        &hooks_.held, &hooks_.renderers, &hooks_.textsAndParticles, &hooks_.soundPlayers, &hooks_.cameras,
        &hooks_.lights, &hooks_.canvases, &hooks_.referrers, &hooks_.uncountedReferrers})
    RemoveDestroyedFrom(
        *list, oldest, [](const Component* c) { return c->gameObject->sceneOrder_; },
        [](const Component* c) { return c->gameObject; });
}

void Scene::Register(SceneObject* object) {
  for (const auto& c : object->components()) {
    unsigned mask = c->HookMask();
    if (mask & Component::kAwake)
      notAwoken_.push_back(c.get());
    else
      c->awoken_ = true;
    if (mask & Component::kStart)
      notStarted_.push_back(c.get());
    else
      c->started_ = true;
  }
  for (auto* child : object->children()) Register(child);
}

void Scene::AwakeAll() {
  for (auto* o : objects_) {
    for (const auto& c : o->components()) {
      unsigned mask = c->HookMask();
      if (!(mask & Component::kAwake)) c->awoken_ = true;
      if (!(mask & Component::kStart)) c->started_ = true;
    }
  }
  notAwoken_.clear();
  notStarted_.clear();
  for (auto* o : objects_)
    for (const auto& c : o->components()) {
      if (!c->awoken()) notAwoken_.push_back(c.get());
      if (!c->started()) notStarted_.push_back(c.get());
    }
  // Awake may instantiate; walk by index over what existed when it began.
  std::vector<Component*> pending;
  pending.swap(notAwoken_);
  for (auto* c : pending) {
    if (c->awoken()) continue;
    if (!c->gameObject->ActiveInHierarchy()) {
      notAwoken_.push_back(c);
      continue;
    }
    c->awoken_ = true;
    c->Awake();
  }
}

void Scene::StartPending() {
  // Every frame looks at the components still waiting (those on hidden objects), through a list kept
  // from frame to frame: the waiting ones go back into the other list, which keeps its room.
  std::vector<Component*>& pending = pendingScratch_;
  // Objects shown since the last frame get their load hooks first.
  if (!notAwoken_.empty()) {
    pending.clear();
    pending.swap(notAwoken_);
    for (auto* c : pending) {
      if (c->gameObject->destroyed()) continue;
      if (!c->gameObject->ActiveInHierarchy()) {
        notAwoken_.push_back(c);
        continue;
      }
      c->awoken_ = true;
      c->Awake();
    }
  }
  if (notStarted_.empty()) return;
  pending.clear();
  pending.swap(notStarted_);
  for (auto* c : pending) {
    if (c->gameObject->destroyed()) continue;
    if (!c->awoken() || !c->enabled || !c->gameObject->ActiveInHierarchy()) {
      notStarted_.push_back(c);
      continue;
    }
    c->started_ = true;
    c->Start();
  }
}

// Runs a hook over the scene's own list, by index: a hook may add objects, whose components go to the
// end of the list (which may move in memory), and only those that existed when the pass began take
// part. Nothing leaves a list before the end of the frame, so no copy of it is needed.
template <class F>
static void RunHook(const std::vector<Component*>& list, F&& hook) {
  const size_t count = list.size();
  for (size_t i = 0; i < count && i < list.size(); ++i) {
    Component* c = list[i];
    if (!c->started() || !c->enabled || c->gameObject->destroyed() || !c->gameObject->ActiveInHierarchy())
      continue;
    hook(c);
  }
}

void Scene::FixedUpdateAll() {
  if (hooksDirty_) RebuildHooks();
  RunHook(hooks_.fixedUpdate, [](Component* c) { c->FixedUpdate(); });
}

void Scene::UpdateAll() {
  if (hooksDirty_) RebuildHooks();
  RunHook(hooks_.update, [](Component* c) { c->Update(); });
  // The search for the collider under the pointer is skipped when no component listens or no
  // button is held.
  if (!hooks_.held.empty() && engine_.input.GetMouseButton()) PointerHeldHooks();
}

void Scene::PointerHeldHooks() {
  Collider2D* under = engine_.ColliderUnderPointer();
  if (!under) return;
  // The object of the collider and its parents, outermost first, as they stand in the scene's order.
  std::vector<Component*> called;
  for (SceneObject* o = under->gameObject; o; o = o->parent())
    for (auto it = o->components().rbegin(); it != o->components().rend(); ++it)
      if ((*it)->HookMask() & Component::kPointerHeldOnMe) called.push_back(it->get());
  for (auto it = called.rbegin(); it != called.rend(); ++it) {
    Component* c = *it;
    if (!c->started() || !c->enabled || c->gameObject->destroyed() || !c->gameObject->ActiveInHierarchy())
      continue;
    c->PointerHeldOnMe();
  }
}

void Scene::LateUpdateAll() {
  if (hooksDirty_) RebuildHooks();
  RunHook(hooks_.lateUpdate, [](Component* c) { c->LateUpdate(); });
}

void Scene::AdvanceAnimations(float deltaTime) {
  if (hooksDirty_) RebuildHooks();
  auto& list = hooks_.animators;
  // While set, WakeAnimator queues animators instead of inserting them, as an insertion would
  // shift the entries this loop is reading and compacting.
  advancing_ = true;
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    auto* animator = static_cast<Animator*>(list[i]);
    if (animator->enabled && animator->gameObject->ActiveInHierarchy()) animator->Advance(deltaTime);
    // A clip that has ended without a next state leaves the animator still: it waits off the list
    // (a laid egg's pop-up, played once, would otherwise be visited on every frame for good).
    if (!animator->playing()) {
      animator->inAnimationList = false;
      continue;
    }
    // Compacts in place, keeping the order: if B stops in [A, B, C], C moves to index 1 and the
    // list shrinks to two. A disabled or hidden animator that is still playing is not advanced but
    // keeps its place.
    list[kept++] = animator;
  }
  list.resize(kept);
  advancing_ = false;
  std::vector<Animator*> woken;
  woken.swap(wokenWhileAdvancing_);
  for (auto* animator : woken) InsertAnimator(animator);
}

void Scene::WakeAnimator(Animator* animator) {
  SceneObject* o = animator->gameObject;
  if (animator->inAnimationList || hooksDirty_ || !o || o->prototype() || o->destroyed()) return;
  if (advancing_) {
    wokenWhileAdvancing_.push_back(animator);
    return;
  }
  InsertAnimator(animator);
}

// Back into its place in the scene's order, so animators that touch the same object apply in the same
// order as before they rested.
void Scene::InsertAnimator(Animator* animator) {
  if (animator->inAnimationList || animator->gameObject->destroyed()) return;
  const SceneObject* o = animator->gameObject;
  auto indexOn = [](const Component* c) {
    const auto& parts = c->gameObject->components();
    for (size_t i = 0; i < parts.size(); ++i)
      if (parts[i].get() == c) return i;
    return parts.size();
  };
  const size_t myIndex = indexOn(animator);
  auto& list = hooks_.animators;
  auto at = std::lower_bound(list.begin(), list.end(), animator, [&](const Component* a, const Component*) {
    const SceneObject* ao = a->gameObject;
    return ao->sceneOrder_ < o->sceneOrder_ || (ao == o && indexOn(a) < myIndex);
  });
  list.insert(at, animator);
  animator->inAnimationList = true;
}

// Returns the live list, not a copy, so later additions and removals change what the caller sees.
const std::vector<Component*>& Scene::worldRenderers() const {
  if (hooksDirty_) RebuildHooks();
  return hooks_.renderers;
}

const std::vector<Component*>& Scene::textsAndParticles() const {
  if (hooksDirty_) RebuildHooks();
  return hooks_.textsAndParticles;
}

const std::vector<Component*>& Scene::soundPlayers() const {
  if (hooksDirty_) RebuildHooks();
  return hooks_.soundPlayers;
}

const std::vector<Component*>& Scene::lights() const {
  if (hooksDirty_) RebuildHooks();
  return hooks_.lights;
}

const std::vector<Component*>& Scene::canvases() const {
  if (hooksDirty_) RebuildHooks();
  return hooks_.canvases;
}

int Scene::SortingLayerIndex(std::string_view layer) const {
  int fallback = 0;
  for (size_t i = 0; i < sortingLayers_.size(); ++i) {
    if (sortingLayers_[i] == layer) return static_cast<int>(i);
    if (sortingLayers_[i] == "Default") fallback = static_cast<int>(i);
  }
  return fallback;
}

Camera* Scene::MainCamera() const {
  if (hooksDirty_) RebuildHooks();
  // An object's camera is its first one; the main camera is the shown one tagged so, else the first
  // shown camera in scene order.
  Camera* first = nullptr;
  const SceneObject* previous = nullptr;
  for (auto* c : hooks_.cameras) {
    SceneObject* o = c->gameObject;
    // Cameras of one object stand next to each other in the list, so comparing with the previous
    // object is enough to pass over all but its first.
    if (o == previous) continue;
    previous = o;
    if (!o->ActiveInHierarchy()) continue;
    if (o->tag == "MainCamera") return static_cast<Camera*>(c);
    if (!first) first = static_cast<Camera*>(c);
  }
  return first;
}

Collider2D* Scene::OverlapPoint(Vec2 world) const {
  if (hooksDirty_) RebuildHooks();
  if (colliderIndexDirty_) {
    std::vector<ColliderIndex::Ordered> ordered;
    ordered.reserve(hooks_.colliders.size());
    for (auto* c : hooks_.colliders) ordered.push_back({static_cast<Collider2D*>(c), OrderOf(c)});
    colliderIndex_.Rebuild(ordered);
    colliderIndexDirty_ = false;
  }
  return colliderIndex_.Query(world);
}

void Scene::MarkForDrawing(SceneObject* object) {
  if (!object->prototype() && !object->destroyed()) drawChanges_.Touch(*object);
}

void Scene::ObjectMoved(SceneObject* object) {
  drawChanges_.TouchTree(*object);
  // Colliders below a parent are tested one by one at every query; only the others have a place.
  if (!colliderIndexDirty_ && !object->parent()) colliderIndex_.Moved(*object);
}

void Scene::ObjectReparented(SceneObject* object) {
  drawChanges_.TouchTree(*object);
  if (!colliderIndexDirty_) colliderIndex_.Moved(*object);
}

SceneObject* Scene::CloneTree(const SceneObject& source, SceneObject* parent,
                              std::vector<std::pair<const SceneObject*, SceneObject*>>& map) {
  SceneObject* copy = NewObject(source.name, parent, false);
  if (!parent) roots_.push_back(copy);
  copy->sceneOrder_ = nextOrder_++;
  objects_.push_back(copy);
  copy->tag = source.tag;
  copy->localPosition_ = source.localPosition;
  copy->localScale_ = source.localScale;
  copy->rotationZ_ = source.rotationZ;
  copy->SetActive(source.activeSelf());
  copy->components_.reserve(source.components().size());
  for (const auto& c : source.components()) copy->AttachComponent(c->Clone());
  map.emplace_back(&source, copy);
  for (auto* child : source.children()) CloneTree(*child, copy, map);
  return copy;
}

namespace {

SceneObject* Mapped(const std::vector<std::pair<const SceneObject*, SceneObject*>>& map,
                    const SceneObject* o) {
  for (const auto& [from, to] : map)
    if (from == o) return to;
  return nullptr;
}

// Points references into the template at the matching copies and reports whether it changed any. A
// reference to an object outside the template has no entry in the map and is left as it is.
bool RemapSlot(Slot& slot, const std::vector<std::pair<const SceneObject*, SceneObject*>>& map) {
  bool moved = false;
  if (slot.kind() == Slot::Kind::Ref) {
    if (SceneObject* target = slot.RefObject())
      if (SceneObject* to = Mapped(map, target)) moved = slot.SetRef(to);
  } else if (slot.kind() == Slot::Kind::List) {
    // The recursive call stands before "|| moved" so that short-circuiting cannot skip the
    // elements after the first one moved.
    for (size_t i = 0; i < slot.Size(); ++i)
      if (auto element = slot.At(i)) moved = RemapSlot(*element, map) || moved;
  } else if (slot.kind() == Slot::Kind::Event) {
    slot.RemapTargets([&](SceneObject* o) {
      SceneObject* to = Mapped(map, o);
      moved = moved || to;
      return to;
    });
  }
  return moved;
}

}  // namespace

bool Scene::RemapReferences(const std::vector<std::pair<const SceneObject*, SceneObject*>>& map) {
  bool moved = false;
  for (const auto& [from, to] : map) {
    for (const auto& c : to->components())
      for (const BoundField& field : BindingsOf(*c).fields())
        if (field.mayRefer) moved = RemapSlot(*field.slot(*c), map) || moved;
  }
  return moved;
}

SceneObject* Scene::Instantiate(Prefab& prefab, Vec3 position, float rotationZ, SceneObject* parent) {
  if (!prefab.root) return nullptr;
  std::vector<std::pair<const SceneObject*, SceneObject*>> map;
  const size_t firstNew = objects_.size();
  SceneObject* root = CloneTree(*prefab.root, parent, map);
  root->localPosition_ = position;
  if (parent) root->SetWorldPosition(position);
  root->rotationZ_ = rotationZ;
  if (prefab.needsRemap != 0) prefab.needsRemap = RemapReferences(map) ? 1 : 0;
  ObjectsAdded(firstNew);
  Register(root);
  // Load hooks of the copy run at once, as a template's instance expects.
  std::vector<Component*> pending;
  pending.swap(notAwoken_);
  for (auto* c : pending) {
    if (c->awoken()) continue;
    if (c->gameObject->ActiveInHierarchy() && !c->gameObject->destroyed()) {
      c->awoken_ = true;
      c->Awake();
    } else {
      notAwoken_.push_back(c);
    }
  }
  return root;
}

void Scene::Destroy(SceneObject* object, float delaySeconds) {
  if (!object || object->destroyed()) return;
  if (delaySeconds <= 0) {
    destroyAtFrameEnd_.push_back(object);
  } else {
    destroyLater_.emplace_back(engine_.time.time + static_cast<double>(delaySeconds), object);
  }
}

// Marks the object and everything below it destroyed and ends their tasks' hold on the interface;
// the lists let go of them afterwards, all in one pass (RemoveMarked).
void Scene::MarkDestroyed(SceneObject* object, std::vector<SceneObject*>& marked) {
  if (object->destroyed()) return;
  object->destroyed_ = true;
  marked.push_back(object);
  engine_.ui.Forget(object);
  for (auto* child : object->children()) MarkDestroyed(child, marked);
}

void Scene::RemoveMarked(const std::vector<SceneObject*>& marked) {
  scheduler_.StopOwnedByDestroyed();
  bool rootGone = false;
  std::uint64_t oldest = ~0ull;
  std::vector<SceneObject*> parents;  // kept objects that lose children
  for (auto* o : marked) {
    oldest = std::min(oldest, o->sceneOrder_);
    SceneObject* parent = o->parent_;
    if (!parent) {
      rootGone = true;
    } else if (!parent->destroyed() && (parents.empty() || parents.back() != parent)) {
      parents.push_back(parent);
    }
  }
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  auto destroyed = [](const SceneObject* o) { return o->destroyed(); };
  for (auto* parent : parents)
    parent->children_.erase(std::remove_if(parent->children_.begin(), parent->children_.end(), destroyed),
                            parent->children_.end());
  for (auto* o : marked) {
    o->parent_ = nullptr;
    o->children_.clear();
  }
  // As SetParent would have said, when a kept object lost children (what else stays is shown as it was).
  if (!parents.empty()) {
    ++versions_.hierarchy;
    ++versions_.parent;
  }
  auto order = [](const SceneObject* o) { return o->sceneOrder_; };
  auto itself = [](const SceneObject* o) { return o; };
  if (rootGone) RemoveDestroyedFrom(roots_, oldest, order, itself);
  RemoveDestroyedFrom(objects_, oldest, order, itself);
  if (!colliderIndexDirty_) colliderIndex_.RemoveDestroyed(marked);
  drawChanges_.Forget(marked);
  ObjectsRemoved(oldest);
}

void Scene::ProcessDestroys(double scaledTime) {
  std::vector<SceneObject*> now;
  now.swap(destroyAtFrameEnd_);
  if (!destroyLater_.empty()) {
    size_t kept = 0;
    for (auto& entry : destroyLater_) {
      if (entry.second->destroyed()) continue;
      if (scaledTime >= entry.first - 1e-6)
        now.push_back(entry.second);
      else
        destroyLater_[kept++] = entry;
    }
    destroyLater_.resize(kept);
  }
  if (now.empty()) return;
  std::vector<SceneObject*> marked;
  for (auto* o : now) MarkDestroyed(o, marked);
  if (marked.empty()) return;
  RemoveMarked(marked);
  ForgetDestroyedReferences(marked);
  // Forget destroyed objects everywhere before their memory goes.
  auto gone = [](const auto& entry) { return entry.second->destroyed(); };
  destroyLater_.erase(std::remove_if(destroyLater_.begin(), destroyLater_.end(), gone), destroyLater_.end());
  auto componentGone = [](Component* c) { return c->gameObject->destroyed(); };
  notAwoken_.erase(std::remove_if(notAwoken_.begin(), notAwoken_.end(), componentGone), notAwoken_.end());
  notStarted_.erase(std::remove_if(notStarted_.begin(), notStarted_.end(), componentGone), notStarted_.end());
  // Each by its own place in the storage, the last one moving into it.
  for (auto* o : marked) {
    const size_t i = o->storageIndex_;
    if (i != storage_.size() - 1) {
      storage_[i] = std::move(storage_.back());
      storage_[i]->storageIndex_ = i;
    }
    storage_.pop_back();
  }
}

// Before their memory goes, every reference to the destroyed objects or to their components becomes
// empty: those that the scene's components hold, and those of templates, whose copies would inherit
// them. A component then meets an empty reference and skips the work that needs it; nothing reads a
// freed object. Counted references (Ref) are looked at only when their counts say that one of them
// holds a destroyed object or component, so a batch no one refers to costs what the batch holds, not
// what the scene holds; plain pointers are looked at every time.
void Scene::ForgetDestroyedReferences(const std::vector<SceneObject*>& marked) {
  if (hooksDirty_) RebuildHooks();
  if (templateReferrersDirty_) {
    templateReferrers_.clear();
    templateUncountedReferrers_.clear();
    for (const auto& o : storage_)
      if (o->prototype())
        for (const auto& c : o->components())
          if (const Bindings& bindings = BindingsOf(*c); !bindings.references().empty()) {
            templateReferrers_.push_back(c.get());
            if (!bindings.referencesCounted()) templateUncountedReferrers_.push_back(c.get());
          }
    templateReferrersDirty_ = false;
  }
  const bool held = CountedReferenceTo(marked);
  for (auto* c : held ? hooks_.referrers : hooks_.uncountedReferrers) ForgetDestroyedIn(*c);
  for (auto* c : held ? templateReferrers_ : templateUncountedReferrers_) ForgetDestroyedIn(*c);
}

// A Ref holds an object, or a component by its own type's address, which is the most derived one or the
// Component base (the same address unless a type derives from more than one class).
bool Scene::CountedReferenceTo(const std::vector<SceneObject*>& marked) {
  for (const SceneObject* o : marked) {
    if (ReferenceCounts::Held(o)) return true;
    for (const auto& c : o->components()) {
      const void* whole = dynamic_cast<const void*>(c.get());
      if (ReferenceCounts::Held(c.get()) || (whole != c.get() && ReferenceCounts::Held(whole))) return true;
    }
  }
  return false;
}

void Scene::ForgetDestroyedIn(Component& holder) {
  for (const HeldReference& reference : BindingsOf(holder).references()) {
    const SceneObject* gone = reference.forget(reinterpret_cast<char*>(&holder) + reference.offset);
    if (!gone) continue;
    // Said once, when it happens: the scene data (or the game) let a reference outlive its object.
    std::string owner = holder.gameObject->name;
    for (const SceneObject* o = holder.gameObject->parent(); o; o = o->parent())
      owner = o->name + "/" + owner;
    engine_.log.Warning(std::string(holder.TypeName()) + "." + reference.name + " on " + owner + ": " +
                        gone->name + " was destroyed, the reference is now empty");
  }
}

}  // namespace hz
