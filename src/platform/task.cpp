// The scheduler of timed tasks.
#include "platform/task.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/scene_object.hpp"

namespace hz {
namespace {
// Sixty frames of 1/60 s add up to a little less or more than one second in binary; a wait counts as
// over within a microsecond of its end, so a one-second wait at 60 frames per second lasts 60 frames.
constexpr double kWaitTolerance = 1e-6;
}  // namespace

void Task::promise_type::unhandled_exception() {
  std::fputs("hazine: a timed task threw an exception\n", stderr);
  std::terminate();
}

Task::promise_type::Awaiter Task::promise_type::await_transform(WaitSeconds wait) {
  waitsFrame = false;
  wakeAt = (scheduler ? scheduler->now() : 0) + static_cast<double>(wait.seconds);
  return {};
}

Task::promise_type::Awaiter Task::promise_type::await_transform(NextFrame) {
  waitsFrame = true;
  wakeFrame = (scheduler ? scheduler->frame() : 0) + 1;
  return {};
}

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

Scheduler::~Scheduler() {
  StopAll();
}

TaskHandle Scheduler::Start(Task task, const Component* owner) {
  auto handle = task.handle_;
  if (!handle) return {};
  task.handle_ = {};
  handle.promise().scheduler = this;
  std::uint64_t id = nextId_++;
  tasks_.emplace(id, Entry{handle, owner});
  order_.push_back(id);
  Resume(id);  // a task that finishes at once still gets a handle naming its run
  return TaskHandle{id};
}

bool Scheduler::Resume(std::uint64_t id) {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return false;
  auto handle = it->second.handle;
  handle.resume();
  if (handle.done()) {
    // The task may have started others (rehashing the map), so look it up again.
    tasks_.erase(id);
    handle.destroy();
    return false;
  }
  return true;
}

void Scheduler::ResumeDue() {
  const double scaledTime = now_;
  const std::uint64_t frame = frame_;
  due_.clear();
  for (auto id : order_) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) continue;
    const auto& p = it->second.handle.promise();
    bool due = p.waitsFrame ? frame >= p.wakeFrame : scaledTime >= p.wakeAt - kWaitTolerance;
    if (due) due_.push_back(id);
  }
  for (auto id : due_) Resume(id);
  // Forget the ids of finished tasks.
  order_.erase(
      std::remove_if(order_.begin(), order_.end(), [this](std::uint64_t id) { return !tasks_.count(id); }),
      order_.end());
}

void Scheduler::StopOwnedBy(const Component* owner) {
  for (auto it = tasks_.begin(); it != tasks_.end();) {
    if (it->second.owner == owner) {
      it->second.handle.destroy();
      it = tasks_.erase(it);
    } else {
      ++it;
    }
  }
}

void Scheduler::StopOwnedByDestroyed() {
  for (auto it = tasks_.begin(); it != tasks_.end();) {
    const Component* owner = it->second.owner;
    if (owner && owner->gameObject && owner->gameObject->destroyed()) {
      it->second.handle.destroy();
      it = tasks_.erase(it);
    } else {
      ++it;
    }
  }
}

void Scheduler::StopAll() {
  for (auto& [id, entry] : tasks_) entry.handle.destroy();
  tasks_.clear();
  order_.clear();
}

}  // namespace hz
