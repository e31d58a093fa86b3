// The store's writer thread. The game thread's side (Write, Paused, Close) only takes a lock that the
// writer holds for a moment between two commits, never while it talks to the disk.
#include "store/sqlite/background_writer.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>

namespace hz {
namespace {

// A refused batch is offered again after this much real time, as the store did before it had a thread.
constexpr std::chrono::seconds kRetryInterval{1};

// later applied after earlier, as one batch: a delete in later wipes what earlier wrote.
PrefChanges Merged(PrefChanges earlier, PrefChanges later) {
  if (later.deletedAll) return later;
  std::unordered_map<std::string, std::size_t> at;
  for (std::size_t i = 0; i < earlier.written.size(); ++i) at.emplace(earlier.written[i].first, i);
  for (auto& [key, value] : later.written) {
    if (auto it = at.find(key); it != at.end()) {
      earlier.written[it->second].second = std::move(value);
    } else {
      at.emplace(key, earlier.written.size());
      earlier.written.emplace_back(std::move(key), std::move(value));
    }
  }
  return earlier;
}

class BackgroundWriter final : public PrefsBackend {
 public:
  BackgroundWriter(std::unique_ptr<PrefsBackend> device, WriterPace pace)
      : device_(std::move(device)),
        pace_(pace),
        held_(device_->HeldElsewhere()),
        paused_(device_->Paused()) {}
  ~BackgroundWriter() override { Close(); }

  // Before the first batch, on the game thread: the writer has not touched the device yet.
  std::vector<std::pair<std::string, PrefValue>> LoadAll() override { return device_->LoadAll(); }

  bool Write(const PrefChanges& changes) override {
    std::unique_lock lock(mutex_);
    pending_ = pending_ ? Merged(std::move(*pending_), changes) : changes;
    fresh_ = true;
    const std::uint64_t mine = ++handed_;
    if (!thread_.joinable()) {
      closing_ = false;
      thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
    // A refused batch stays with the writer, which offers it again: the game's entries are clean either way.
    if (pace_ == WriterPace::WaitForEachBatch) attempted_.wait(lock, [&] { return tried_ >= mine; });
    return true;
  }

  bool Paused() const override { return paused_.load(std::memory_order_relaxed); }
  bool HeldElsewhere() const override { return held_; }

  void Close() override {
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) {
        device_->Close();
        return;
      }
      closing_ = true;
      wake_.notify_one();
    }
    thread_.join();
    device_->Close();
  }

  bool Unsaved() const override {
    std::lock_guard lock(mutex_);
    return pending_.has_value();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (failing_) {
        wake_.wait_for(lock, kRetryInterval, [this] { return closing_ || fresh_; });
      } else {
        wake_.wait(lock, [this] { return closing_ || fresh_; });
      }
      // The close's own attempt: whatever is still pending is tried once more after Close was called.
      const bool last = closing_;
      if (pending_) Attempt(lock);
      if (last) return;
    }
  }

  // Writes the pending batch with the lock let go; a refused one goes back in front of what came since.
  void Attempt(std::unique_lock<std::mutex>& lock) {
    PrefChanges batch = std::move(*pending_);
    pending_.reset();
    fresh_ = false;
    const std::uint64_t upTo = handed_;
    lock.unlock();
    const bool written = device_->Write(batch);
    const bool paused = device_->Paused();
    lock.lock();
    if (!written) pending_ = pending_ ? Merged(std::move(batch), std::move(*pending_)) : std::move(batch);
    failing_ = !written;
    paused_.store(!written || paused, std::memory_order_relaxed);
    tried_ = upTo;
    attempted_.notify_all();
  }

  std::unique_ptr<PrefsBackend> device_;
  const WriterPace pace_;
  const bool held_;
  std::atomic<bool> paused_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable attempted_;
  std::uint64_t handed_ = 0;  // batches handed over so far
  std::uint64_t tried_ = 0;   // of those, the ones the device has been offered
  // What the game handed over and the device has not taken yet.
  std::optional<PrefChanges> pending_;
  bool fresh_ = false;  // a batch came since the last attempt
  bool failing_ = false;
  bool closing_ = false;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<PrefsBackend> WriteInBackground(std::unique_ptr<PrefsBackend> device, WriterPace pace) {
  return std::make_unique<BackgroundWriter>(std::move(device), pace);
}

}  // namespace hz
