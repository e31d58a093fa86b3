// What the draw list has to look at again since it was last built: the objects whose sprites may lie
// elsewhere now (moved, made, given a new parent or another picture) and the sprite renderers that went.
// A sprite nothing touched is taken from the last list as it was, so 10,000 lying eggs cost a frame
// nothing. The scene keeps one log; its reader learns when the log cannot tell it everything.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hz {

class Component;
class SceneObject;

class DrawChangeLog {
 public:
  struct Changes {
    std::vector<SceneObject*> touched;   // alive, each once
    std::vector<const Component*> gone;  // freed: compared by address, never read
  };

  // The object's own sprites are to be placed again.
  void Touch(SceneObject& object);
  // Those of the object and of everything below it (it moved, or was given another parent).
  void TouchTree(SceneObject& object);
  // Objects about to be freed: they leave the log and their sprite renderers are listed as gone.
  void Forget(const std::vector<SceneObject*>& destroyed);
  // Nothing is known: the next reader places every sprite anew.
  void TouchAll();

  // Hands what changed to a reader and starts the log again. False when the reader must place every
  // sprite anew: the log was lost, or another reader took the changes since this one last did (reader
  // is the reader's own token, given back updated).
  bool Take(std::uint64_t& reader, Changes& into);

 private:
  // Beyond this many gone renderers nobody reads the log (a host without a window): it stops counting.
  static constexpr size_t kMaxGone = 1 << 14;
  std::vector<SceneObject*> touched_;
  std::vector<const Component*> gone_;
  bool all_ = true;  // a new scene: every sprite is new
  std::uint64_t taken_ = 0;
};

}  // namespace hz
