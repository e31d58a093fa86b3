// The save follows its file: when the folder or the file is deleted, moved or replaced while the game
// plays (a cleaner, a sync tool, the player), the next flush makes the folder and the file again at the
// save's path with every value of the game, and says so in the log. Where that cannot be done, saving
// pauses and the stop status is 3: never status 0 with the progress lost.
#include <sys/wait.h>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/prefs.hpp"
#include "robustness/game_process.hpp"
#include "robustness/robustness_support.hpp"
#include "store/sqlite/prefs_sqlite.hpp"

namespace hz {
namespace {

using namespace robustness;

// Files in folder whose names start with prefix.
int CountStartingWith(const fs::path& folder, const std::string& prefix) {
  int n = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) ++n;
  return n;
}

struct LossCase {
  const char* name;
  // What happens to the save's folder (data) holding save.db while the game plays.
  std::function<void(const fs::path& data)> lose;
};

void PrintTo(const LossCase& c, std::ostream* os) {
  *os << c.name;
}

class LostSave : public ::testing::TestWithParam<LossCase> {};

TEST_P(LostSave, IsMadeAgainAtItsPathWithEveryValue) {
  TempFolder folder;
  const fs::path data = folder.path() / "data";
  const std::string path = (data / "save.db").string();
  CapturedLog errors;
  auto prefs = OpenSave(path, &errors.log);
  prefs->SetFloat("para", 100);
  prefs->SetFloat("urun0", 1);
  prefs->SetString("isim", "Ayşe");
  ASSERT_TRUE(prefs->Flush());
  ASSERT_EQ(errors.text, "");

  GetParam().lose(data);
  prefs->SetFloat("para", 200);
  EXPECT_TRUE(prefs->Flush());
  EXPECT_FALSE(prefs->SavingPaused());
  EXPECT_NE(errors.text.find("deleted, moved or replaced while the game ran"), std::string::npos)
      << errors.text;
  EXPECT_NE(errors.text.find("made again with all 3 values"), std::string::npos) << errors.text;
  // It goes on saving into the new file.
  prefs->SetFloat("urun1", 1);
  EXPECT_TRUE(prefs->Close());
  prefs.reset();

  CapturedLog later;
  auto reopened = OpenSave(path, &later.log);
  EXPECT_EQ(reopened->GetFloat("para", 0), 200);
  EXPECT_EQ(reopened->GetFloat("urun0", 0), 1);
  EXPECT_EQ(reopened->GetFloat("urun1", 0), 1);
  EXPECT_EQ(reopened->GetString("isim", ""), "Ayşe");
  EXPECT_EQ(later.text, "");
}

INSTANTIATE_TEST_SUITE_P(
    Losses, LostSave,
    ::testing::Values(LossCase{"FolderDeleted", [](const fs::path& data) { fs::remove_all(data); }},
                      LossCase{"FileDeleted", [](const fs::path& data) { fs::remove(data / "save.db"); }},
                      LossCase{"FolderMoved",
                               [](const fs::path& data) { fs::rename(data, data.string() + "-moved"); }},
                      LossCase{"FileMovedAway",
                               [](const fs::path& data) { fs::rename(data / "save.db", data / "old.db"); }}),
    [](const ::testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

// A file put in the save's place is not written over: it is moved aside with its own name, and the
// save is made again from the game's memory.
TEST(LostSaveReplaced, TheFileFoundInItsPlaceIsKeptAside) {
  TempFolder folder;
  const std::string path = folder.File("save.db");
  CapturedLog errors;
  auto prefs = OpenSave(path, &errors.log);
  prefs->SetFloat("para", 100);
  ASSERT_TRUE(prefs->Flush());
  const std::string stranger = "not the game's save\n";
  WriteFile(folder.File("stranger"), stranger);
  fs::rename(folder.File("stranger"), path);
  prefs->SetFloat("para", 150);
  EXPECT_TRUE(prefs->Close());
  prefs.reset();
  std::string listing;
  for (const auto& entry : fs::directory_iterator(folder.path()))
    listing += entry.path().filename().string() + " ";
  ASSERT_EQ(CountStartingWith(folder.path(), "save.db.replaced-"), 1) << errors.text << listing;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    if (entry.path().filename().string().rfind("save.db.replaced-", 0) == 0 &&
        entry.path().string().find("-wal") == std::string::npos) {
      EXPECT_EQ(ReadFile(entry.path()), stranger);
    }
  }
  CapturedLog later;
  EXPECT_EQ(OpenSave(path, &later.log)->GetFloat("para", 0), 150);
}

// The folder cannot be made again (a file stands where it was): saving pauses and the close says the
// changes were not saved.
TEST(LostSaveImpossible, SavingPausesAndTheCloseSaysSo) {
  TempFolder folder;
  const fs::path data = folder.path() / "data";
  const std::string path = (data / "save.db").string();
  CapturedLog errors;
  auto prefs = OpenSave(path, &errors.log);
  prefs->SetFloat("para", 100);
  ASSERT_TRUE(prefs->Flush());
  fs::remove_all(data);
  WriteFile(data, "a file where the folder was");
  prefs->SetFloat("para", 200);
  EXPECT_FALSE(prefs->Flush());
  EXPECT_TRUE(prefs->SavingPaused());
  EXPECT_FALSE(prefs->Close());
  EXPECT_NE(errors.text.find("saving is paused"), std::string::npos) << errors.text;
}

// As a player meets it: hazine-sim, or the window under SDL's dummy driver, plays on a save, the folder
// goes two seconds in, the player buys on.
class LostSaveProgram : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    sim_ = SimPath();
    if (sim_.empty()) GTEST_SKIP() << "hazine-sim is not built next to the tests";
    data_ = folder_.path() / "data";
    store_ = (data_ / "save.db").string();
    const std::string window = DesktopPath(sim_);
    if (Window() && window.empty()) GTEST_SKIP() << "the window is not built in this build";
    game_ = Window() ? std::make_unique<GameProcess>(
                           window, std::vector<std::string>{"--store", store_, "--script", "-"},
                           folder_.File("err"))
                     : std::make_unique<GameProcess>(sim_, std::vector<std::string>{"--store", store_},
                                                     folder_.File("err"));
    ASSERT_TRUE(game_->Started());
    game_->Send("pref float para 1000\nload 1\ncall ShopManager.LevelUp\nwait 2\nget Tap.bakanLevel\n");
    ASSERT_TRUE(game_->WaitFor("Tap.bakanLevel = 2\r\n"));
  }

  // The window under SDL's dummy driver instead of hazine-sim.
  bool Window() const { return GetParam(); }

  // Buys another level, waits and ends the script: the program's status.
  int PlayOnAndEnd() {
    game_->Send("call ShopManager.LevelUp\nwait 3\nget Tap.bakanLevel\n");
    EXPECT_TRUE(game_->WaitFor("Tap.bakanLevel = 3\r\n"));
    game_->EndInput();
    int status = 0;
    EXPECT_TRUE(game_->Ended(status));
    return status;
  }

  TempFolder folder_;
  std::string sim_, store_;
  fs::path data_;
  std::unique_ptr<GameProcess> game_;
};

TEST_P(LostSaveProgram, TheFolderDeletedMidPlayHoldsEveryLevelAfterwards) {
  fs::remove_all(data_);
  const int status = PlayOnAndEnd();
  const std::string err = ReadFile(folder_.File("err"));
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << err;
  EXPECT_NE(err.find("made again"), std::string::npos) << err;
  CapturedLog errors;
  auto saved = OpenSave(store_, &errors.log);
  EXPECT_EQ(saved->GetFloat("bakanLevel", 0), 3);
  if (!Window()) {
    EXPECT_GT(saved->GetFloat("para", 0), 0);
  }
  EXPECT_TRUE(saved->Has("addedPrice")) << "a key written before the folder went is missing";
}

TEST_P(LostSaveProgram, AFolderThatCannotBeMadeAgainEndsWithStatusThree) {
  fs::remove_all(data_);
  WriteFile(data_, "a file where the folder was");
  const int status = PlayOnAndEnd();
  const std::string err = ReadFile(folder_.File("err"));
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 3) << err;
  EXPECT_NE(err.find("were not saved"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(HazineSimAndWindow, LostSaveProgram, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Window" : "HazineSim";
                         });

}  // namespace
}  // namespace hz
