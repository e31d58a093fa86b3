// Input of a frame: a press and its release that come in the same frame, in either order, are seen as
// a press held in that frame, by the mouse and by a touch acting as the pointer.
#include "platform/input.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace hz {
namespace {

struct Seen {
  bool held, down, up;
};

Seen Of(const Input& in) {
  return {in.GetMouseButton(), in.GetMouseButtonDown(), in.GetMouseButtonUp()};
}

TEST(InputTest, APressReleasedWithinTheFrameIsHeldInThatFrame) {
  struct Case {
    std::string what;
    std::function<void(Input&)> before;  // queued and applied in an earlier frame
    std::function<void(Input&)> during;  // queued for the frame that is checked
    Seen seen;
  };
  const Case cases[] = {
      {"mouse down then up",
       {},
       [](Input& in) {
         in.QueuePointerDown({10, 20});
         in.QueuePointerUp();
       },
       {true, true, true}},
      {"mouse up then down (a second click)",
       [](Input& in) {
         in.QueuePointerDown({10, 20});
       },
       [](Input& in) {
         in.QueuePointerUp();
         in.QueuePointerDown({30, 40});
       },
       {true, true, true}},
      {"touch down then up",
       {},
       [](Input& in) {
         in.QueueTouchDown(7, {10, 20});
         in.QueueTouchUp(7);
       },
       {true, true, true}},
      {"touch up then another down",
       [](Input& in) {
         in.QueueTouchDown(7, {10, 20});
       },
       [](Input& in) {
         in.QueueTouchUp(7);
         in.QueueTouchDown(8, {30, 40});
       },
       {true, true, true}},
      // Controls: a release alone ends the hold; a press alone holds.
      {"release alone",
       [](Input& in) {
         in.QueuePointerDown({10, 20});
       },
       [](Input& in) { in.QueuePointerUp(); },
       {false, false, true}},
      {"press alone",
       {},
       [](Input& in) {
         in.QueuePointerDown({10, 20});
       },
       {true, true, false}},
  };
  for (const Case& c : cases) {
    Input in;
    if (c.before) {
      c.before(in);
      in.BeginFrame();
    }
    c.during(in);
    in.BeginFrame();
    Seen s = Of(in);
    EXPECT_EQ(s.held, c.seen.held) << c.what;
    EXPECT_EQ(s.down, c.seen.down) << c.what;
    EXPECT_EQ(s.up, c.seen.up) << c.what;
  }
}

TEST(InputTest, AQuickClickIsNotHeldInTheNextFrame) {
  Input in;
  in.QueuePointerDown({10, 20});
  in.QueuePointerUp();
  in.BeginFrame();
  ASSERT_TRUE(in.GetMouseButton());
  in.BeginFrame();
  EXPECT_FALSE(in.GetMouseButton());
  EXPECT_FALSE(in.GetMouseButtonDown());
  EXPECT_FALSE(in.GetMouseButtonUp());
}

}  // namespace
}  // namespace hz
