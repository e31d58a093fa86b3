// The scheduler of timed tasks on its own: when a task resumes, in which order, and that a task that
// ends, stops or is dropped lets go of what it holds.
#include "platform/task.hpp"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "platform/scene_object.hpp"

namespace hz::testing {
namespace {

// Counts its copies alive. A task keeps its arguments in its frame, so a task given one is counted from
// the moment it is made until its frame is let go.
struct Alive {
  explicit Alive(int& count) : count(count) { ++count; }
  Alive(const Alive& other) : count(other.count) { ++count; }
  ~Alive() { --count; }
  int& count;
};

using Journal = std::vector<std::string>;

Task Wait(Journal& journal, std::string label, float seconds, Alive alive) {
  journal.push_back(label + ":begin");
  co_await WaitSeconds{seconds};
  journal.push_back(label + ":end");
}

Task FrameThenSecond(Journal& journal, Alive alive) {
  co_await NextFrame{};
  journal.push_back("frame");
  co_await WaitSeconds{1};
  journal.push_back("second");
}

Task SecondThenFrame(Journal& journal, Alive alive) {
  co_await WaitSeconds{1};
  journal.push_back("second");
  co_await NextFrame{};
  journal.push_back("frame");
}

Task EverySecond(Journal& journal, Alive alive) {
  for (;;) {
    co_await WaitSeconds{1};
    journal.push_back("tick");
  }
}

Task NeverWaits(Journal& journal) {
  journal.push_back("done");
  co_return;
}

Task Throws() {
  co_await NextFrame{};
  throw std::runtime_error("broken");
}

TEST(TaskTest, ATaskRunsAtOnceUpToItsFirstWait) {
  Journal journal;
  int alive = 0;
  Scheduler scheduler;  // declared last: its tasks go before what they refer to
  TaskHandle handle = scheduler.Start(Wait(journal, "a", 1, Alive{alive}), nullptr);
  EXPECT_EQ(journal, Journal{"a:begin"});
  EXPECT_TRUE(scheduler.Running(handle));
  EXPECT_EQ(scheduler.Count(), 1u);
  EXPECT_EQ(alive, 1);
}

TEST(TaskTest, ATaskThatNeverWaitsEndsAtStartYetGetsAHandle) {
  Journal journal;
  Scheduler scheduler;
  TaskHandle handle = scheduler.Start(NeverWaits(journal), nullptr);
  EXPECT_EQ(journal, Journal{"done"});
  EXPECT_FALSE(handle.empty());
  EXPECT_FALSE(scheduler.Running(handle));
  EXPECT_EQ(scheduler.Count(), 0u);
}

TEST(TaskTest, AWaitCountsFromTheClockWhenItBegins) {
  Journal journal;
  int alive = 0;
  Scheduler scheduler;  // declared last: its tasks go before what they refer to
  scheduler.SetClock(10, 0);
  scheduler.Start(Wait(journal, "a", 1, Alive{alive}), nullptr);
  scheduler.SetClock(10.5, 1);
  scheduler.ResumeDue();
  EXPECT_EQ(journal, Journal{"a:begin"});
  scheduler.SetClock(11, 2);
  scheduler.ResumeDue();
  EXPECT_EQ(journal, (Journal{"a:begin", "a:end"}));
  EXPECT_EQ(scheduler.Count(), 0u);
  EXPECT_EQ(alive, 0);
}

// A frame wait ignores the clock (it ends at time scale 0 too) and never ends in the frame it began in.
TEST(TaskTest, AFrameWaitEndsOnTheNextFrameOnly) {
  Journal journal;
  int alive = 0;
  Scheduler scheduler;  // declared last: its tasks go before what they refer to
  scheduler.SetClock(0, 5);
  scheduler.Start(FrameThenSecond(journal, Alive{alive}), nullptr);
  scheduler.ResumeDue();
  EXPECT_TRUE(journal.empty());
  scheduler.SetClock(0, 6);
  scheduler.ResumeDue();
  EXPECT_EQ(journal, Journal{"frame"});
}

// Each wait is the kind it says, whatever kind the task waited before.
TEST(TaskTest, FrameWaitsAndTimedWaitsFollowEachOther) {
  Journal frameFirst, secondFirst;
  int alive = 0;
  Scheduler scheduler;  // declared last: its tasks go before what they refer to
  scheduler.Start(FrameThenSecond(frameFirst, Alive{alive}), nullptr);
  scheduler.Start(SecondThenFrame(secondFirst, Alive{alive}), nullptr);
  scheduler.SetClock(0, 1);
  scheduler.ResumeDue();
  EXPECT_EQ(frameFirst, Journal{"frame"});
  EXPECT_TRUE(secondFirst.empty());
  scheduler.SetClock(0.5, 2);
  scheduler.ResumeDue();
  EXPECT_EQ(frameFirst, Journal{"frame"});  // its timed wait began at 0: half a second is not enough
  scheduler.SetClock(1, 3);
  scheduler.ResumeDue();
  EXPECT_EQ(frameFirst, (Journal{"frame", "second"}));
  EXPECT_EQ(secondFirst, Journal{"second"});
  scheduler.SetClock(1, 4);  // no time passes: only the frame wait is over
  scheduler.ResumeDue();
  EXPECT_EQ(secondFirst, (Journal{"second", "frame"}));
}

TEST(TaskTest, ARepeatingTaskTicksOncePerWait) {
  Journal journal;
  int alive = 0;
  Scheduler scheduler;  // declared last: its tasks go before what they refer to
  scheduler.Start(EverySecond(journal, Alive{alive}), nullptr);
  for (int frame = 1; frame <= 12; ++frame) {
    scheduler.SetClock(frame * 0.25, frame);
    scheduler.ResumeDue();
  }
  EXPECT_EQ(journal, (Journal{"tick", "tick", "tick"}));
}

TEST(TaskTest, TasksDueTogetherResumeInTheOrderTheyStarted) {
  Journal journal;
  int alive = 0;
  Scheduler scheduler;  // declared last: its tasks go before what they refer to
  for (const char* label : {"c", "a", "e", "b", "d"})
    scheduler.Start(Wait(journal, label, 1, Alive{alive}), nullptr);
  journal.clear();
  scheduler.SetClock(1, 1);
  scheduler.ResumeDue();
  EXPECT_EQ(journal, (Journal{"c:end", "a:end", "e:end", "b:end", "d:end"}));
}

TEST(TaskTest, StoppingAnOwnersTasksLeavesTheOthersRunning) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}]},
                                     {"name": "B", "components": [{"type": "Recorder"}]}]})"));
  const Component* a = f.Find("A")->GetComponent<Recorder>();
  const Component* b = f.Find("B")->GetComponent<Recorder>();
  Journal journal;
  int alive = 0;
  Scheduler scheduler;  // declared last: its tasks go before what they refer to
  scheduler.Start(Wait(journal, "a1", 1, Alive{alive}), a);
  scheduler.Start(Wait(journal, "b", 1, Alive{alive}), b);
  scheduler.Start(Wait(journal, "a2", 1, Alive{alive}), a);
  scheduler.Start(Wait(journal, "none", 1, Alive{alive}), nullptr);
  scheduler.StopOwnedBy(a);
  EXPECT_EQ(scheduler.Count(), 2u);
  EXPECT_EQ(alive, 2);
  journal.clear();
  scheduler.SetClock(1, 1);
  scheduler.ResumeDue();
  EXPECT_EQ(journal, (Journal{"b:end", "none:end"}));
}

TEST(TaskTest, StoppedTasksLetGoOfWhatTheyHold) {
  Journal journal;
  int alive = 0;
  {
    Scheduler scheduler;
    scheduler.Start(Wait(journal, "a", 1, Alive{alive}), nullptr);
    scheduler.Start(EverySecond(journal, Alive{alive}), nullptr);
    scheduler.StopAll();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(scheduler.Count(), 0u);
    scheduler.Start(Wait(journal, "b", 1, Alive{alive}), nullptr);
    scheduler.SetClock(1, 1);
    scheduler.ResumeDue();
    EXPECT_EQ(journal.back(), "b:end");
    scheduler.Start(EverySecond(journal, Alive{alive}), nullptr);
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);  // the scheduler's end stops its tasks
}

TEST(TaskTest, AnObjectsDestructionStopsItsTasksAndLetsGoOfThem) {
  Journal journal;
  int alive = 0;
  EngineFixture f;  // declared after what its scene's tasks refer to, so it goes first
  ASSERT_TRUE(f.Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}]},
                                     {"name": "B", "components": [{"type": "Recorder"}]}]})"));
  Scene& scene = *f.engine.scene();
  scene.scheduler().Start(Wait(journal, "a", 10, Alive{alive}), f.Find("A")->GetComponent<Recorder>());
  scene.scheduler().Start(Wait(journal, "b", 10, Alive{alive}), f.Find("B")->GetComponent<Recorder>());
  scene.scheduler().Start(Wait(journal, "none", 10, Alive{alive}), nullptr);
  scene.Destroy(f.Find("A"));
  f.Frames(1);
  EXPECT_EQ(scene.scheduler().Count(), 2u);
  EXPECT_EQ(alive, 2);
}

// A task made but never started, or replaced by another, is dropped with its frame.
TEST(TaskTest, AReplacedTaskIsDropped) {
  Journal journal;
  int first = 0, second = 0;
  Task task = Wait(journal, "first", 1, Alive{first});
  task = Wait(journal, "second", 1, Alive{second});
  Scheduler scheduler;
  scheduler.Start(std::move(task), nullptr);
  EXPECT_EQ(journal, Journal{"second:begin"});
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  { Task unstarted = Wait(journal, "unstarted", 1, Alive{first}); }
  EXPECT_EQ(first, 0);
}

TEST(TaskDeathTest, ATaskThatThrowsEndsTheProgramSayingWhy) {
  EXPECT_DEATH(
      {
        Scheduler scheduler;
        scheduler.Start(Throws(), nullptr);
        scheduler.SetClock(0, 1);
        scheduler.ResumeDue();
      },
      "a timed task threw an exception");
}

}  // namespace
}  // namespace hz::testing
