// A scene owns its objects, its templates and its timed tasks; it runs the hooks of its components in
// scene order, instantiates templates and destroys objects at the end of the frame or after a delay.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/collider_index.hpp"
#include "platform/draw_changes.hpp"
#include "platform/scene_object.hpp"
#include "platform/task.hpp"

namespace hz {

class Engine;
class Camera;
class Collider2D;
class Animator;

class Scene {
 public:
  Scene(Engine& engine, int index, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }
  int index() const { return index_; }
  const std::string& name() const { return name_; }
  Scheduler& scheduler() { return scheduler_; }

  // Building.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  SceneObject* CreatePrototype(std::string name, SceneObject* parent = nullptr);
  Prefab* AddPrefab(std::string name, SceneObject* root);
  Prefab* FindPrefab(std::string_view name) const;

  // Finding. Tags and names look at objects shown in the scene, as the game's lookups do.
  SceneObject* FindWithTag(std::string_view tag) const;
  SceneObject* FindByPath(std::string_view path) const;  // "Root/Child/Grandchild"
  SceneObject* FindByNameOrTag(std::string_view name, bool shownOnly) const;
  const std::vector<SceneObject*>& objects() const { return objects_; }
  const std::vector<SceneObject*>& roots() const { return roots_; }

  // A copy of the template's objects at a world position, turned about z; its load hooks run at once
  // and its start hooks before its first frame tick.
  SceneObject* Instantiate(Prefab& prefab, Vec3 position, float rotationZ, SceneObject* parent = nullptr);
  // Moves an object below another (nullptr: to the scene's roots), keeping its local transform; false
  // (and nothing moved) when the new parent is the object itself or lies below it.
  bool SetParent(SceneObject* object, SceneObject* parent);
  // Destroys the object (and its children) at the end of this frame, or that many seconds of scaled
  // game time later.
  void Destroy(SceneObject* object, float delaySeconds = 0);

  // The frame, in the engine's order.
  void AwakeAll();
  void StartPending();
  void FixedUpdateAll();
  // Frame ticks, then the pointer-held hooks of the object under a held pointer.
  void UpdateAll();
  // Advances the animators that play; one that has stopped leaves the list until it plays again.
  void AdvanceAnimations(float deltaTime);
  // An animator that starts to play again (Animator::Play calls it).
  void WakeAnimator(Animator* animator);
  void LateUpdateAll();
  void ProcessDestroys(double scaledTime);

  // Typed lists in scene order, kept up to date like the hook lists, so the draw list and the sound
  // list read them instead of asking every component of every object for its type.
  const std::vector<Component*>& worldRenderers() const;  // SpriteRenderer, WorldText, ParticleSystem
  // The world texts and particle systems among them: placed anew on every frame (their letters and
  // particles change without setters), while a sprite is placed again only when it changed.
  const std::vector<Component*>& textsAndParticles() const;
  const std::vector<Component*>& soundPlayers() const;  // SoundPlayer
  const std::vector<Component*>& lights() const;        // Light2D
  const std::vector<Component*>& canvases() const;      // Canvas

  // The world's sorting layers, back to front, as the scene data names them ("sortingLayers"); a
  // renderer on a layer the scene does not name draws with "Default".
  void SetSortingLayers(std::vector<std::string> layers) {
    sortingLayers_ = std::move(layers);
    drawChanges_.TouchAll();
  }
  const std::vector<std::string>& sortingLayers() const { return sortingLayers_; }
  int SortingLayerIndex(std::string_view layer) const;

  Camera* MainCamera() const;
  // The collider under a world point, topmost (last in scene order) first.
  Collider2D* OverlapPoint(Vec2 world) const;
  size_t ObjectCount() const { return objects_.size(); }
  // An object's own transform changed, or it moved to another parent (SceneObject tells).
  void ObjectMoved(SceneObject* object);
  void ObjectReparented(SceneObject* object);
  // The object's sprites are to be placed again in the next draw list (a renderer's setter tells).
  void MarkForDrawing(SceneObject* object);
  // Every sprite is placed anew in the next draw list: its fields were written from outside the setters
  // (a script, an inspector).
  void RedrawAll() { drawChanges_.TouchAll(); }
  // A component was given to an object already in the scene: its lists by type are made again.
  void ComponentAdded() {
    hooksDirty_ = true;
    ++structureVersion_;
  }
  // What changed for the draw list since its reader last asked (see DrawChangeLog::Take).
  bool TakeDrawChanges(std::uint64_t& reader, DrawChangeLog::Changes& into) const {
    return drawChanges_.Take(reader, into);
  }
  // Counts additions and removals of objects, so a cached answer about the scene knows when it is old.
  std::uint64_t structureVersion() const { return structureVersion_; }
  // Counts shows, hides and new parents of the scene's objects (see HierarchyVersions).
  const HierarchyVersions& versions() const { return versions_; }

 private:
  struct HookLists {
    std::vector<Component*> awake, start, update, fixedUpdate, lateUpdate, animators, colliders, held;
    std::vector<Component*> renderers, textsAndParticles, soundPlayers, cameras, lights, canvases;
    std::vector<Component*> referrers;           // components of a type that holds references
    std::vector<Component*> uncountedReferrers;  // those of them that hold a plain pointer
  };
  SceneObject* NewObject(std::string name, SceneObject* parent, bool prototype);
  SceneObject* CloneTree(const SceneObject& source, SceneObject* parent,
                         std::vector<std::pair<const SceneObject*, SceneObject*>>& map);
  bool RemapReferences(const std::vector<std::pair<const SceneObject*, SceneObject*>>& map);
  void Register(SceneObject* object);
  // The typed lists (below) that a component of its exact type joins, as bits (scene.cpp).
  unsigned TypedListsOf(const Component& component) const;
  void RebuildHooks() const;
  void AddHooksOf(size_t firstObject) const;
  void ObjectsAdded(size_t firstObject);
  void ObjectsRemoved(std::uint64_t oldest);
  void MarkDestroyed(SceneObject* object, std::vector<SceneObject*>& marked);
  void RemoveMarked(const std::vector<SceneObject*>& marked);
  void ForgetDestroyedReferences(const std::vector<SceneObject*>& marked);
  static bool CountedReferenceTo(const std::vector<SceneObject*>& marked);
  void ForgetDestroyedIn(Component& holder);
  void PointerHeldHooks();
  std::uint64_t OrderOf(const Component* component) const;
  void InsertAnimator(Animator* animator);

  Engine& engine_;
  int index_;
  std::string name_;
  Scheduler scheduler_;
  std::vector<std::string> sortingLayers_{"Default"};
  HierarchyVersions versions_;  // before the objects, which count in it until they go
  std::vector<std::unique_ptr<SceneObject>> storage_;
  std::vector<SceneObject*> objects_;  // playing objects in scene order
  std::vector<SceneObject*> roots_;
  std::vector<std::unique_ptr<Prefab>> prefabs_;
  std::vector<SceneObject*> destroyAtFrameEnd_;
  std::vector<std::pair<double, SceneObject*>> destroyLater_;
  mutable HookLists hooks_;
  mutable std::unordered_map<const std::type_info*, unsigned> typedLists_;  // TypedListsOf's answers
  mutable bool hooksDirty_ = true;
  mutable ColliderIndex colliderIndex_;
  mutable bool colliderIndexDirty_ = true;  // built anew from the hook list at the next query
  mutable DrawChangeLog drawChanges_;
  std::uint64_t structureVersion_ = 0;
  std::vector<Component*> notAwoken_, notStarted_;
  std::vector<Component*> pendingScratch_;  // StartPending's pass over one of them
  // Template components that hold references (to objects of the scene, which their copies inherit).
  std::vector<Component*> templateReferrers_;
  std::vector<Component*> templateUncountedReferrers_;
  bool templateReferrersDirty_ = false;
  std::uint64_t nextOrder_ = 0;  // scene order of the next playing object
  bool advancing_ = false;       // the animation pass runs
  std::vector<Animator*> wokenWhileAdvancing_;
};

}  // namespace hz
