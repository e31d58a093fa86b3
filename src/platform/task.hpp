// Timed tasks: C++20 coroutines that wait scaled game time (WaitSeconds) or one frame (NextFrame)
// between their steps, as the game describes them: "tick, wait 3 seconds, start the next tick".
// A task runs at once up to its first wait when it is started; the scheduler resumes it once its wait
// is over, after the frame ticks of that frame. Tasks belong to their scene and end with it.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/coro.hpp"

namespace hz {

class Scheduler;
class Component;

// Waits this many seconds of scaled game time; time scale 0 holds it forever.
struct WaitSeconds {
  float seconds;
};
// Waits until the next frame's resume step, whatever the time scale.
struct NextFrame {};

class Task {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;
    double wakeAt = 0;
    std::uint64_t wakeFrame = 0;
    bool waitsFrame = false;

    Task get_return_object() { return Task{coro::coroutine_handle<promise_type>::from_promise(*this)}; }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Awaiter {
      bool await_ready() const noexcept { return false; }
      void await_suspend(coro::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(WaitSeconds wait);
    Awaiter await_transform(NextFrame);
  };

  Task() = default;
  Task(Task&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

 private:
  friend class Scheduler;
  explicit Task(coro::coroutine_handle<promise_type> h) : handle_(h) {}
  coro::coroutine_handle<promise_type> handle_;
};

// A handle to a started task, kept by a component that must not run a task twice. Empty by default;
// the component empties it itself when the task ends (the game's own rule), so it is only an identity.
class TaskHandle {
 public:
  TaskHandle() = default;
  bool empty() const { return id_ == 0; }
  explicit operator bool() const { return id_ != 0; }
  void Clear() { id_ = 0; }
  std::uint64_t id() const { return id_; }
  friend bool operator==(TaskHandle a, TaskHandle b) { return a.id_ == b.id_; }

 private:
  friend class Scheduler;
  explicit TaskHandle(std::uint64_t id) : id_(id) {}
  std::uint64_t id_ = 0;
};

class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the task up to its first wait. The owner's tasks end when the owner is destroyed.
  TaskHandle Start(Task task, const Component* owner);
  // The engine sets the clock at the start of every frame, so a wait started by a frame tick counts
  // from that frame's time.
  void SetClock(double scaledTime, std::uint64_t frame) {
    now_ = scaledTime;
    frame_ = frame;
  }
  // Resumes every task whose wait is over (tasks started meanwhile wait for a later frame).
  void ResumeDue();
  void StopOwnedBy(const Component* owner);
  // Ends, in one pass, the tasks of every owner whose object has been marked destroyed.
  void StopOwnedByDestroyed();
  void StopAll();
  bool Running(TaskHandle handle) const { return tasks_.count(handle.id()) != 0; }
  size_t Count() const { return tasks_.size(); }

  double now() const { return now_; }
  std::uint64_t frame() const { return frame_; }

 private:
  struct Entry {
    coro::coroutine_handle<Task::promise_type> handle;
    const Component* owner;
  };
  // Resumes one task; returns false when it has finished (and is then destroyed).
  bool Resume(std::uint64_t id);

  std::unordered_map<std::uint64_t, Entry> tasks_;
  std::vector<std::uint64_t> order_;  // start order, so tasks due together resume as they were started
  std::vector<std::uint64_t> due_;
  std::uint64_t nextId_ = 1;
  double now_ = 0;
  std::uint64_t frame_ = 0;
};

}  // namespace hz
