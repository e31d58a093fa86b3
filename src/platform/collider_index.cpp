// The grid of colliders: placing, moving, forgetting and the point query.
#include "platform/collider_index.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <typeinfo>
#include <unordered_set>

#include "platform/collider2d.hpp"
#include "platform/scene_object.hpp"

namespace hz {
namespace {

// World units a side. An egg (radius 0.34) covers a few cells; a cell holds only what lies near it.
constexpr float kCell = 1;
// A collider that would cover more cells than this waits in the short list instead.
constexpr int kMaxCells = 16;

bool Usable(const Collider2D& c) {
  return c.enabled && !c.gameObject->destroyed() && c.gameObject->ActiveInHierarchy();
}

int CellOf(float v) {
  return static_cast<int>(std::floor(v / kCell));
}

}  // namespace

ColliderIndex::Key ColliderIndex::KeyOf(int x, int y) {
  return static_cast<Key>(static_cast<std::uint32_t>(x)) << 32 | static_cast<std::uint32_t>(y);
}

// The cells within the collider's reach around its object, the same bound that Collider2D::MayContain
// draws (every point of the shape lies inside it); false when the grid cannot hold it.
bool ColliderIndex::GridCells(const Collider2D& collider, Cells& out) {
  const SceneObject& o = *collider.gameObject;
  if (o.parent()) return false;
  const float sx = o.localScale.x, sy = o.localScale.y;
  if (!(sx * sy > 1e-30f || sx * sy < -1e-30f)) return false;
  const Vec2 offset = collider.offset, size = collider.size;
  const float reach2 =
      collider.circle ? collider.radius * collider.radius : (size.x * size.x + size.y * size.y) / 4;
  const float limit = 2 * (offset.x * offset.x + offset.y * offset.y + reach2) * (sx * sx + sy * sy);
  const float reach = std::sqrt(limit * 1.01f + 1e-6f) * 1.001f;
  if (!std::isfinite(reach) || !std::isfinite(o.localPosition.x) || !std::isfinite(o.localPosition.y))
    return false;
  const float x = o.localPosition.x, y = o.localPosition.y;
  if (std::fabs(x) > 1e6f || std::fabs(y) > 1e6f || reach > kCell * kMaxCells) return false;
  out = {CellOf(x - reach), CellOf(y - reach), CellOf(x + reach), CellOf(y + reach)};
  return (out.x1 - out.x0 + 1) * (out.y1 - out.y0 + 1) <= kMaxCells;
}

void ColliderIndex::Rebuild(const std::vector<Ordered>& colliders) {
  grid_.clear();
  placed_.clear();
  loose_.clear();
  pending_.clear();
  for (const Ordered& entry : colliders) Place(entry.collider, entry.order);
}

void ColliderIndex::Add(Collider2D* collider, std::uint64_t order) {
  Place(collider, order);
}

// Into every cell it covers, in its place of the scene's order (the end, for a new collider).
void ColliderIndex::Place(Collider2D* collider, std::uint64_t order) {
  Cells cells;
  auto byOrder = [](const Ordered& a, const Ordered& b) { return a.order < b.order; };
  const Ordered entry{collider, order};
  if (!GridCells(*collider, cells)) {
    loose_.insert(std::upper_bound(loose_.begin(), loose_.end(), entry, byOrder), entry);
    placed_[collider] = {{1, 1, 0, 0}, order, false};  // no cells: in the short list
    return;
  }
  for (int cx = cells.x0; cx <= cells.x1; ++cx)
    for (int cy = cells.y0; cy <= cells.y1; ++cy) {
      auto& cell = grid_[KeyOf(cx, cy)];
      cell.insert(std::upper_bound(cell.begin(), cell.end(), entry, byOrder), entry);
    }
  placed_[collider] = {cells, order, false};
}

void ColliderIndex::Unplace(Collider2D* collider, const Cells& cells) {
  auto isIt = [collider](const Ordered& e) { return e.collider == collider; };
  if (cells.x0 > cells.x1) {
    loose_.erase(std::remove_if(loose_.begin(), loose_.end(), isIt), loose_.end());
    return;
  }
  for (int cx = cells.x0; cx <= cells.x1; ++cx)
    for (int cy = cells.y0; cy <= cells.y1; ++cy) {
      auto it = grid_.find(KeyOf(cx, cy));
      if (it == grid_.end()) continue;
      auto& cell = it->second;
      cell.erase(std::remove_if(cell.begin(), cell.end(), isIt), cell.end());
      if (cell.empty()) grid_.erase(it);
    }
}

// A collider is known by its exact type.
static_assert(std::is_final_v<Collider2D>);

void ColliderIndex::Moved(const SceneObject& object) {
  for (const auto& c : object.components()) {
    const Component& component = *c;
    if (typeid(component) != typeid(Collider2D)) continue;
    auto* collider = static_cast<Collider2D*>(c.get());
    auto it = placed_.find(collider);
    if (it == placed_.end() || it->second.pending) continue;
    it->second.pending = true;
    pending_.push_back(collider);
  }
}

void ColliderIndex::Replace() {
  for (Collider2D* collider : pending_) {
    auto it = placed_.find(collider);
    if (it == placed_.end()) continue;
    const Placement was = it->second;
    Unplace(collider, was.cells);
    Place(collider, was.order);
  }
  pending_.clear();
}

void ColliderIndex::RemoveDestroyed(const std::vector<SceneObject*>& destroyed) {
  std::unordered_set<Key> cells;
  bool loose = false;
  for (const SceneObject* o : destroyed)
    for (const auto& c : o->components()) {
      const Component& component = *c;
      if (typeid(component) != typeid(Collider2D)) continue;
      auto it = placed_.find(static_cast<const Collider2D*>(c.get()));
      if (it == placed_.end()) continue;
      const Cells& at = it->second.cells;
      loose = loose || at.x0 > at.x1;
      for (int cx = at.x0; cx <= at.x1; ++cx)
        for (int cy = at.y0; cy <= at.y1; ++cy) cells.insert(KeyOf(cx, cy));
      placed_.erase(it);
    }
  auto gone = [](const Ordered& e) { return e.collider->gameObject->destroyed(); };
  for (Key key : cells) {
    auto it = grid_.find(key);
    if (it == grid_.end()) continue;
    auto& cell = it->second;
    cell.erase(std::remove_if(cell.begin(), cell.end(), gone), cell.end());
    if (cell.empty()) grid_.erase(it);
  }
  if (loose) loose_.erase(std::remove_if(loose_.begin(), loose_.end(), gone), loose_.end());
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                [](const Collider2D* c) { return c->gameObject->destroyed(); }),
                 pending_.end());
}

Collider2D* ColliderIndex::Query(Vec2 world) {
  if (!pending_.empty()) Replace();
  // The topmost of either list: each is in scene order, so its last hit is its topmost.
  auto topmost = [world](const std::vector<Ordered>& list) -> const Ordered* {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (Usable(*it->collider) && it->collider->OverlapPoint(world)) return &*it;
    return nullptr;
  };
  const Ordered* best = topmost(loose_);
  // The grid holds nothing beyond a million units and its reach (GridCells).
  if (std::isfinite(world.x) && std::isfinite(world.y) && std::fabs(world.x) < 2e6f &&
      std::fabs(world.y) < 2e6f) {
    auto it = grid_.find(KeyOf(CellOf(world.x), CellOf(world.y)));
    if (it != grid_.end())
      if (const Ordered* hit = topmost(it->second); hit && (!best || hit->order > best->order)) best = hit;
  }
  return best ? best->collider : nullptr;
}

}  // namespace hz
