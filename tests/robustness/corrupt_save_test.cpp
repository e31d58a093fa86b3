// Damaged, odd and unreachable save files, in one table: the game (the office through hazine-sim's host)
// and the hazine-sim program must start on every one. What each case does:
// - Loaded: read, and the game's changes are saved;
// - SetAside: the content is unreadable, so the file (with its -wal and -shm) is kept byte for byte as a
//   dated backup, named in the log, and a new save starts;
// - ReadOnly: the disk refuses writes (full, read-only folder or file): the save is read without writing,
//   saving is paused and retried, hazine-sim ends with status 3, and nothing on the disk changes;
// - Unsaved: the file cannot be read at all for now (a value too large to read): the game plays from the
//   defaults, writes nothing, and leaves the file as it was;
// - Held: another program (another copy of the game) holds the file's lock: nothing is read or written,
//   and hazine-sim ends with status 4 before its script runs.
// Once the disk is well again, the next start finds the player's progress.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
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
  ASSERT_TRUE(prefs.Close());
}

// Runs SQL on a file directly, as another program (or a damaged disk) might have left it. With keepWal the
// changes stay in the -wal, as after a crash before the file took them in.
void Sql(const std::string& path, const std::string& sql, bool keepWal = false) {
  // The store bounds SQLite's memory for the whole process; this other program has no such bound.
  const sqlite3_int64 bound = sqlite3_hard_heap_limit64(-1);
  sqlite3_hard_heap_limit64(0);
  struct Restore {
    sqlite3_int64 bound;
    ~Restore() { sqlite3_hard_heap_limit64(bound); }
  } restore{bound};
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  if (keepWal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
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

// A save with enough rows to span many pages, as the file holds it once closed.
void ManyRows(const std::string& path) {
  GameSave(path, [](Prefs& prefs) {
    for (int n = 0; n < 2000; ++n) prefs.SetString("iliski" + std::to_string(n), std::string(100, 'x'));
  });
}

// A save whose rows all read well but whose list of free pages is junk: only a full check sees it, and
// the next writes would build on it.
void DamagedFreeList(const std::string& path) {
  ManyRows(path);
  {
    Log quiet;
    Prefs prefs(OpenSqlitePrefs(path, &quiet), &quiet);
    prefs.DeleteAll();
    prefs.SetFloat("para", 1);
  }
  std::string bytes = ReadFile(path);
  const auto byte = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]));
  };
  const std::uint32_t pageSize = byte(16) << 8 | byte(17);
  const std::uint32_t firstTrunk = byte(32) << 24 | byte(33) << 16 | byte(34) << 8 | byte(35);
  ASSERT_GT(firstTrunk, 2u);
  bytes.replace((firstTrunk - 1) * pageSize, pageSize, RandomBytes(pageSize, 5));
  WriteFile(path, bytes);
}

enum class Outcome { Loaded, SetAside, ReadOnly, Unsaved, Held };

const char* OutcomeName(Outcome o) {
  switch (o) {
    case Outcome::Loaded:
      return "loaded";
    case Outcome::SetAside:
      return "set aside";
    case Outcome::ReadOnly:
      return "read without writing";
    case Outcome::Unsaved:
      return "left unread";
    case Outcome::Held:
      return "held elsewhere";
  }
  return "?";
}

// What the disk does while the game runs; undone when it goes.
class Condition {
 public:
  virtual ~Condition() = default;
};

// Another program holds the file with an exclusive lock; nothing else may read or write it.
class HeldLock final : public Condition {
 public:
  explicit HeldLock(const std::string& path) {
    sqlite3_open(path.c_str(), &db_);
    sqlite3_exec(db_, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  }
  ~HeldLock() override {
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }

 private:
  sqlite3* db_ = nullptr;
};

class DiskCondition final : public Condition {
 public:
  DiskCondition(std::function<void()> on, std::function<void()> off) : off_(std::move(off)) { on(); }
  ~DiskCondition() override { off_(); }

 private:
  std::function<void()> off_;
};

struct Place {
  std::string path;  // the save file
  SmallDisk* disk;   // its own small disk, or null
};

struct SaveCase {
  const char* name;
  std::function<void(const Place&)> make;
  Outcome outcome;
  const char* logged;  // a text the error log must hold ("" when no error line is expected)
  // `get` lines the game must print once the office has run (its values after the damage).
  std::vector<std::string> expect;
  // Set up after make and lifted after the run (null: none); needs its own small disk when needsDisk.
  std::function<std::unique_ptr<Condition>(const Place&)> during = nullptr;
  bool needsDisk = false;
  // The balance the next start reads once the condition is lifted ("" when it is the one the run ended
  // with, that is when the run was saved).
  const char* balanceAfter = "";
};

void PrintTo(const SaveCase& c, std::ostream* os) {
  *os << c.name;
}

std::unique_ptr<Condition> FullDisk(const Place& place) {
  return std::make_unique<DiskCondition>([&] { place.disk->Fill(); }, [disk = place.disk] { disk->Free(); });
}

std::unique_ptr<Condition> ReadOnlyFolder(const Place& place) {
  return std::make_unique<DiskCondition>([&] { place.disk->ReadOnly(); },
                                         [disk = place.disk] { disk->Writable(); });
}

std::unique_ptr<Condition> ReadOnlyFile(const Place& place) {
  return std::make_unique<DiskCondition>([&] { SmallDisk::Immutable(place.path, true); },
                                         [path = place.path] { SmallDisk::Immutable(path, false); });
}

const std::vector<SaveCase>& Cases() {
  static const std::vector<SaveCase> cases = {
      // ---- files the store reads ----
      {"EmptyFile",
       [](const Place& p) { WriteFile(p.path, ""); },
       Outcome::Loaded,
       "",
       {"Tap.mainMoney = 0", "Tap.bakanLevel = 1"}},
      {"GoodSaveWithItsWal",
       [](const Place& p) {
         GameSave(p.path, [](Prefs&) {});
         Sql(p.path, "UPDATE prefs SET rval = 900 WHERE key = 'para'", true);
         ASSERT_GT(ReadFile(p.path + "-wal").size(), 0u);
       },
       Outcome::Loaded,
       "",
       {"Tap.mainMoney = 900"}},
      {"BalanceStoredAsText",
       [](const Place& p) { GameSave(p.path, [](Prefs& prefs) { prefs.SetString("para", "1000"); }); },
       Outcome::Loaded,
       "\"para\" holds a string",
       {"Tap.mainMoney = 0"}},
      {"LevelStoredAsInt",
       [](const Place& p) { GameSave(p.path, [](Prefs& prefs) { prefs.SetInt("bakanLevel", 7); }); },
       Outcome::Loaded,
       "\"bakanLevel\" holds a int",
       {"Tap.bakanLevel = 1", "Tap.mainMoney = 250"}},
      {"NaNBalance",
       [](const Place& p) {
         GameSave(p.path,
                  [](Prefs& prefs) { prefs.SetFloat("para", std::numeric_limits<float>::quiet_NaN()); });
       },
       Outcome::Loaded,
       "\"para\"",
       {"Tap.mainMoney = 0"}},
      {"InfiniteRateAndLevel",
       [](const Place& p) {
         GameSave(p.path, [](Prefs& prefs) {
           prefs.SetFloat("dolarKuru", std::numeric_limits<float>::infinity());
           prefs.SetFloat("bakanLevel", -std::numeric_limits<float>::infinity());
         });
       },
       Outcome::Loaded,
       "holds an infinity",
       {"BorsaManager.dolarKuru = 1", "Tap.bakanLevel = 1", "Tap.mainMoney = 250"}},
      {"InfinitePrices",
       [](const Place& p) {
         GameSave(p.path, [](Prefs& prefs) {
           prefs.SetFloat("addedPrice", std::numeric_limits<float>::infinity());
           prefs.SetFloat("urunFiyat0", std::numeric_limits<float>::infinity());
         });
       },
       Outcome::Loaded,
       "\"addedPrice\" holds an infinity",
       {"ShopManager.priceList[0] = 10"}},
      {"FloatBeyondTheFloatRange",
       [](const Place& p) {
         GameSave(p.path, [](Prefs&) {});
         Sql(p.path, "UPDATE prefs SET rval = 1e300 WHERE key = 'para'");
       },
       Outcome::Loaded,
       "\"para\"",
       {"Tap.mainMoney = 0"}},
      {"FloatRowWithoutANumber",
       [](const Place& p) {
         GameSave(p.path, [](Prefs&) {});
         Sql(p.path, "UPDATE prefs SET rval = NULL WHERE key = 'para'");
       },
       Outcome::Loaded,
       "skipped key \"para\" (type 1, ival NULL, rval NULL, sval NULL)",
       {"Tap.mainMoney = 0"}},
      {"NameLongerThanAnyText",
       [](const Place& p) {
         GameSave(p.path, [](Prefs& prefs) { prefs.SetString("isim", std::string(5000, 'a')); });
       },
       Outcome::Loaded,
       "skipped key \"isim\" (type 2, ival NULL, rval NULL, sval \"aaaa",
       {"Tap.name.text = \"Sayin Bakan\"", "Tap.mainMoney = 250"}},
      {"MoreRowsThanTheGameWrites",
       [](const Place& p) {
         GameSave(p.path, [](Prefs& prefs) {
           for (int n = 0; n < 3000; ++n) prefs.SetInt("zz" + std::to_string(n), n);
         });
       },
       Outcome::Loaded,
       "holds more than 1024 rows",
       {"Tap.mainMoney = 250"}},
      {"HugeNegativeBalance",
       [](const Place& p) { GameSave(p.path, [](Prefs& prefs) { prefs.SetFloat("para", -1e38f); }); },
       Outcome::Loaded,
       "",
       {"Tap.mainMoney = -1e+38"}},
      // ---- content that cannot be read: kept aside ----
      {"TruncatedDatabase",
       [](const Place& p) {
         ManyRows(p.path);
         const std::string whole = ReadFile(p.path);
         WriteFile(p.path, whole.substr(0, whole.size() / 2));
       },
       Outcome::SetAside,
       "moved to",
       {"Tap.mainMoney = 0"}},
      {"DamagedPage",
       [](const Place& p) {
         ManyRows(p.path);
         const std::string whole = ReadFile(p.path);
         WriteFile(p.path, whole.substr(0, 12288) + RandomBytes(4096, 4) + whole.substr(16384));
       },
       Outcome::SetAside,
       "moved to",
       {"Tap.mainMoney = 0"}},
      {"DamagedListOfFreePages",
       [](const Place& p) { DamagedFreeList(p.path); },
       Outcome::SetAside,
       "moved to",
       {"Tap.mainMoney = 0"}},
      {"RandomBytes",
       [](const Place& p) { WriteFile(p.path, RandomBytes(4096, 7)); },
       Outcome::SetAside,
       "moved to",
       {"Tap.mainMoney = 0"}},
      {"DatabaseHeaderThenJunk",
       [](const Place& p) { WriteFile(p.path, std::string("SQLite format 3\0", 16) + RandomBytes(8192, 3)); },
       Outcome::SetAside,
       "moved to",
       {"Tap.mainMoney = 0"}},
      {"FiftyMegabytesOfJunk",
       [](const Place& p) { WriteFile(p.path, RandomBytes(50u << 20, 11)); },
       Outcome::SetAside,
       "moved to",
       {"Tap.mainMoney = 0"}},
      {"AnotherProgramsDatabase",
       [](const Place& p) {
         Sql(p.path,
             "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes VALUES(1, 'x')");
       },
       Outcome::SetAside,
       "another kind",
       {"Tap.mainMoney = 0"}},
      {"OurTableUnderAnotherVersion",
       [](const Place& p) {
         GameSave(p.path, [](Prefs&) {});
         Sql(p.path, "PRAGMA user_version = 99");
       },
       Outcome::SetAside,
       "version 99",
       {"Tap.mainMoney = 0"}},
      {"OurVersionWithoutOurTable",
       [](const Place& p) { Sql(p.path, "CREATE TABLE t(x); PRAGMA user_version = 1"); },
       Outcome::SetAside,
       "no readable table",
       {"Tap.mainMoney = 0"}},
      // The -wal goes with the file, as it was: closing the check's connection must not fold it in.
      {"DamagedFileWithAWal",
       [](const Place& p) {
         ManyRows(p.path);
         Sql(p.path, "UPDATE prefs SET rval = 900 WHERE key = 'para'", true);
         const std::string whole = ReadFile(p.path);
         WriteFile(p.path, whole.substr(0, 12288) + RandomBytes(4096, 9) + whole.substr(16384));
       },
       Outcome::SetAside,
       "moved to",
       {"Tap.mainMoney = 0"}},
      // The log of another database beside a good save: whatever it does to the save, nothing of either
      // file is lost.
      {"ForeignWalBesideAGoodSave",
       [](const Place& p) {
         GameSave(p.path, [](Prefs&) {});
         const std::string foreign = p.path + ".other";
         Sql(foreign, "PRAGMA journal_mode = WAL; CREATE TABLE t(x); INSERT INTO t VALUES(randomblob(9000))",
             true);
         fs::rename(foreign + "-wal", p.path + "-wal");
         for (const char* side : {"", "-shm"}) fs::remove(foreign + side);
       },
       Outcome::SetAside,
       "moved to",
       {"Tap.mainMoney = 0"}},
      // ---- a disk that refuses: the save stays, is read if it can be, and waits ----
      {"FullDisk",
       [](const Place& p) { GameSave(p.path, [](Prefs&) {}); },
       Outcome::ReadOnly,
       "saving is paused",
       {"Tap.mainMoney = 250"},
       FullDisk,
       true,
       "250"},
      {"FullDiskWithAnEmptySave",
       [](const Place& p) { WriteFile(p.path, ""); },
       Outcome::ReadOnly,
       "saving is paused",
       {"Tap.mainMoney = 0"},
       FullDisk,
       true,
       "0"},
      {"ReadOnlyFolder",
       [](const Place& p) { GameSave(p.path, [](Prefs&) {}); },
       Outcome::ReadOnly,
       "saving is paused",
       {"Tap.mainMoney = 250"},
       ReadOnlyFolder,
       true,
       "250"},
      {"ReadOnlyFile",
       [](const Place& p) { GameSave(p.path, [](Prefs&) {}); },
       Outcome::ReadOnly,
       "saving is paused",
       {"Tap.mainMoney = 250"},
       ReadOnlyFile,
       true,
       "250"},
      {"LockedByAnotherProgram",
       [](const Place& p) { GameSave(p.path, [](Prefs&) {}); },
       Outcome::Held,
       "open in another copy of the game",
       {"Tap.mainMoney = 0"},
       [](const Place& p) -> std::unique_ptr<Condition> { return std::make_unique<HeldLock>(p.path); },
       false,
       "250"},
      // A text of 40 MB: more than the store reads. The row is named and left out unread, the rest of
      // the save loads and is saved on, and the row stays in the file (see TooLongRows below).
      {"TextTooLargeToRead",
       [](const Place& p) {
         GameSave(p.path, [](Prefs&) {});
         Sql(p.path,
             "INSERT OR REPLACE INTO prefs VALUES('isim', 2, NULL, NULL, CAST(zeroblob(40000000) AS TEXT))");
       },
       Outcome::Loaded,
       "skipped key \"isim\": a row longer than 1048576 bytes",
       {"Tap.mainMoney = 250", "Tap.name.text = \"Sayin Bakan\""}},
      // A key of 40 MB: the row cannot even be named by its key; it is left out the same way.
      {"KeyTooLargeToRead",
       [](const Place& p) {
         GameSave(p.path, [](Prefs&) {});
         Sql(p.path, "INSERT INTO prefs VALUES(CAST(zeroblob(40000000) AS TEXT), 0, 1, NULL, NULL)");
       },
       Outcome::Loaded,
       "skipped row 1 (its key is longer than any key of the game)",
       {"Tap.mainMoney = 250"}},
  };
  return cases;
}

// Every file the folder holds whose name marks it as a set-aside save (its -wal and -shm apart).
std::vector<fs::path> Backups(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("save.db.broken-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos)
      found.push_back(entry.path());
  }
  return found;
}

// The values as loaded, then some play (a tap, the exchange's ticks) that must stay free of non-numbers.
const char* kScript =
    "culture tr-TR\nload 1\nframes 2\n"
    "get Tap.mainMoney\nget Tap.bakanLevel\nget BorsaManager.dolarKuru\nget ShopManager.priceList[0]\n"
    "get Tap.name.text\ntap free\nwait 7\nget Tap.mainMoney\nget BorsaManager.dolarKuru\nget "
    "Tap.MoneyText.text\n";

// The last value a run printed for a path.
std::string LastValue(const std::string& out, const std::string& path) {
  const auto at = out.rfind(path + " = ");
  if (at == std::string::npos) return "(not printed)";
  const auto start = at + path.size() + 3;
  return out.substr(start, out.find('\n', start) - start);
}

struct PlayResult {
  int status = 0;
  bool saved = true;
  bool paused = false;
  std::string out, err, logged;
};

PlayResult PlayOn(const std::string& path, const std::string& script) {
  PlayResult run;
  std::ostringstream out, err;
  ::testing::internal::CaptureStderr();
  {
    SimHost host(path);
    ScriptRunner runner(host, out, err);
    std::istringstream lines(script);
    run.status = runner.Run(lines);
    run.paused = host.prefs().SavingPaused();
    run.saved = host.Finish();
  }
  run.logged = ::testing::internal::GetCapturedStderr();
  run.out = out.str();
  run.err = err.str();
  return run;
}

class CorruptSave : public ::testing::TestWithParam<SaveCase> {
 protected:
  // Lays out the case in a folder of its own (on a small disk when it needs one); false to skip.
  bool Prepare() {
    const SaveCase& c = GetParam();
    if (c.needsDisk) {
      disk_ = std::make_unique<SmallDisk>(folder_.path());
      if (!disk_->mounted()) {
        skip_ = disk_->Why();
        return false;
      }
    }
    place_ = {folder_.File("save.db"), disk_.get()};
    c.make(place_);
    if (::testing::Test::HasFatalFailure()) return false;
    for (const char* side : {"", "-wal", "-shm"})
      if (fs::exists(place_.path + side)) before_[side] = ReadFile(place_.path + side);
    if (c.during) condition_ = c.during(place_);
    return true;
  }

  // Every file beside the save as it is now.
  std::map<std::string, std::string> Now() const {
    std::map<std::string, std::string> now;
    for (const char* side : {"", "-wal", "-shm"})
      if (fs::exists(place_.path + side)) now[side] = ReadFile(place_.path + side);
    return now;
  }

  TempFolder folder_;
  std::unique_ptr<SmallDisk> disk_;
  Place place_;
  std::map<std::string, std::string> before_;
  std::unique_ptr<Condition> condition_;
  std::string skip_;
};

TEST_P(CorruptSave, TheGameStartsAndKeepsWhatItCannotRead) {
  const SaveCase& c = GetParam();
  if (!Prepare()) {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    return;
  }
  const PlayResult run = PlayOn(place_.path, kScript);
  ASSERT_EQ(run.status, 0) << run.err << run.logged;
  for (const auto& line : c.expect)
    EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << line << "\n" << run.out;
  // No non-number reached the game, whatever the file held.
  EXPECT_EQ(run.out.find("nan"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("inf"), std::string::npos) << run.out;
  if (*c.logged) {
    EXPECT_NE(run.logged.find(c.logged), std::string::npos) << run.logged;
  } else {
    EXPECT_EQ(run.logged, "");
  }

  const bool refused =
      c.outcome == Outcome::ReadOnly || c.outcome == Outcome::Unsaved || c.outcome == Outcome::Held;
  EXPECT_EQ(run.paused, refused) << OutcomeName(c.outcome);
  EXPECT_EQ(run.saved, !refused) << OutcomeName(c.outcome);
  const auto backups = Backups(folder_.path());
  if (c.outcome == Outcome::SetAside) {
    ASSERT_EQ(backups.size(), 1u) << run.logged;
    const std::string backup = backups[0].string();
    EXPECT_TRUE(ReadFile(backup) == before_[""]) << "the backup does not hold the original bytes";
    for (const char* side : {"-wal", "-shm"}) {
      EXPECT_EQ(fs::exists(backup + side), before_.count(side) == 1) << side;
      if (before_.count(side)) {
        EXPECT_TRUE(ReadFile(backup + side) == before_[side]) << side << " changed";
      }
    }
    EXPECT_NE(run.logged.find(backups[0].filename().string()), std::string::npos)
        << "the log names the backup";
  } else {
    EXPECT_TRUE(backups.empty());
  }
  // A disk that refused: not a byte of the save changed (a reader may have added an empty -wal or -shm).
  if (refused) {
    auto now = Now();
    EXPECT_TRUE(now[""] == before_[""]) << "the save file changed";
    if (before_.count("-wal")) {
      EXPECT_TRUE(now["-wal"] == before_["-wal"]) << "the -wal changed";
    }
  }

  // The disk is well again: the next start has the progress, the saved run's or the one before it.
  condition_.reset();
  const PlayResult next = PlayOn(place_.path, "load 1\nframes 1\nget Tap.mainMoney\n");
  ASSERT_EQ(next.status, 0) << next.err << next.logged;
  // (A file that cannot be read on its own, with no disk condition to lift, stays unread and unsaved.)
  if (c.during || c.outcome != Outcome::Unsaved) {
    EXPECT_TRUE(next.saved) << next.logged;
  }
  const std::string want =
      *c.balanceAfter ? std::string(c.balanceAfter) : LastValue(run.out, "Tap.mainMoney");
  EXPECT_EQ(LastValue(next.out, "Tap.mainMoney"), want) << next.logged;
}

// The hazine-sim program itself, on a fresh copy of the same case.
TEST_P(CorruptSave, HazineSimStarts) {
  const std::string sim = SimPath();
  if (sim.empty()) GTEST_SKIP() << "hazine-sim is not built next to the tests";
  const SaveCase& c = GetParam();
  if (!Prepare()) {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    return;
  }
  const fs::path scratch = fs::temp_directory_path() / ("hazine-sim-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  WriteFile(scratch / "play.hsim", kScript);
  const std::string command = SimCommand(sim) + " --store '" + place_.path + "' '" +
                              (scratch / "play.hsim").string() + "' >'" + (scratch / "out").string() +
                              "' 2>'" + (scratch / "err").string() + "'";
  const int status = std::system(command.c_str());
  const std::string out = ReadFile(scratch / "out"), err = ReadFile(scratch / "err");
  fs::remove_all(scratch);
  ASSERT_TRUE(WIFEXITED(status)) << command;
  const bool refused = c.outcome == Outcome::ReadOnly || c.outcome == Outcome::Unsaved;
  // Status 3: played, but the changes could not be saved, and standard error says so. Status 4: the
  // save is another copy's, and nothing was played.
  EXPECT_EQ(WEXITSTATUS(status), c.outcome == Outcome::Held ? 4 : refused ? 3 : 0) << err;
  if (refused) {
    EXPECT_NE(err.find("were not saved"), std::string::npos) << err;
  }
  if (c.outcome == Outcome::Held) {
    EXPECT_EQ(out, "") << "the script ran on another copy's save";
  } else {
    for (const auto& line : c.expect)
      EXPECT_NE(out.find(line + "\n"), std::string::npos) << line << "\n" << out;
  }
  if (*c.logged) {
    EXPECT_NE(err.find(c.logged), std::string::npos) << err;
  }
  EXPECT_EQ(Backups(folder_.path()).size(), c.outcome == Outcome::SetAside ? 1u : 0u);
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
  for (const auto& backup : Backups(folder.path())) contents.push_back(ReadFile(backup));
  ASSERT_EQ(contents.size(), 3u);
  for (unsigned seed : {1u, 2u, 3u})
    EXPECT_EQ(std::count(contents.begin(), contents.end(), RandomBytes(2048, seed)), 1) << "seed " << seed;
}

// Changes made while the disk was full reach the file once space comes back, without a restart.
TEST(CorruptSaveDisk, WritesRefusedOnAFullDiskGoOutWhenSpaceReturns) {
  TempFolder folder;
  SmallDisk disk(folder.path());
  if (!disk.mounted()) GTEST_SKIP() << disk.Why();
  const std::string path = folder.File("save.db");
  GameSave(path, [](Prefs&) {});
  Log quiet;
  auto prefs = std::make_unique<Prefs>(OpenSqlitePrefs(path, &quiet), &quiet);
  disk.Fill();
  // Enough new text that the -wal must grow past what the disk has left.
  prefs->SetString("isim", std::string(4000, 'b'));
  prefs->SetFloat("para", 300);
  for (int n = 0; n < 40; ++n) prefs->SetString("kayit" + std::to_string(n), std::string(4000, 'c'));
  EXPECT_FALSE(prefs->Flush());
  EXPECT_TRUE(prefs->SavingPaused());
  disk.Free();
  EXPECT_TRUE(prefs->Flush());
  EXPECT_FALSE(prefs->SavingPaused());
  prefs.reset();
  Prefs reopened(OpenSqlitePrefs(path, &quiet), &quiet);
  EXPECT_EQ(reopened.GetFloat("para", 0), 300);
  EXPECT_EQ(reopened.GetString("kayit39", ""), std::string(4000, 'c'));
}

}  // namespace
}  // namespace hz
