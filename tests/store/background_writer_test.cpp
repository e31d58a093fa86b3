// The store's writer thread: the game thread hands over its batches and goes on while the device
// writes; batches handed over meanwhile are merged into one, not queued; the order of the writes, a
// refused write offered again, and the close that waits, tries once more and tells the truth.
#include "store/sqlite/background_writer.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/prefs.hpp"

namespace hz {
namespace {

// A device the test holds in its hand: it records every batch, can be made to refuse, and can be
// stopped inside a write until the test lets it go.
struct Device {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<PrefChanges> written;
  int attempts = 0;
  bool refuse = false;
  bool hold = false;    // a write waits inside the device while this is set
  bool inside = false;  // a write is waiting inside
  bool closed = false;

  void Hold() {
    std::lock_guard lock(mutex);
    hold = true;
  }
  void Release() {
    std::lock_guard lock(mutex);
    hold = false;
    changed.notify_all();
  }
  // Waits (at most ten seconds) until a write is held inside the device.
  bool WaitInside() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return inside; });
  }
};

class HeldDevice final : public PrefsBackend {
 public:
  explicit HeldDevice(Device& device) : device_(device) {}
  std::vector<std::pair<std::string, PrefValue>> LoadAll() override { return {}; }
  bool Write(const PrefChanges& changes) override {
    std::unique_lock lock(device_.mutex);
    ++device_.attempts;
    device_.inside = true;
    device_.changed.notify_all();
    device_.changed.wait(lock, [&] { return !device_.hold; });
    device_.inside = false;
    if (device_.refuse) return false;
    device_.written.push_back(changes);
    return true;
  }
  void Close() override {
    std::lock_guard lock(device_.mutex);
    device_.closed = true;
  }

 private:
  Device& device_;
};

std::vector<std::string> Keys(const PrefChanges& changes) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : changes.written) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

float FloatOf(const PrefChanges& changes, const std::string& key) {
  for (const auto& [k, value] : changes.written)
    if (k == key) return value.f;
  return -1;
}

TEST(BackgroundWriterTest, TheGameGoesOnWhileTheDeviceWritesAndLaterFlushesMergeIntoOne) {
  Device device;
  Prefs prefs(WriteInBackground(std::make_unique<HeldDevice>(device)));
  device.Hold();
  prefs.SetFloat("para", 1);
  ASSERT_TRUE(prefs.Flush());
  ASSERT_TRUE(device.WaitInside()) << "the first batch never reached the device";
  // The device is stuck inside its first write: the game's flushes return at once all the same (were
  // they to wait, this test would not get past them to let the device go).
  for (int n = 2; n <= 6; ++n) {
    prefs.SetFloat("para", static_cast<float>(n));
    prefs.SetInt("saat" + std::to_string(n), n);
    EXPECT_TRUE(prefs.Flush());
  }
  EXPECT_FALSE(prefs.SavingPaused());
  device.Release();
  EXPECT_TRUE(prefs.Close());
  std::lock_guard lock(device.mutex);
  ASSERT_EQ(device.written.size(), 2u) << "the flushes due meanwhile were not merged into one";
  EXPECT_EQ(Keys(device.written[0]), std::vector<std::string>{"para"});
  EXPECT_EQ(Keys(device.written[1]),
            (std::vector<std::string>{"para", "saat2", "saat3", "saat4", "saat5", "saat6"}));
  EXPECT_EQ(FloatOf(device.written[1], "para"), 6) << "the merged batch holds each key's last value";
  EXPECT_TRUE(device.closed);
}

TEST(BackgroundWriterTest, ADeleteMergedAfterWritesWipesThemAndStaysInFront) {
  Device device;
  Prefs prefs(WriteInBackground(std::make_unique<HeldDevice>(device)));
  device.Hold();
  prefs.SetFloat("para", 1);
  prefs.Flush();
  ASSERT_TRUE(device.WaitInside());
  prefs.SetFloat("urun0", 3);
  prefs.Flush();
  prefs.DeleteAll();
  prefs.SetString("isim", "Ali");
  prefs.Flush();
  prefs.SetFloat("ses", 40);
  prefs.Flush();
  device.Release();
  EXPECT_TRUE(prefs.Close());
  std::lock_guard lock(device.mutex);
  ASSERT_EQ(device.written.size(), 2u);
  EXPECT_TRUE(device.written[1].deletedAll);
  EXPECT_EQ(Keys(device.written[1]), (std::vector<std::string>{"isim", "ses"}));
}

TEST(BackgroundWriterTest, ARefusedBatchIsOfferedAgainWithWhatCameSince) {
  Device device;
  Prefs prefs(WriteInBackground(std::make_unique<HeldDevice>(device)));
  device.Hold();
  device.refuse = true;
  prefs.SetFloat("para", 1);
  prefs.Flush();
  ASSERT_TRUE(device.WaitInside());
  prefs.SetFloat("urun0", 2);
  prefs.Flush();
  {
    std::lock_guard lock(device.mutex);
    device.hold = false;
    device.changed.notify_all();
  }
  // The refusal shows as paused saving once the device has said no.
  for (int wait = 0; wait < 1000 && !prefs.SavingPaused(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(prefs.SavingPaused());
  {
    std::lock_guard lock(device.mutex);
    device.refuse = false;
  }
  EXPECT_TRUE(prefs.Close());
  EXPECT_FALSE(prefs.SavingPaused());
  std::lock_guard lock(device.mutex);
  ASSERT_FALSE(device.written.empty());
  PrefChanges all;
  for (const auto& batch : device.written)
    for (const auto& entry : batch.written) all.written.push_back(entry);
  EXPECT_EQ(FloatOf(all, "para"), 1);
  EXPECT_EQ(FloatOf(all, "urun0"), 2);
}

TEST(BackgroundWriterTest, TheCloseTellsWhetherItsLastAttemptWentThrough) {
  Device device;
  {
    Prefs prefs(WriteInBackground(std::make_unique<HeldDevice>(device)));
    device.refuse = true;
    prefs.SetFloat("para", 1);
    EXPECT_FALSE(prefs.Close()) << "a close whose last attempt was refused says the changes were lost";
    device.refuse = false;
  }
  std::lock_guard lock(device.mutex);
  EXPECT_TRUE(device.written.empty()) << "written after the close had reported them unsaved";
  EXPECT_GE(device.attempts, 1);
}

// The simulated clock's pace: each batch has been offered to the device when the flush returns.
TEST(BackgroundWriterTest, ThePaceOfASimulatedClockWaitsForEachBatch) {
  Device device;
  Prefs prefs(WriteInBackground(std::make_unique<HeldDevice>(device), WriterPace::WaitForEachBatch));
  for (int n = 1; n <= 3; ++n) {
    prefs.SetFloat("para", static_cast<float>(n));
    EXPECT_TRUE(prefs.Flush());
    std::lock_guard lock(device.mutex);
    EXPECT_EQ(device.written.size(), static_cast<std::size_t>(n));
  }
}

}  // namespace
}  // namespace hz
