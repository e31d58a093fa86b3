// The log of what changed for the draw list, kept by the scene.
#include "platform/draw_changes.hpp"

#include <algorithm>
#include <typeinfo>

#include "platform/renderer.hpp"
#include "platform/scene_object.hpp"

namespace hz {

void DrawChangeLog::Touch(SceneObject& object) {
  if (all_ || object.drawTouched_) return;
  object.drawTouched_ = true;
  touched_.push_back(&object);
}

void DrawChangeLog::TouchTree(SceneObject& object) {
  // A parent that moves on every frame (a walker) has its tree listed once between two lists.
  if (all_ || object.drawTreeTouched_) return;
  object.drawTreeTouched_ = true;
  Touch(object);
  for (SceneObject* child : object.children()) TouchTree(*child);
}

void DrawChangeLog::Forget(const std::vector<SceneObject*>& destroyed) {
  if (all_) return;
  touched_.erase(
      std::remove_if(touched_.begin(), touched_.end(), [](const SceneObject* o) { return o->destroyed(); }),
      touched_.end());
  for (const SceneObject* o : destroyed)
    for (const auto& c : o->components()) {
      const Component& component = *c;
      if (typeid(component) == typeid(SpriteRenderer)) gone_.push_back(&component);
    }
  if (gone_.size() > kMaxGone) TouchAll();
}

void DrawChangeLog::TouchAll() {
  for (SceneObject* o : touched_) o->drawTouched_ = o->drawTreeTouched_ = false;
  touched_.clear();
  gone_.clear();
  all_ = true;
}

bool DrawChangeLog::Take(std::uint64_t& reader, Changes& into) {
  const bool complete = !all_ && reader == taken_;
  into.touched.swap(touched_);
  into.gone.swap(gone_);
  for (SceneObject* o : into.touched) o->drawTouched_ = o->drawTreeTouched_ = false;
  touched_.clear();
  gone_.clear();
  all_ = false;
  reader = ++taken_;
  return complete;
}

}  // namespace hz
