// The settled bottom of the page's draw lists: the commands that stayed the same for a while, from the
// bottom up to the first that changes and never inside an open clip, composed once; a change among
// them or a canvas drawn anew ends that picture.
#include "host/common/settled_bottom.hpp"

#include <gtest/gtest.h>

namespace hz {
namespace {

DrawCommand Picture(float x) {
  DrawCommand c;
  c.op = DrawOp::Image;
  c.rect = {x, 0, 10, 10};
  return c;
}

DrawCommand Clip(DrawOp op) {
  DrawCommand c;
  c.op = op;
  c.rect = {0, 0, 100, 100};
  return c;
}

// `still` unchanging pictures under one that moves every frame.
DrawList Room(int still, float walker) {
  DrawList list;
  list.screen = {320, 200};
  for (int i = 0; i < still; ++i) list.commands.push_back(Picture(static_cast<float>(i)));
  list.commands.push_back(Picture(100 + walker));
  return list;
}

// Runs frames of a walker over a room of `still` pictures; the plan of the last one.
SettledBottom::Plan Walk(SettledBottom& s, DrawList& last, int still, int frames, int& step) {
  SettledBottom::Plan plan;
  for (int i = 0; i < frames; ++i) {
    DrawList now = Room(still, static_cast<float>(++step));
    plan = s.Follow(last, now, false);
    last = now;
  }
  return plan;
}

TEST(SettledBottomTest, TheRoomUnderAWalkerIsComposedOnceItHasSettled) {
  SettledBottom s;
  DrawList last = Room(20, 0);
  int step = 0;
  EXPECT_TRUE(s.Follow(DrawList{}, last, true).composed == 0);
  SettledBottom::Plan plan = Walk(s, last, 20, SettledBottom::kSettleFrames - 1, step);
  EXPECT_EQ(plan.composed, 0u);
  EXPECT_FALSE(plan.compose);
  plan = Walk(s, last, 20, 1, step);
  EXPECT_EQ(plan.composed, 20u);
  EXPECT_TRUE(plan.compose);
  // Kept, not composed again, while the room stays as it is.
  plan = Walk(s, last, 20, 50, step);
  EXPECT_EQ(plan.composed, 20u);
  EXPECT_FALSE(plan.compose);
}

TEST(SettledBottomTest, AChangeInTheRoomOrAWholeRedrawEndsThePicture) {
  SettledBottom s;
  DrawList last = Room(20, 0);
  int step = 0;
  s.Follow(DrawList{}, last, true);
  ASSERT_TRUE(Walk(s, last, 20, SettledBottom::kSettleFrames, step).compose);
  DrawList moved = last;
  moved.commands[5].rect.x += 1;
  EXPECT_EQ(s.Follow(last, moved, false).composed, 0u);
  last = moved;
  // The five below the change have settled long ago, but are too few to be worth a picture.
  EXPECT_EQ(s.Follow(last, last, false).composed, 0u);
  DrawList again = last;
  for (int i = 0; i < SettledBottom::kSettleFrames; ++i) s.Follow(again, again, false);
  SettledBottom::Plan plan = s.Follow(again, again, false);
  EXPECT_EQ(plan.composed, 21u) << "all of it, walker included, once he stood still long enough";
  plan = s.Follow(again, again, true);
  EXPECT_EQ(plan.composed, 0u);
  EXPECT_FALSE(plan.compose);
  DrawList wider = again;
  wider.screen = {640, 400};
  EXPECT_EQ(s.Follow(again, wider, false).composed, 0u);
}

TEST(SettledBottomTest, ThePictureEndsWhereNoClipIsOpen) {
  SettledBottom s;
  DrawList list;
  list.screen = {320, 200};
  for (int i = 0; i < 10; ++i) list.commands.push_back(Picture(static_cast<float>(i)));
  list.commands.push_back(Clip(DrawOp::PushClip));
  for (int i = 0; i < 3; ++i) list.commands.push_back(Picture(50 + static_cast<float>(i)));
  list.commands.push_back(Picture(200));
  list.commands.push_back(Clip(DrawOp::PopClip));
  SettledBottom::Plan plan;
  DrawList last = list;
  for (int i = 0; i <= SettledBottom::kSettleFrames; ++i) {
    DrawList now = list;
    now.commands[14].rect.x = 200 + static_cast<float>(i);  // moves inside the clip
    plan = s.Follow(last, now, false);
    last = now;
  }
  EXPECT_EQ(plan.composed, 10u);
  EXPECT_TRUE(plan.compose);
}

}  // namespace
}  // namespace hz
