// The settled bottom of the draw list, followed frame by frame.
#include "host/common/settled_bottom.hpp"

#include <algorithm>

namespace hz {
namespace {

// How many first commands the two lists share.
size_t SharedBottom(const DrawList& a, const DrawList& b) {
  if (!(a.screen == b.screen) || !(a.clear == b.clear)) return 0;
  size_t n = std::min(a.commands.size(), b.commands.size());
  size_t i = 0;
  while (i < n && a.commands[i] == b.commands[i]) ++i;
  return i;
}

}  // namespace

SettledBottom::Plan SettledBottom::Follow(const DrawList& last, const DrawList& now, bool whole) {
  size_t shared = whole ? 0 : SharedBottom(last, now);
  std::vector<int> ages(now.commands.size(), 0);
  for (size_t i = 0; i < shared && i < ages_.size(); ++i) ages[i] = ages_[i] + 1;
  ages_ = std::move(ages);
  // A change inside the composed bottom (or a canvas drawn anew) ends that picture.
  if (composed_ > shared || whole) composed_ = 0;
  if (composed_ > 0) return {composed_, false};
  // The longest run of settled commands from the bottom, ending where no clip is open, so what is
  // drawn above starts with none.
  size_t settled = 0;
  int clips = 0;
  for (size_t i = 0; i < ages_.size() && ages_[i] >= kSettleFrames; ++i) {
    DrawOp op = now.commands[i].op;
    if (op == DrawOp::PushClip) ++clips;
    if (op == DrawOp::PopClip && clips > 0) --clips;
    if (clips == 0) settled = i + 1;
  }
  if (settled < kFewest) return {0, false};
  composed_ = settled;
  return {composed_, true};
}

}  // namespace hz
