// Backup files of save codes: named after the local time, never written over one another nor through a
// link, whole even when two copies of the game write at once, the newest found by the place each records
// (not by the clock) among files of any other kind, and a folder that cannot be written says so.
#include "host/common/backup_folder.hpp"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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
  BackupFolder folder((base / "yeni" / "klasor").string());
  std::string error;
  const std::string first = folder.Keep("HZ1-BIR", kWhen, error);
  const std::string second = folder.Keep("HZ1-IKI", kWhen, error);
  ASSERT_FALSE(first.empty()) << error;
  ASSERT_FALSE(second.empty()) << error;
  EXPECT_EQ(fs::path(first).filename(), "hazine-kayit-20261224-181500.txt");
  EXPECT_EQ(fs::path(second).filename(), "hazine-kayit-20261224-181500-2.txt");
  EXPECT_EQ(Read(first), "HZ1-BIR\n# Hazine kayıt yedeği, sıra 1\n");
  EXPECT_EQ(Read(second), "HZ1-IKI\n# Hazine kayıt yedeği, sıra 2\n");
  for (const auto& entry : fs::directory_iterator(base / "yeni" / "klasor"))
    EXPECT_EQ(entry.path().extension(), ".txt") << entry.path();  // no temporary file is left
}

// Files written before backups recorded their place: ordered by the time and serial of their names.
TEST_F(BackupFolderTest, OlderFilesWithoutAPlaceAreOrderedByTheirNames) {
  Write("hazine-kayit-20261224-181500.txt", "HZ1-ESKI\n");
  Write("hazine-kayit-20261225-090000-9.txt", "HZ1-DOKUZ\n");
  Write("hazine-kayit-20261225-090000-10.txt", "HZ1-ON\n");
  Write("hazine-kayit-20261225-090000.txt", "HZ1-ILK\n");
  // Other files, whatever their times, are not backups.
  Write("hazine-kayit-20991231-235959.txt.tmp", "yarım");
  Write("hazine-kayit-2099.txt", "HZ1-YANLIS\n");
  Write("hazine-kayit-20991231-235959-1.txt", "HZ1-YANLIS\n");
  Write("notlar.txt", "HZ1-YANLIS\n");
  Write("hazine-kayit-20991231-235959.txt", std::string(100 * 1024, 'A'));
  fs::create_directories(base / "hazine-kayit-20991231-235958.txt");
  std::string code, path;
  ASSERT_TRUE(BackupFolder(base.string()).Newest(code, path));
  EXPECT_EQ(code, "HZ1-ON\n");
  EXPECT_EQ(fs::path(path).filename(), "hazine-kayit-20261225-090000-10.txt");
}

// A clock set back (or an autumn change of daylight saving time) makes a later backup's name older.
TEST_F(BackupFolderTest, TheNewestIsTheLastWrittenWhateverTheClockSaid) {
  BackupFolder folder(base.string());
  Write("hazine-kayit-20300101-000000.txt", "HZ1-ESKI\n");  // an old file with a name far ahead
  std::string error;
  ASSERT_FALSE(folder.Keep("HZ1-ONCE", kWhen + 3600, error).empty()) << error;
  ASSERT_FALSE(folder.Keep("HZ1-SONRA", kWhen, error).empty()) << error;
  std::string code, path;
  ASSERT_TRUE(folder.Newest(code, path));
  EXPECT_EQ(code, "HZ1-SONRA\n");
  EXPECT_EQ(fs::path(path).filename(), "hazine-kayit-20261224-181500.txt");
}

// A link planted where the backup goes, or at the old temporary name, is neither followed nor replaced,
// and a file already at a name is left whole.
TEST_F(BackupFolderTest, LinksAndFilesInTheWayAreLeftAlone) {
  const fs::path victim = base / "kurban.txt";
  Write("kurban.txt", "dokunma\n");
  fs::create_symlink(victim, base / "hazine-kayit-20261224-181500.txt");
  fs::create_symlink(victim, base / "hazine-kayit-20261224-181500-2.txt.tmp");
  fs::create_symlink(base / "yok.txt", base / "hazine-kayit-20261224-181500-2.txt");  // dangling
  Write("hazine-kayit-20261224-181500-3.txt", "HZ1-VARDI\n");
  std::string error;
  const std::string kept = BackupFolder(base.string()).Keep("HZ1-YENI", kWhen, error);
  ASSERT_FALSE(kept.empty()) << error;
  EXPECT_EQ(fs::path(kept).filename(), "hazine-kayit-20261224-181500-4.txt");
  EXPECT_EQ(Read(victim), "dokunma\n");
  EXPECT_FALSE(fs::exists(base / "yok.txt"));
  EXPECT_EQ(Read(base / "hazine-kayit-20261224-181500-3.txt"), "HZ1-VARDI\n");
  EXPECT_TRUE(fs::is_symlink(base / "hazine-kayit-20261224-181500.txt"));
}

// Two copies of the game exporting within the same second: each backup whole, in a file of its own.
TEST_F(BackupFolderTest, TwoWritersAtOnceEachKeepAWholeFile) {
  constexpr int kRounds = 100;
  for (int round = 0; round < kRounds; ++round) {
    const fs::path folderPath = base / std::to_string(round);
    std::string errors[2], paths[2];
    std::thread writers[2];
    const std::string codes[2] = {"HZ1-" + std::string(3000, 'A'), "HZ1-" + std::string(3000, 'B')};
    for (int w = 0; w < 2; ++w)
      writers[w] = std::thread(
          [&, w] { paths[w] = BackupFolder(folderPath.string()).Keep(codes[w], kWhen, errors[w]); });
    for (auto& t : writers) t.join();
    ASSERT_FALSE(paths[0].empty()) << errors[0];
    ASSERT_FALSE(paths[1].empty()) << errors[1];
    ASSERT_NE(paths[0], paths[1]);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folderPath)) {
      ++files;
      const std::string text = Read(entry.path());
      EXPECT_TRUE(text.rfind(codes[0] + "\n#", 0) == 0 || text.rfind(codes[1] + "\n#", 0) == 0)
          << entry.path();
    }
    EXPECT_EQ(files, 2);
  }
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
