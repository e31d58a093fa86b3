// One copy of the game per save: while one copy plays on a save file, a second one (a second window, or
// the window and hazine-sim) reads nothing of it, writes nothing to it and ends with status 4, and the
// first plays on undisturbed. The playing copy keeps no -shm beside the save, so nothing another program
// does to such a file can stop it.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/prefs.hpp"
#include "robustness/game_process.hpp"
#include "robustness/robustness_support.hpp"
#include "store/sqlite/prefs_sqlite.hpp"

namespace hz {
namespace {

using namespace robustness;

TEST(SecondCopy, ASecondStoreOnAnOpenSaveReadsAndWritesNothing) {
  TempFolder folder;
  const std::string path = folder.File("save.db");
  CapturedLog first, second;
  auto playing = OpenSave(path, &first.log);
  playing->SetFloat("para", 100);
  playing->SetFloat("urun0", 5);
  ASSERT_TRUE(playing->Flush());
  EXPECT_FALSE(playing->HeldElsewhere());

  auto other = OpenSave(path, &second.log);
  EXPECT_TRUE(other->HeldElsewhere());
  EXPECT_TRUE(other->Entries().empty()) << "the second copy read the save";
  EXPECT_NE(second.text.find("open in another copy of the game"), std::string::npos) << second.text;
  // Its game would buy levels for free and then wipe the save: none of it may reach the file.
  other->SetFloat("urun0", 7);
  other->DeleteAll();
  other->SetFloat("para", 1);
  EXPECT_FALSE(other->Close()) << "the second copy's changes were not saved, and it says so";
  other.reset();

  // The first copy plays on and saves as before.
  playing->SetFloat("para", 150);
  EXPECT_TRUE(playing->Flush());
  EXPECT_FALSE(playing->SavingPaused());
  EXPECT_TRUE(playing->Close());
  playing.reset();
  CapturedLog later;
  auto reopened = OpenSave(path, &later.log);
  EXPECT_EQ(reopened->GetFloat("para", 0), 150);
  EXPECT_EQ(reopened->GetFloat("urun0", 0), 5);
  EXPECT_EQ(first.text + later.text, "");
}

TEST(SecondCopy, AnotherProgramCannotReadTheSaveWhileTheGamePlaysAndNoShmIsKept) {
  TempFolder folder;
  const std::string path = folder.File("save.db");
  CapturedLog errors;
  auto playing = OpenSave(path, &errors.log);
  playing->SetFloat("para", 3);
  ASSERT_TRUE(playing->Flush());
  EXPECT_FALSE(fs::exists(path + "-shm")) << "a -shm beside the save can be shrunk under the game";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 50);
  EXPECT_EQ(sqlite3_exec(db, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr) & 0xff, SQLITE_BUSY);
  sqlite3_close(db);
}

// The save file of a hazine-sim that plays, with the program's script still open.
class PlayingCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_ = SimPath();
    if (sim_.empty()) GTEST_SKIP() << "hazine-sim is not built next to the tests";
    store_ = folder_.File("save.db");
    first_ = std::make_unique<GameProcess>(sim_, std::vector<std::string>{"--store", store_},
                                           folder_.File("first.err"));
    ASSERT_TRUE(first_->Started());
    first_->Send("load 1\ntap free\nwait 2\nget Tap.mainMoney\n");
    ASSERT_TRUE(first_->WaitFor("Tap.mainMoney = 1\r\n"));
    before_ = ReadFile(store_);
  }

  // The first copy taps on, ends its script and must end well, with its own progress saved.
  void FirstPlaysOn() {
    first_->Send("tap free\ntap free\nwait 2\nget Tap.mainMoney\n");
    ASSERT_TRUE(first_->WaitFor("Tap.mainMoney = 3\r\n"));
    first_->EndInput();
    int status = 0;
    ASSERT_TRUE(first_->Ended(status));
    ASSERT_TRUE(WIFEXITED(status)) << "the first copy died: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(folder_.File("first.err"));
    CapturedLog errors;
    auto saved = OpenSave(store_, &errors.log);
    EXPECT_EQ(saved->GetFloat("para", 0), 3);
    EXPECT_EQ(saved->GetFloat("urun0", 0), 0) << "the second copy's purchase reached the save";
    EXPECT_EQ(errors.text, "");
  }

  // Runs a program to its end; its status, standard output and standard error.
  int Run(const std::string& command, std::string& out, std::string& err) {
    const int status =
        std::system((command + " >'" + folder_.File("out") + "' 2>'" + folder_.File("err") + "'").c_str());
    out = ReadFile(folder_.File("out"));
    err = ReadFile(folder_.File("err"));
    return status;
  }

  TempFolder folder_;
  std::string sim_, store_, before_;
  std::unique_ptr<GameProcess> first_;
};

// What a second copy's script would do to the save if it could: buy, spend, wipe.
constexpr const char* kGreedyScript =
    "load 1\npref float para 50000\ncall MarketUrun#0.LevelUP\npref float urun0 2\nframes 120\n";

TEST_F(PlayingCopy, ASecondHazineSimEndsWithStatusFourAndWritesNothing) {
  WriteFile(folder_.File("greedy.hsim"), kGreedyScript);
  std::string out, err;
  const int status =
      Run(SimCommand(sim_) + " --store '" + store_ + "' '" + folder_.File("greedy.hsim") + "'", out, err);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 4) << err;
  EXPECT_NE(err.find("is open in another copy of the game"), std::string::npos) << err;
  EXPECT_EQ(out, "") << "the second copy ran its script";
  EXPECT_TRUE(ReadFile(store_) == before_) << "the second copy changed the save";
  FirstPlaysOn();
}

TEST_F(PlayingCopy, TheWindowOnAHeldSaveEndsWithStatusFourBeforeItPlays) {
  const std::string desktop = DesktopPath(sim_);
  if (desktop.empty()) GTEST_SKIP() << "the window is not built in this build";
  WriteFile(folder_.File("greedy.hsim"), kGreedyScript);
  std::string out, err;
  const int status = Run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + SimCommand(desktop) + " --store '" +
                             store_ + "' --script '" + folder_.File("greedy.hsim") + "'",
                         out, err);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 4) << err;
  EXPECT_NE(err.find("is open in another copy of the game"), std::string::npos) << err;
  EXPECT_TRUE(ReadFile(store_) == before_) << "the window changed the save";
  FirstPlaysOn();
}

// A file system remounted read-only, or a cleaner, can make a -shm beside the save unusable; the game,
// which keeps none, plays on and saves.
TEST_F(PlayingCopy, ShrinkingAShmBesideThePlayedSaveDoesNotStopTheGame) {
  const std::string shm = store_ + "-shm";
  EXPECT_FALSE(fs::exists(shm)) << "the playing game keeps a -shm";
  if (fs::exists(shm)) {
    fs::resize_file(shm, 0);
    chmod(shm.c_str(), 0444);
  }
  FirstPlaysOn();
}

}  // namespace
}  // namespace hz
