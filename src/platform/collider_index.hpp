// Where the scene's colliders are, for point queries: a grid of world cells holding the colliders of
// objects without a parent (a laid egg), each cell in scene order, and a short list of the rest (below
// a parent, whose transform moves with it, or too large for the grid) tested one by one. A point query
// reads one cell, so it costs the same whether a hundred or ten thousand eggs lie elsewhere; a moved
// collider is placed anew when the next query comes.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/vec.hpp"

namespace hz {

class Collider2D;
class SceneObject;

class ColliderIndex {
 public:
  // Every collider of the scene with its place in the scene's order (rising).
  struct Ordered {
    Collider2D* collider;
    std::uint64_t order;
  };
  void Rebuild(const std::vector<Ordered>& colliders);
  // A collider of an object that joined the scene; it comes after every collider already indexed.
  void Add(Collider2D* collider, std::uint64_t order);
  // The object's own transform changed: its colliders are placed again before the next query.
  void Moved(const SceneObject& object);
  // Forgets the colliders of objects marked destroyed, one pass over each cell they were in.
  void RemoveDestroyed(const std::vector<SceneObject*>& destroyed);

  // The collider that contains the point, topmost (last in scene order) first; shown, enabled and
  // not destroyed.
  Collider2D* Query(Vec2 world);

  size_t looseCount() const { return loose_.size(); }

 private:
  struct Cells {
    int x0, y0, x1, y1;
  };
  struct Placement {
    Cells cells;
    std::uint64_t order;
    bool pending = false;
  };
  using Key = std::uint64_t;
  static Key KeyOf(int x, int y);
  static bool GridCells(const Collider2D& collider, Cells& out);
  void Place(Collider2D* collider, std::uint64_t order);
  void Unplace(Collider2D* collider, const Cells& cells);
  void Replace();

  std::unordered_map<Key, std::vector<Ordered>> grid_;
  std::unordered_map<const Collider2D*, Placement> placed_;
  std::vector<Ordered> loose_;
  std::vector<Collider2D*> pending_;
};

}  // namespace hz
