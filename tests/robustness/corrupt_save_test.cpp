// Damaged and odd save files: the game (the office through hazine-sim's host) and the hazine-sim program
// must start on every one of them. A file that cannot be read is kept as a dated backup with a clear log
// line; a value the game cannot use (NaN, an infinity, a number beyond the float range) is read as its
// key's default with a log line and never reaches play.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "host/script/script_runner.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/prefs.hpp"
#include "robustness/robustness_support.hpp"
#include "store/sqlite/prefs_sqlite.hpp"

namespace hz {
namespace {

using namespace robustness;

// A save written by the game's own store, with the keys given.
void GameSave(const std::string& path, const std::function<void(Prefs&)>& write) {
  Log quiet;
  Prefs prefs(OpenSqlitePrefs(path, &quiet), &quiet);
  prefs.SetFloat("para", 250);
  prefs.SetString("isim", "Deneme");
  write(prefs);
  ASSERT_TRUE(prefs.Flush());
}

// Runs SQL on a file directly, as another program (or a damaged disk) might have left it.
void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  const std::string why = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << why;
}

// Bytes without any structure: a block of random bytes, repeated with one byte changed in each copy,
// so that fifty megabytes take no time to make even in a sanitizer build.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string block(std::min<size_t>(n, 1u << 16), '\0');
  for (auto& c : block) c = static_cast<char>(rng());
  std::string bytes;
  bytes.reserve(n);
  for (unsigned copy = 0; bytes.size() < n; ++copy) {
    block[copy % block.size()] ^= static_cast<char>(copy);
    bytes.append(block, 0, std::min(block.size(), n - bytes.size()));
  }
  return bytes;
}

struct SaveCase {
  const char* name;
  std::function<void(const std::string& path)> make;
  bool setAside;       // unreadable: the file must be kept as a backup and the game start afresh
  const char* logged;  // a text the error log must hold ("" when no error line is expected)
  // `get` lines the game must print once the office has run (its values after the damage).
  std::vector<std::string> expect;
};

const std::vector<SaveCase>& Cases() {
  static const std::vector<SaveCase> cases = {
      {"EmptyFile",
       [](const std::string& p) { WriteFile(p, ""); },
       false,
       "",
       {"Tap.mainMoney = 0", "Tap.bakanLevel = 1"}},
      {"TruncatedDatabase",
       [](const std::string& p) {
         GameSave(p, [](Prefs& prefs) {
           // Enough rows for several pages, so that half the file cuts the table.
           for (int i = 0; i < 400; ++i) prefs.SetString("pad" + std::to_string(i), std::string(64, 'x'));
         });
         const std::string whole = ReadFile(p);
         WriteFile(p, whole.substr(0, whole.size() / 2));
       },
       true,
       "moved to",
       {"Tap.mainMoney = 0"}},
      {"RandomBytes",
       [](const std::string& p) { WriteFile(p, RandomBytes(4096, 7)); },
       true,
       "moved to",
       {"Tap.mainMoney = 0"}},
      {"FiftyMegabytesOfJunk",
       [](const std::string& p) { WriteFile(p, RandomBytes(50u << 20, 11)); },
       true,
       "moved to",
       {"Tap.mainMoney = 0"}},
      {"AnotherProgramsDatabase",
       [](const std::string& p) {
         Sql(p, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes VALUES(1, 'x')");
       },
       true,
       "another kind",
       {"Tap.mainMoney = 0"}},
      {"OurTableUnderAnotherVersion",
       [](const std::string& p) {
         GameSave(p, [](Prefs&) {});
         Sql(p, "PRAGMA user_version = 99");
       },
       true,
       "version 99",
       {"Tap.mainMoney = 0"}},
      {"BalanceStoredAsText",
       [](const std::string& p) { GameSave(p, [](Prefs& prefs) { prefs.SetString("para", "1000"); }); },
       false,
       "\"para\" holds a string",
       {"Tap.mainMoney = 0"}},
      {"LevelStoredAsInt",
       [](const std::string& p) { GameSave(p, [](Prefs& prefs) { prefs.SetInt("bakanLevel", 7); }); },
       false,
       "\"bakanLevel\" holds a int",
       {"Tap.bakanLevel = 1", "Tap.mainMoney = 250"}},
      {"NaNBalance",
       [](const std::string& p) {
         GameSave(p, [](Prefs& prefs) { prefs.SetFloat("para", std::numeric_limits<float>::quiet_NaN()); });
       },
       false,
       "\"para\"",
       {"Tap.mainMoney = 0"}},
      {"InfiniteRateAndLevel",
       [](const std::string& p) {
         GameSave(p, [](Prefs& prefs) {
           prefs.SetFloat("dolarKuru", std::numeric_limits<float>::infinity());
           prefs.SetFloat("bakanLevel", -std::numeric_limits<float>::infinity());
         });
       },
       false,
       "holds an infinity",
       {"BorsaManager.dolarKuru = 1", "Tap.bakanLevel = 1", "Tap.mainMoney = 250"}},
      {"InfinitePrices",
       [](const std::string& p) {
         GameSave(p, [](Prefs& prefs) {
           prefs.SetFloat("addedPrice", std::numeric_limits<float>::infinity());
           prefs.SetFloat("urunFiyat0", std::numeric_limits<float>::infinity());
         });
       },
       false,
       "\"addedPrice\" holds an infinity",
       {"ShopManager.priceList[0] = 10"}},
      {"FloatBeyondTheFloatRange",
       [](const std::string& p) {
         GameSave(p, [](Prefs&) {});
         Sql(p, "UPDATE prefs SET rval = 1e300 WHERE key = 'para'");
       },
       false,
       "\"para\"",
       {"Tap.mainMoney = 0"}},
      {"FloatRowWithoutANumber",
       [](const std::string& p) {
         GameSave(p, [](Prefs&) {});
         Sql(p, "UPDATE prefs SET rval = NULL WHERE key = 'para'");
       },
       false,
       "skipped key \"para\"",
       {"Tap.mainMoney = 0"}},
      {"HugeNegativeBalance",
       [](const std::string& p) { GameSave(p, [](Prefs& prefs) { prefs.SetFloat("para", -1e38f); }); },
       false,
       "",
       {"Tap.mainMoney = -1e+38"}},
  };
  return cases;
}

void PrintTo(const SaveCase& c, std::ostream* os) {
  *os << c.name;
}

class CorruptSave : public ::testing::TestWithParam<SaveCase> {};

// Every file the folder holds whose name marks it as a set-aside save.
std::vector<fs::path> Backups(const TempFolder& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder.path()))
    if (entry.path().filename().string().find("save.db.broken-") == 0 &&
        entry.path().filename().string().find("-wal") == std::string::npos)
      found.push_back(entry.path());
  return found;
}

// The values as loaded, then some play (a tap, the exchange's ticks) that must stay free of non-numbers.
const char* kScript =
    "culture tr-TR\nload 1\nframes 2\n"
    "get Tap.mainMoney\nget Tap.bakanLevel\nget BorsaManager.dolarKuru\nget ShopManager.priceList[0]\n"
    "tap free\nwait 7\nget Tap.mainMoney\nget BorsaManager.dolarKuru\nget Tap.MoneyText.text\n";

TEST_P(CorruptSave, TheGameStartsAndKeepsWhatItCannotRead) {
  const SaveCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder.File("save.db");
  c.make(path);
  if (::testing::Test::HasFatalFailure()) return;
  const std::string original = ReadFile(path);

  std::ostringstream out, err;
  int status = 0;
  ::testing::internal::CaptureStderr();
  {
    SimHost host(path);
    ScriptRunner runner(host, out, err);
    std::istringstream script(kScript);
    status = runner.Run(script);
  }
  const std::string logged = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, 0) << err.str() << logged;
  for (const auto& line : c.expect)
    EXPECT_NE(out.str().find(line + "\n"), std::string::npos) << line << "\n" << out.str();
  // No non-number reached the game, whatever the file held.
  EXPECT_EQ(out.str().find("nan"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("inf"), std::string::npos) << out.str();

  if (*c.logged) {
    EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
  } else {
    EXPECT_EQ(logged, "");
  }
  const auto backups = Backups(folder);
  if (c.setAside) {
    ASSERT_EQ(backups.size(), 1u) << logged;
    EXPECT_TRUE(ReadFile(backups[0]) == original) << "the backup does not hold the original bytes";
    EXPECT_NE(logged.find(backups[0].filename().string()), std::string::npos) << "the log names the backup";
  } else {
    EXPECT_TRUE(backups.empty());
  }
}

// The hazine-sim program itself, on a fresh copy of the same damage.
TEST_P(CorruptSave, HazineSimStarts) {
  const std::string sim = SimPath();
  if (sim.empty()) GTEST_SKIP() << "hazine-sim is not built next to the tests";
  const SaveCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder.File("save.db");
  c.make(path);
  if (::testing::Test::HasFatalFailure()) return;
  WriteFile(folder.File("play.hsim"), kScript);
  const std::string command = SimCommand(sim) + " --store '" + path + "' '" + folder.File("play.hsim") +
                              "' >'" + folder.File("out") + "' 2>'" + folder.File("err") + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << command;
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(folder.File("err"));
  const std::string out = ReadFile(folder.File("out"));
  for (const auto& line : c.expect)
    EXPECT_NE(out.find(line + "\n"), std::string::npos) << line << "\n" << out;
  if (*c.logged) {
    EXPECT_NE(ReadFile(folder.File("err")).find(c.logged), std::string::npos);
  }
  EXPECT_EQ(Backups(folder).size(), c.setAside ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, CorruptSave, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SaveCase>& info) {
                           return std::string(info.param.name);
                         });

// A backup is never overwritten: a second damaged file on the same second gets a name of its own.
TEST(CorruptSaveBackups, EachDamagedFileKeepsItsOwnBackup) {
  TempFolder folder;
  const std::string path = folder.File("save.db");
  for (unsigned seed : {1u, 2u, 3u}) {
    WriteFile(path, RandomBytes(2048, seed));
    Log quiet;
    Prefs prefs(OpenSqlitePrefs(path, &quiet), &quiet);
  }
  std::vector<std::string> contents;
  for (const auto& backup : Backups(folder)) contents.push_back(ReadFile(backup));
  ASSERT_EQ(contents.size(), 3u);
  for (unsigned seed : {1u, 2u, 3u})
    EXPECT_EQ(std::count(contents.begin(), contents.end(), RandomBytes(2048, seed)), 1) << "seed " << seed;
}

}  // namespace
}  // namespace hz
