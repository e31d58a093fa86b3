// One row too long to read does not hide the save: it is left out with a log line naming its key, the
// rest of the save loads, saving goes on, and the row itself stays in the file as it was, never
// written over.
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/prefs.hpp"
#include "robustness/robustness_support.hpp"
#include "store/sqlite/prefs_sqlite.hpp"

namespace hz {
namespace {

using namespace robustness;

// Runs SQL as another program would, without the store's bound on SQLite's memory; the first column of
// the last row, as text.
std::string Sql(const std::string& path, const std::string& sql) {
  const sqlite3_int64 bound = sqlite3_hard_heap_limit64(-1);
  sqlite3_hard_heap_limit64(0);
  sqlite3* db = nullptr;
  std::string last = "(no row)";
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
    sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) = values[0] != nullptr ? values[0] : "NULL";
          return 0;
        },
        &last, nullptr);
  }
  sqlite3_close(db);
  sqlite3_hard_heap_limit64(bound);
  return last;
}

// A save of the game with a 30 MB text beside its values.
void SaveWithALongRow(const std::string& path) {
  {
    Log quiet;
    Prefs prefs(OpenSqlitePrefs(path, &quiet), &quiet);
    prefs.SetFloat("para", 250);
    prefs.SetString("isim", "Deneme");
    prefs.SetFloat("urun0", 2);
    ASSERT_TRUE(prefs.Close());
  }
  Sql(path, "INSERT INTO prefs VALUES('kayitNotu', 2, NULL, NULL, CAST(zeroblob(30000000) AS TEXT))");
  ASSERT_EQ(Sql(path, "SELECT count(*) FROM prefs"), "4");
}

TEST(TooLongRow, IsLeftOutByNameAndTheRestLoadsAndSavesOn) {
  TempFolder folder;
  const std::string path = folder.File("save.db");
  SaveWithALongRow(path);
  CapturedLog errors;
  {
    Prefs prefs(OpenSqlitePrefs(path, &errors.log), &errors.log);
    EXPECT_EQ(prefs.GetFloat("para", 0), 250);
    EXPECT_EQ(prefs.GetString("isim", ""), "Deneme");
    EXPECT_EQ(prefs.GetFloat("urun0", 0), 2);
    EXPECT_FALSE(prefs.Has("kayitNotu"));
    EXPECT_FALSE(prefs.SavingPaused());
    prefs.SetFloat("para", 300);
    EXPECT_TRUE(prefs.Flush());
    prefs.SetFloat("urun1", 1);
    EXPECT_TRUE(prefs.Close());
  }
  EXPECT_NE(errors.text.find("skipped key \"kayitNotu\""), std::string::npos) << errors.text;
  // The row is in the file as it was, apart from the values the game reads and writes.
  EXPECT_EQ(Sql(path, "SELECT length(CAST(sval AS BLOB)) FROM prefs_left_out WHERE key = 'kayitNotu'"),
            "30000000");
  CapturedLog later;
  Prefs reopened(OpenSqlitePrefs(path, &later.log), &later.log);
  EXPECT_EQ(reopened.GetFloat("para", 0), 300);
  EXPECT_EQ(reopened.GetFloat("urun1", 0), 1);
  EXPECT_EQ(reopened.GetString("isim", ""), "Deneme");
  EXPECT_EQ(later.text, "") << "the row kept apart is read again";
}

TEST(TooLongRow, HazineSimPlaysOnTheSaveAndKeepsItsProgress) {
  const std::string sim = SimPath();
  if (sim.empty()) GTEST_SKIP() << "hazine-sim is not built next to the tests";
  TempFolder folder;
  const std::string path = folder.File("save.db");
  SaveWithALongRow(path);
  WriteFile(folder.File("play.hsim"), "load 1\nget Tap.mainMoney\ntap free\nwait 2\nget Tap.mainMoney\n");
  const std::string command = SimCommand(sim) + " --store '" + path + "' '" + folder.File("play.hsim") +
                              "' >'" + folder.File("out") + "' 2>'" + folder.File("err") + "'";
  const int status = std::system(command.c_str());
  const std::string out = ReadFile(folder.File("out")), err = ReadFile(folder.File("err"));
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << err;
  EXPECT_NE(out.find("Tap.mainMoney = 250\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Tap.mainMoney = 251\n"), std::string::npos) << out;
  EXPECT_NE(err.find("skipped key \"kayitNotu\""), std::string::npos) << err;
  CapturedLog errors;
  Prefs saved(OpenSqlitePrefs(path, &errors.log), &errors.log);
  EXPECT_EQ(saved.GetFloat("para", 0), 251);
}

}  // namespace
}  // namespace hz
