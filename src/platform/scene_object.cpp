// Scene objects: hierarchy, shown state and transforms.
#include "platform/scene_object.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene.hpp"

namespace hz {

// Keeps the object tree and works out what an object inherits from its parents: whether it is
// shown, and where it is in the world. The shown answer is kept and checked against a counter
// shared by the scene, which showing, hiding and reparenting raise. World transforms are not kept
// but multiplied up the parents at each call. Changes go through the setters, which tell the scene
// about real changes; templates change without a word to it.
Affine Affine::Then(const Affine& m) const {
  Affine r;
  r.a = a * m.a + c * m.b;
  r.b = b * m.a + d * m.b;
  r.c = a * m.c + c * m.d;
  r.d = b * m.c + d * m.d;
  // The child's map applies first, then this one: a child at x 3 under a parent at x 10 with scale
  // 2 lands at 2 * 3 + 10 = 16. Depth is only added, never scaled.
  r.tx = a * m.tx + c * m.ty + tx;
  r.ty = b * m.tx + d * m.ty + ty;
  r.tz = tz + m.tz;
  return r;
}

Affine Affine::Inverse() const {
  float det = a * d - b * c;
  Affine r;
  // A scale of 0 on an axis cannot be undone; the answer is then the identity, not a division by
  // zero.
  if (det == 0) return r;
  float inv = 1.0f / det;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  // Uses the entries already inverted above, so it must follow them. For scale 2 at x 10 it gives
  // -5, and 16 maps back to 8 - 5 = 3.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  r.tz = -tz;
  return r;
}

// Climbs only to the nearest ancestor whose answer is current, and stamps each one it passes, so
// siblings asked next stop at their parent. A hidden object need not ask its parent. Being
// destroyed is not part of the kept answer.
void SceneObject::RefreshActive() const {
  if (!activeSelf_) {
    activeChain_ = false;
  } else if (parent_) {
    if (parent_->activeVersion_ != versions_->hierarchy) parent_->RefreshActive();
    activeChain_ = parent_->activeChain_;
  } else {
    activeChain_ = true;
  }
  activeVersion_ = versions_->hierarchy;
}

void SceneObject::SetActive(bool active) {
  // Animations set the shown state on every frame; only a change makes the kept answers old.
  if (active == activeSelf_) return;
  activeSelf_ = active;
  ++versions_->hierarchy;
}

// The new child goes last among its siblings; nullptr makes it a root. The hierarchy counter rises
// too, since the shown state is inherited.
void SceneObject::SetParent(SceneObject* parent) {
  ++versions_->hierarchy;
  ++versions_->parent;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (scene_ && !prototype_) scene_->ObjectReparented(this);
}

// Animations write their values on every frame: only a change counts as a move.
void SceneObject::SetLocalPosition(Vec3 position) {
  if (position == localPosition_) return;
  localPosition_ = position;
  Moved();
}

void SceneObject::SetLocalScale(Vec3 scale) {
  if (scale == localScale_) return;
  localScale_ = scale;
  Moved();
}

void SceneObject::SetRotationZ(float degrees) {
  if (degrees == rotationZ_) return;
  rotationZ_ = degrees;
  Moved();
}

// The version rises for templates and destroyed objects as well; only the scene's notice is left
// out. Children's versions do not change, though they move along in the world.
void SceneObject::Moved() {
  ++transformVersion_;
  if (scene_ && !prototype_ && !destroyed_) scene_->ObjectMoved(this);
}

// The first match in child order wins. Objects marked destroyed are passed over, so a new one of
// the same name is found at once.
SceneObject* SceneObject::FindChild(std::string_view childName) const {
  for (auto* child : children_)
    if (child->name == childName && !child->destroyed()) return child;
  return nullptr;
}

// Takes one step per part: "../Desk/Lamp" goes to the parent, then Desk, then Lamp. An empty path
// gives this object, and a missing child or a step above the root gives nullptr.
SceneObject* SceneObject::FindDescendant(std::string_view path) {
  SceneObject* current = this;
  while (current && !path.empty()) {
    auto slash = path.find('/');
    auto part = path.substr(0, slash);
    current = part == "." ? current : (part == ".." ? current->parent_ : current->FindChild(part));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return current;
}

void SceneObject::Turn(float& cs, float& sn) const {
  constexpr float kDegToRad = 3.14159265f / 180.0f;
  // Most objects are not turned, and turned ones (a laid egg) mostly keep their angle.
  if (rotationZ != turnAngle_) {
    float radians = rotationZ * kDegToRad;
    turnCos_ = rotationZ == 0 ? 1 : std::cos(radians);
    turnSin_ = rotationZ == 0 ? 0 : std::sin(radians);
    turnAngle_ = rotationZ;
  }
  cs = turnCos_;
  sn = turnSin_;
}

Affine SceneObject::LocalToWorld() const {
  float cs, sn;
  Turn(cs, sn);
  Affine local;
  // Scale applies first, then the turn, then the move. Turned by 90 degrees with scale (2, 1), the
  // point (1, 0) goes to (0, 2) before the move.
  local.a = cs * localScale.x;
  local.b = sn * localScale.x;
  local.c = -sn * localScale.y;
  local.d = cs * localScale.y;
  local.tx = localPosition.x;
  local.ty = localPosition.y;
  local.tz = localPosition.z;
  return parent_ ? parent_->LocalToWorld().Then(local) : local;
}

// An object's own turn and scale do not shift its origin, so only the parents' maps are needed.
Vec3 SceneObject::WorldPosition() const {
  if (!parent_) return localPosition;
  return parent_->LocalToWorld().Apply(localPosition);
}

void SceneObject::SetWorldPosition(Vec3 world) {
  SetLocalPosition(parent_ ? parent_->LocalToWorld().Inverse().Apply(world) : world);
}

void SceneObject::AttachComponent(std::unique_ptr<Component> component) {
  // Set before the scene is told in AdoptComponent, so the component already knows its object by
  // then.
  component->gameObject = this;
  components_.push_back(std::move(component));
  // The parts found earlier may lack the newcomer, so they are marked to be looked up again.
  if (widgetParts_) widgetParts_->ready = false;
}

// The scene's lists by type (what it draws, ticks and hit-tests) learn of the newcomer.
void SceneObject::AdoptComponent(std::unique_ptr<Component> component) {
  AttachComponent(std::move(component));
  if (scene_) scene_->ComponentAdded();
}

}  // namespace hz
