// Backup files of save codes: named after the local time, never written over one another, the newest
// found by its name among files of any other kind, and a folder that cannot be written says so.
#include "host/common/backup_folder.hpp"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace hz {
namespace {

namespace fs = std::filesystem;

// Runs the backup folder against real files in a temporary directory named after the process, with
// the time zone held at UTC so that file names are predictable. Keep is checked by reading back
// the files it wrote, Newest by planting files with chosen names and seeing which one it picks.
// SetUp changes the process's time zone, so TearDown must put it back for the tests that follow.
class BackupFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names follow the local time; the test fixes the zone.
    const char* zone = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    savedZone = zone ? zone : "";
    // An empty TZ and an unset one mean different zones, so the text alone could not restore the
    // old state.
    hadZone = zone != nullptr;
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the changed TZ; the same is needed after restoring it.
    tzset();
    base = fs::temp_directory_path() / ("hazine_backups_" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
  }
  void TearDown() override {
    fs::remove_all(base);
    if (hadZone)
      setenv("TZ", savedZone.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static std::string Read(const fs::path& path) {
    std::ifstream file(path);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return text;
  }
  // The stream is a temporary, so the file is flushed and closed by the end of the statement.
  void Write(const std::string& name, const std::string& text) { std::ofstream(base / name) << text; }

  // 2026-12-24 18:15:00 UTC.
  static constexpr std::time_t kWhen = 1798136100;
  fs::path base;
  std::string savedZone;
  bool hadZone = false;
};

TEST_F(BackupFolderTest, NamesFollowTheLocalTime) {
  EXPECT_EQ(BackupFileName(kWhen), "hazine-kayit-20261224-181500.txt");
  EXPECT_EQ(BackupFileName(kWhen, 2), "hazine-kayit-20261224-181500-2.txt");
}

TEST_F(BackupFolderTest, KeepsEachCodeInAFileOfItsOwn) {
  // Neither of the two nested folders exists yet; Keep has to make both.
  BackupFolder folder((base / "yeni" / "klasor").string());
  std::string error;
  const std::string first = folder.Keep("HZ1-BIR", kWhen, error);
  // The same second again: the name is taken, so the code goes to a file ending in -2 and the
  // first stays untouched.
  const std::string second = folder.Keep("HZ1-IKI", kWhen, error);
  ASSERT_FALSE(first.empty()) << error;
  ASSERT_FALSE(second.empty()) << error;
  EXPECT_EQ(fs::path(first).filename(), "hazine-kayit-20261224-181500.txt");
  EXPECT_EQ(fs::path(second).filename(), "hazine-kayit-20261224-181500-2.txt");
  EXPECT_EQ(Read(first), "HZ1-BIR\n");
  EXPECT_EQ(Read(second), "HZ1-IKI\n");
  for (const auto& entry : fs::directory_iterator(base / "yeni" / "klasor"))
    EXPECT_EQ(entry.path().extension(), ".txt") << entry.path();  // no temporary file is left
}

TEST_F(BackupFolderTest, TheNewestIsFoundByItsName) {
  Write("hazine-kayit-20261224-181500.txt", "HZ1-ESKI\n");
  Write("hazine-kayit-20261225-090000-9.txt", "HZ1-DOKUZ\n");
  // Must win over -9 and over the name without a number. Sorted as text it would lose to both, so
  // the suffix has to be compared as a number.
  Write("hazine-kayit-20261225-090000-10.txt", "HZ1-ON\n");
  Write("hazine-kayit-20261225-090000.txt", "HZ1-ILK\n");
  // Other files, whatever their times, are not backups.
  Write("hazine-kayit-20991231-235959.txt.tmp", "yarım");
  Write("hazine-kayit-2099.txt", "HZ1-YANLIS\n");
  // Numbering starts at 2, so a suffix of -1 is not a name that Keep gives.
  Write("hazine-kayit-20991231-235959-1.txt", "HZ1-YANLIS\n");
  Write("notlar.txt", "HZ1-YANLIS\n");
  // The name is well formed and the latest of the files, so only the contents or their size can
  // rule it out.
  Write("hazine-kayit-20991231-235959.txt", std::string(100 * 1024, 'A'));
  // A folder with a fitting name must be passed over too.
  fs::create_directories(base / "hazine-kayit-20991231-235958.txt");
  std::string code, path;
  ASSERT_TRUE(BackupFolder(base.string()).Newest(code, path));
  EXPECT_EQ(code, "HZ1-ON\n");
  EXPECT_EQ(fs::path(path).filename(), "hazine-kayit-20261225-090000-10.txt");
}

TEST_F(BackupFolderTest, AnEmptyOrMissingFolderHasNoBackup) {
  std::string code, path;
  EXPECT_FALSE(BackupFolder(base.string()).Newest(code, path));
  EXPECT_FALSE(BackupFolder((base / "yok").string()).Newest(code, path));
}

TEST_F(BackupFolderTest, AFolderThatCannotBeMadeIsReported) {
  // A plain file in the middle of the path makes creating the folder fail whatever the user's
  // rights are.
  Write("dosya", "a file where the folder would be");
  std::string error;
  EXPECT_EQ(BackupFolder((base / "dosya" / "alt").string()).Keep("HZ1-X", kWhen, error), "");
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace hz
