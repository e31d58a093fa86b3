// Which bottom of a frame's draw list has settled: the room and its furniture stay the same frame after
// frame while a walker, a tap's banknotes or a clock change above them. A host that keeps those
// settled commands composed in a picture of its own copies a changed area from there and draws only
// what lies above, instead of drawing the whole room again under every change.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/draw_list.hpp"

namespace hz {

class SettledBottom {
 public:
  // Frames a command must stay the same before it joins the composed bottom, and the fewest commands
  // worth composing.
  static constexpr int kSettleFrames = 30;
  static constexpr size_t kFewest = 8;

  struct Plan {
    size_t composed = 0;   // the first commands of this list that the composed picture holds
    bool compose = false;  // the picture is to be drawn again from them now
  };
  // The list of this frame, after last (the one drawn before it); whole: the canvas is drawn whole
  // (resized, or shown again), so a composed picture of another size or from before is gone.
  Plan Follow(const DrawList& last, const DrawList& now, bool whole);

 private:
  std::vector<int> ages_;  // frames in a row each command of the last list has stayed the same
  size_t composed_ = 0;
};

}  // namespace hz
