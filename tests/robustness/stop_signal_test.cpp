// An orderly stop of hazine-sim or of the window (SIGTERM, SIGINT, a closed terminal's SIGHUP) loses
// nothing: a value written a moment before the stop, long before the store's next scheduled flush, is in
// the save file afterwards, whether the script was waiting for its next line or in a long wait.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/prefs.hpp"
#include "robustness/game_process.hpp"
#include "robustness/robustness_support.hpp"
#include "store/sqlite/prefs_sqlite.hpp"

namespace hz {
namespace {

using namespace robustness;

struct StopCase {
  const char* name;
  bool desktop;  // the window, else hazine-sim
  int signal;
  bool inLongWait;  // the signal comes during a long wait, not while the runner waits for a line
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.name;
}

class OrderlyStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(OrderlyStop, SavesWhatWasWrittenJustBefore) {
  const StopCase& c = GetParam();
  const std::string sim = SimPath();
  if (sim.empty()) GTEST_SKIP() << "hazine-sim is not built next to the tests";
  const std::string desktop = DesktopPath(sim);
  if (c.desktop && desktop.empty()) GTEST_SKIP() << "the window is not built in this build";
  TempFolder folder;
  const std::string store = folder.File("save.db");
  GameProcess process(c.desktop ? desktop : sim,
                      c.desktop ? std::vector<std::string>{"--store", store, "--script", "-"}
                                : std::vector<std::string>{"--store", store});
  ASSERT_TRUE(process.Started());
  // Two frames after the writes: far less than the second after which the store would flush by itself.
  process.Send("load 1\npref int probe 7\npref string isim \"Son Kayit\"\ntap free\nget Tap.mainMoney\n");
  ASSERT_TRUE(process.WaitFor("Tap.mainMoney = "));
  if (c.inLongWait) {
    process.Send("pref int probe 8\nframes 1\nget Time.frameCount\nwait 100000\n");
    ASSERT_TRUE(process.WaitFor("Time.frameCount = "));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  process.Signal(c.signal);
  int status = 0;
  ASSERT_TRUE(process.Ended(status)) << "the game did not stop";
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), c.signal) << "it ends as the signal would have ended it";

  Log log;
  std::string errors;
  log.SetSink([&](LogLevel, std::string_view line) { errors.append(line).append("\n"); });
  Prefs saved(OpenSqlitePrefs(store, &log), &log);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(saved.GetInt("probe", 0), c.inLongWait ? 8 : 7);
  EXPECT_EQ(saved.GetString("isim", ""), "Son Kayit");
  EXPECT_EQ(saved.GetFloat("para", -1), 1) << "the tap's credit was saved";
  if (c.inLongWait) {
    EXPECT_TRUE(saved.Has("dakika")) << "the clock of the long wait was saved";
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, OrderlyStop,
                         ::testing::Values(StopCase{"TermWhileReading", false, SIGTERM, false},
                                           StopCase{"IntWhileReading", false, SIGINT, false},
                                           StopCase{"HupWhileReading", false, SIGHUP, false},
                                           StopCase{"TermDuringALongWait", false, SIGTERM, true},
                                           StopCase{"IntDuringALongWait", false, SIGINT, true},
                                           StopCase{"HupDuringALongWait", false, SIGHUP, true},
                                           StopCase{"WindowTermWhileReading", true, SIGTERM, false},
                                           StopCase{"WindowHupWhileReading", true, SIGHUP, false},
                                           StopCase{"WindowIntDuringALongWait", true, SIGINT, true},
                                           StopCase{"WindowHupDuringALongWait", true, SIGHUP, true}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- Stops that could not save: the status tells the truth ----

// A player on a small disk that fills up after the first save: hazine-sim has played and saved once,
// then the disk is full and the script writes more than the disk can take.
class FullDiskStop : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_ = SimPath();
    if (sim_.empty()) GTEST_SKIP() << "hazine-sim is not built next to the tests";
    disk_ = std::make_unique<SmallDisk>(folder_.path());
    if (!disk_->mounted()) GTEST_SKIP() << disk_->Why();
    store_ = folder_.File("save.db");
    errors_ = (fs::temp_directory_path() / ("hazine-stop-err-" + std::to_string(getpid()))).string();
    game_ = std::make_unique<GameProcess>(sim_, std::vector<std::string>{"--store", store_}, errors_);
    ASSERT_TRUE(game_->Started());
    game_->Send("load 1\ntap free\nwait 2\nget Tap.mainMoney\n");
    ASSERT_TRUE(game_->WaitFor("Tap.mainMoney = 1\r\n"));
    disk_->Fill();
    std::string lines;
    for (int n = 0; n < 40; ++n)
      lines += "pref string kayit" + std::to_string(n) + " " + std::string(4000, 'c') + "\n";
    game_->Send(lines + "wait 2\nget Time.frameCount\n");
    ASSERT_TRUE(game_->WaitFor("Time.frameCount = "));
  }
  void TearDown() override {
    std::error_code ec;
    if (!errors_.empty()) fs::remove(errors_, ec);
  }

  // The disk has room again: whether the save holds what the script wrote after it filled up.
  bool SavedTheLastChanges() {
    disk_->Free();
    Log quiet;
    Prefs saved(OpenSqlitePrefs(store_, &quiet), &quiet);
    EXPECT_EQ(saved.GetFloat("para", 0), 1) << "the save from before the disk filled up is gone";
    return saved.Has("kayit39");
  }

  TempFolder folder_;
  std::unique_ptr<SmallDisk> disk_;
  std::string sim_, store_, errors_;
  std::unique_ptr<GameProcess> game_;
};

TEST_F(FullDiskStop, ASignalThatCannotSaveEndsWithStatusThreeAndSaysSo) {
  game_->Signal(SIGTERM);
  int status = 0;
  ASSERT_TRUE(game_->Ended(status));
  const std::string err = ReadFile(errors_);
  ASSERT_TRUE(WIFEXITED(status)) << "it ended as a clean stop by the signal would: " << status << "\n" << err;
  EXPECT_EQ(WEXITSTATUS(status), 3) << err;
  EXPECT_NE(err.find("were not saved"), std::string::npos) << err;
  EXPECT_FALSE(SavedTheLastChanges()) << "status 3, yet the changes were saved";
}

TEST_F(FullDiskStop, TheStatusAtTheScriptsEndIsTheOneOfTheLastAttempt) {
  game_->EndInput();
  int status = 0;
  ASSERT_TRUE(game_->Ended(status));
  const std::string err = ReadFile(errors_);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  const bool saved = SavedTheLastChanges();
  // Whatever the disk allowed on the way out, the status and the file agree, and nothing was written
  // after the status was decided.
  EXPECT_EQ(WEXITSTATUS(status), saved ? 0 : 3) << err;
  EXPECT_EQ(err.find("is written again"), std::string::npos) << "a write after the status: " << err;
}

}  // namespace
}  // namespace hz
