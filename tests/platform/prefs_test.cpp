// Tests of the saved-state store: what the game sees in memory, the batches its backend receives, and
// the SQLite save file, including files that are damaged or belong to something else.
#include "platform/prefs.hpp"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/log.hpp"
#include "store/sqlite/prefs_sqlite.hpp"
#include "support/cultures.hpp"

namespace hz {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::pair<std::string, PrefValue>>;

using testing::kInf;
using testing::kNaN;

// Collects what the store writes to the log.
class CapturedLog {
 public:
  CapturedLog() {
    // The sink captures this, so a CapturedLog must stay at its address; a copy or a move would
    // leave the sink writing to the old object. Lines below Error level are dropped.
    log_.SetSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
  }
  const Log* get() const { return &log_; }
  // Counts lines, not occurrences. Callers pass the key with its quotes, so that a key is not also
  // found inside a longer one.
  int ErrorsNaming(std::string_view text) const {
    int n = 0;
    for (const auto& line : errors) n += line.find(text) != std::string::npos;
    return n;
  }
  // Declared ahead of log_ and therefore destroyed after it, so the sink's target outlives the log
  // that writes to it.
  std::vector<std::string> errors;

 private:
  Log log_;
};

// Sets the type and its matching field; Show and Put read just the field that the type names, so
// the others do not matter.
PrefValue Int(std::int32_t i) {
  PrefValue v;
  v.type = PrefType::Int;
  v.i = i;
  return v;
}
PrefValue Float(float f) {
  PrefValue v;
  v.type = PrefType::Float;
  v.f = f;
  return v;
}
PrefValue Text(std::string s) {
  PrefValue v;
  v.type = PrefType::String;
  v.s = std::move(s);
  return v;
}

// A value in a form that compares exactly (floats by their bits) and prints readably on failure.
std::string Show(const PrefValue& v) {
  switch (v.type) {
    case PrefType::Int:
      return "int " + std::to_string(v.i);
    case PrefType::Float: {
      // Comparing bits lets a NaN equal itself and keeps 0 apart from -0, neither of which ==
      // would do. memcpy reads the bits without breaking the aliasing rules.
      std::uint32_t bits;
      std::memcpy(&bits, &v.f, sizeof bits);
      return "float bits " + std::to_string(bits);
    }
    case PrefType::String:
      return "string \"" + v.s + "\"";
  }
  // Reached when the type holds a value outside the three enumerators.
  return "?";
}

// Keeps the order of the rows, so comparing two results also checks their order.
std::vector<std::pair<std::string, std::string>> Shown(const Rows& rows) {
  std::vector<std::pair<std::string, std::string>> shown;
  for (const auto& [key, value] : rows) shown.emplace_back(key, Show(value));
  return shown;
}

// Picks the setter by the stored type, so one table of mixed values can fill a store.
void Put(Prefs& prefs, const std::string& key, const PrefValue& v) {
  switch (v.type) {
    case PrefType::Int:
      prefs.SetInt(key, v.i);
      break;
    case PrefType::Float:
      prefs.SetFloat(key, v.f);
      break;
    case PrefType::String:
      prefs.SetString(key, v.s);
      break;
  }
}

// ---- The store in memory ----

TEST(PrefsTest, MissingKeysGiveTheDefaultAndWritesReplaceAtOnce) {
  Prefs prefs;
  EXPECT_EQ(prefs.GetInt("saat", 13), 13);
  EXPECT_EQ(prefs.GetFloat("para", 0.5f), 0.5f);
  EXPECT_EQ(prefs.GetString("isim", "Sayin Bakan"), "Sayin Bakan");
  // Reading a missing key hands back the default without storing it.
  EXPECT_FALSE(prefs.Has("saat"));

  prefs.SetInt("saat", 7);
  prefs.SetInt("saat", -8);
  prefs.SetFloat("para", 1.25f);
  prefs.SetString("isim", "Ayşe");
  prefs.SetString("isim", "");  // an empty name is a name, not a missing key
  EXPECT_EQ(prefs.GetInt("saat", 13), -8);
  EXPECT_EQ(prefs.GetFloat("para", 0), 1.25f);
  EXPECT_EQ(prefs.GetString("isim", "Sayin Bakan"), "");
  EXPECT_TRUE(prefs.Has("isim"));
}

// Keys are compared byte by byte, with no case folding and no Turkish rules: "ı", "i" and "I" make
// three different keys. Folding them would merge values that belong to separate entries.
TEST(PrefsTest, KeysAreExactTextsSoDotlessIIsItsOwnLetter) {
  Prefs prefs;
  prefs.SetFloat("altınKuru", 31);
  EXPECT_EQ(prefs.GetFloat("altınKuru", 30), 31);
  EXPECT_EQ(prefs.GetFloat("altinKuru", 30), 30);
  EXPECT_EQ(prefs.GetFloat("altInKuru", 30), 30);
  EXPECT_EQ(prefs.GetFloat("AltınKuru", 30), 30);
}

TEST(PrefsTest, AnotherTypeReadsAsTheDefaultWithOneErrorPerKey) {
  CapturedLog log;
  Prefs prefs(log.get());
  prefs.SetInt("saat", 7);
  prefs.SetString("isim", "Ali");

  EXPECT_EQ(prefs.GetFloat("saat", 1.5f), 1.5f);
  EXPECT_EQ(prefs.GetString("saat", "x"), "x");
  EXPECT_EQ(prefs.GetFloat("saat", 1.5f), 1.5f);
  EXPECT_EQ(prefs.GetInt("isim", 3), 3);
  prefs.SetInt("kasa", 1);
  EXPECT_EQ(prefs.GetString("kasa", "x"), "x");
  ASSERT_EQ(log.errors.size(), 3u);
  EXPECT_EQ(log.errors[0], "Prefs: key \"saat\" holds a int, read as float; the default is used");
  EXPECT_EQ(log.ErrorsNaming("\"saat\""), 1);
  EXPECT_EQ(log.ErrorsNaming("\"isim\""), 1);
  EXPECT_EQ(log.ErrorsNaming("\"kasa\" holds a int, read as string"), 1);
  // The stored value is untouched by the bad reads.
  EXPECT_EQ(prefs.GetInt("saat", 0), 7);

  // A write of another type replaces the value and its type.
  prefs.SetFloat("saat", 2.5f);
  EXPECT_EQ(prefs.GetFloat("saat", 0), 2.5f);
  EXPECT_EQ(prefs.GetInt("saat", 13), 13);
  // The write is a new value: its first bad read is told again, once.
  EXPECT_EQ(prefs.GetInt("saat", 13), 13);
  EXPECT_EQ(log.ErrorsNaming("\"saat\""), 2);
}

// A ranged read takes its bounds as allowed; outside them it gives the default and says, once, what the
// key holds and what was allowed.
TEST(PrefsTest, RangedReadsGiveTheDefaultOutsideTheirRange) {
  struct IntCase {
    std::int32_t stored;
    std::int32_t read;
    const char* error;
  };
  for (const IntCase& c :
       {IntCase{0, 0, nullptr}, IntCase{10, 10, nullptr}, IntCase{5, 5, nullptr},
        IntCase{11, 3, "Prefs: key \"n\" holds 11, outside 0 to 10; the default is used"},
        IntCase{-1, 3, "Prefs: key \"n\" holds -1, outside 0 to 10; the default is used"}}) {
    SCOPED_TRACE(c.stored);
    CapturedLog log;
    Prefs prefs(log.get());
    prefs.SetInt("n", c.stored);
    EXPECT_EQ(prefs.GetInt("n", 3, 0, 10), c.read);
    EXPECT_EQ(log.errors, c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
  }
  struct FloatCase {
    float stored, lowest, highest, read;
    const char* error;
  };
  for (const FloatCase& c :
       {FloatCase{1, 0, 1, 1, nullptr}, FloatCase{0, 0, 1, 0, nullptr},
        FloatCase{1.5f, 0, 1, 0.5f, "Prefs: key \"x\" holds 1.5, outside 0 to 1; the default is used"},
        FloatCase{-0.25f, 0, kInf, 0.5f,
                  "Prefs: key \"x\" holds -0.25, outside 0 to inf; the default is used"},
        FloatCase{2, -kInf, 0, 0.5f, "Prefs: key \"x\" holds 2, outside -inf to 0; the default is used"}}) {
    SCOPED_TRACE(c.stored);
    CapturedLog log;
    Prefs prefs(log.get());
    prefs.SetFloat("x", c.stored);
    EXPECT_EQ(prefs.GetFloat("x", 0.5f, c.lowest, c.highest), c.read);
    EXPECT_EQ(log.errors, c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
  }
}

TEST(PrefsTest, ReplaceAllLeavesExactlyTheGivenEntries) {
  Prefs prefs;
  prefs.SetInt("eski", 1);
  prefs.SetString("saat", "13:00");
  prefs.ReplaceAll({{"para", Float(2.5f)}, {"saat", Int(14)}, {"isim", Text("Ayşe")}});
  std::vector<std::pair<std::string, std::string>> shown;
  for (const auto& [key, value] : prefs.Entries()) shown.emplace_back(key, Show(value));
  EXPECT_EQ(shown, Shown({{"isim", Text("Ayşe")}, {"para", Float(2.5f)}, {"saat", Int(14)}}));
}

TEST(PrefsTest, AStoreWithoutADeviceIsNeitherPausedNorHeldElsewhere) {
  Prefs prefs;
  prefs.SetInt("saat", 1);
  EXPECT_TRUE(prefs.Flush());
  EXPECT_FALSE(prefs.SavingPaused());
  EXPECT_FALSE(prefs.HeldElsewhere());
}

// The test is for finiteness, not size, so the largest and the smallest floats pass. A value that
// is not finite is accepted by SetFloat and replaced by the default, with an error line, when it
// is read.
TEST(PrefsTest, NonFiniteFloatsReadAsTheDefaultButExtremeFiniteOnesDoNot) {
  struct Case {
    float stored;
    bool readsBack;
  };
  const Case cases[] = {
      {kNaN, false},
      {kInf, false},
      {-kInf, false},
      {std::numeric_limits<float>::max(), true},
      {std::numeric_limits<float>::lowest(), true},
      {std::numeric_limits<float>::denorm_min(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    CapturedLog log;
    Prefs prefs(log.get());
    prefs.SetFloat("para", c.stored);
    EXPECT_EQ(prefs.GetFloat("para", 4), c.readsBack ? c.stored : 4.0f);
    EXPECT_EQ(log.ErrorsNaming("\"para\""), c.readsBack ? 0 : 1);
  }
}

TEST(PrefsTest, DeleteAllEmptiesTheStoreAndLaterWritesStay) {
  Prefs prefs;
  prefs.SetFloat("para", 100);
  prefs.SetInt("saat", 9);
  prefs.SetString("isim", "Ali");
  prefs.DeleteAll();
  EXPECT_TRUE(prefs.Entries().empty());
  EXPECT_FALSE(prefs.Has("para"));
  EXPECT_EQ(prefs.GetString("isim", "Sayin Bakan"), "Sayin Bakan");

  prefs.SetString("isim", "Veli");
  EXPECT_EQ(Shown(prefs.Entries()), Shown({{"isim", Text("Veli")}}));
}

TEST(PrefsTest, SealedStoreIgnoresWritesAndDeletes) {
  Prefs prefs;
  prefs.SetFloat("mood", 0);
  // Flushed before sealing so that the store starts clean; the check of Dirty further down then
  // shows that sealed writes leave no mark.
  prefs.Flush();
  prefs.Seal(true);
  prefs.SetFloat("mood", 56);
  prefs.SetInt("saat", 10);
  prefs.SetString("isim", "Ali");
  prefs.DeleteAll();
  // Sealed calls have no effect at all: the old value stays, no new key appears and DeleteAll
  // removes nothing.
  EXPECT_EQ(Shown(prefs.Entries()), Shown({{"mood", Float(0)}}));
  EXPECT_FALSE(prefs.Dirty());

  prefs.Seal(false);
  prefs.SetInt("saat", 10);
  EXPECT_EQ(prefs.GetInt("saat", 13), 10);
  EXPECT_TRUE(prefs.Dirty());
}

TEST(PrefsTest, EntriesAreSortedByTheBytesOfTheirKeys) {
  Prefs prefs;
  // "ı" is 0xC4 0xB1 in UTF-8: above every ASCII letter, so it sorts after "altz".
  for (const char* key : {"urun10", "altınKuru", "Zeta", "altz", "urun1", "altinKuru", ""}) {
    prefs.SetInt(key, static_cast<std::int32_t>(std::strlen(key)));
  }
  std::vector<std::string> keys;
  for (const auto& [key, value] : prefs.Entries()) keys.push_back(key);
  // Order is by unsigned byte: the empty key first, then capitals before small letters, then "i"
  // (0x69) before "z" (0x7A) before 0xC4. A signed comparison would put "altınKuru" ahead of
  // "altinKuru".
  EXPECT_EQ(keys,
            (std::vector<std::string>{"", "Zeta", "altinKuru", "altz", "altınKuru", "urun1", "urun10"}));
  // Entry 4 is "altınKuru": nine letters but ten bytes, since "ı" takes two, and strlen counted
  // bytes when the value was set.
  EXPECT_EQ(Show(prefs.Entries()[4].second), Show(Int(10)));
}

// ---- Write-behind to a backend ----

// What a recording backend has seen; it lives outside the store so a test can look after the store is gone.
struct Recorder {
  // Rows that LoadAll hands to the store when it opens.
  Rows stored;
  std::vector<PrefChanges> writes;  // accepted batches
  // Counts refused calls as well, so attempts minus writes.size() gives the number of refusals.
  int attempts = 0;
  bool refuse = false;
};

class RecordingBackend final : public PrefsBackend {
 public:
  // Holds a reference, so the Recorder has to outlive the store. Tests declare it first, because a
  // store with unsaved changes still calls Write while it is being destroyed.
  explicit RecordingBackend(Recorder& recorder) : recorder_(recorder) {}
  Rows LoadAll() override { return recorder_.stored; }
  bool Write(const PrefChanges& changes) override {
    ++recorder_.attempts;
    if (recorder_.refuse) return false;
    // Keeps a copy, because the batch is passed by reference and has to be readable after the call
    // returns.
    recorder_.writes.push_back(changes);
    return true;
  }

 private:
  Recorder& recorder_;
};

// Written keys of a batch in key order, since the order of a batch does not matter to the file.
std::vector<std::pair<std::string, std::string>> Written(const PrefChanges& changes) {
  // Leaves out deletedAll, which tests check on its own.
  auto shown = Shown(changes.written);
  std::sort(shown.begin(), shown.end());
  return shown;
}

// Loading must not count as a change. Otherwise each start of the game would write the whole save
// back; here Flush succeeds without calling the backend at all.
TEST(PrefsWriteBehindTest, LoadedKeysAreReadableAndNotWrittenBack) {
  Recorder recorder;
  recorder.stored = {{"para", Float(12.5f)}, {"saat", Int(22)}, {"isim", Text("Ayşe")}};
  Prefs prefs(std::make_unique<RecordingBackend>(recorder));
  EXPECT_EQ(prefs.GetFloat("para", 0), 12.5f);
  EXPECT_EQ(prefs.GetInt("saat", 13), 22);
  EXPECT_EQ(prefs.GetString("isim", ""), "Ayşe");
  EXPECT_FALSE(prefs.Dirty());
  EXPECT_TRUE(prefs.Flush());
  EXPECT_EQ(recorder.attempts, 0);
}

// Changes are kept per key, not as a list of calls: a hundred writes of "para" go out as one row
// holding 100. This keeps a batch no larger than the number of changed keys.
TEST(PrefsWriteBehindTest, FlushSendsEachChangedKeyOnceWithItsLastValue) {
  Recorder recorder;
  Prefs prefs(std::make_unique<RecordingBackend>(recorder));
  for (int tap = 1; tap <= 100; ++tap) prefs.SetFloat("para", static_cast<float>(tap));
  prefs.SetInt("dakika", 46);
  prefs.SetInt("dakika", 47);
  prefs.SetInt("gun", 1);
  prefs.SetFloat("gun", 2);  // a key rewritten with another type goes out with the last one
  EXPECT_TRUE(prefs.Dirty());
  ASSERT_TRUE(prefs.Flush());
  // ASSERT and not EXPECT, because the lines below index into writes.
  ASSERT_EQ(recorder.writes.size(), 1u);
  EXPECT_FALSE(recorder.writes[0].deletedAll);
  EXPECT_EQ(Written(recorder.writes[0]),
            Shown({{"dakika", Int(47)}, {"gun", Float(2)}, {"para", Float(100)}}));
  EXPECT_FALSE(prefs.Dirty());

  EXPECT_TRUE(prefs.Flush());
  EXPECT_EQ(recorder.attempts, 1);  // nothing changed, nothing written

  prefs.SetFloat("para", 101);
  ASSERT_TRUE(prefs.Flush());
  ASSERT_EQ(recorder.writes.size(), 2u);
  EXPECT_EQ(Written(recorder.writes[1]), Shown({{"para", Float(101)}}));
}

// A batch has a flag and a list, and the flag applies first. DeleteAll therefore also drops
// pending writes made before it: "para" is gone, and "isim", set afterwards, survives. Applying
// the list before the flag would delete the new name.
TEST(PrefsWriteBehindTest, DeleteAllReachesTheBackendAheadOfLaterWrites) {
  Recorder recorder;
  Prefs prefs(std::make_unique<RecordingBackend>(recorder));
  prefs.SetFloat("para", 5);
  prefs.DeleteAll();
  prefs.SetString("isim", "Ali");
  ASSERT_TRUE(prefs.Flush());
  ASSERT_EQ(recorder.writes.size(), 1u);
  EXPECT_TRUE(recorder.writes[0].deletedAll);
  EXPECT_EQ(Written(recorder.writes[0]), Shown({{"isim", Text("Ali")}}));

  // A delete of an already empty store still reaches the file, which may hold rows we did not load.
  prefs.DeleteAll();
  prefs.DeleteAll();
  ASSERT_TRUE(prefs.Flush());
  ASSERT_EQ(recorder.writes.size(), 2u);
  EXPECT_TRUE(recorder.writes[1].deletedAll);
  EXPECT_TRUE(recorder.writes[1].written.empty());

  prefs.SetInt("saat", 1);
  ASSERT_TRUE(prefs.Flush());
  // The flag belongs to the batch that carried it. If it stayed set after a successful write, this
  // batch would wipe the file before storing "saat".
  EXPECT_FALSE(recorder.writes[2].deletedAll);
}

TEST(PrefsWriteBehindTest, FlushIfDueWritesOnceASecondOfRealTimeHasPassed) {
  Recorder recorder;
  Prefs prefs(std::make_unique<RecordingBackend>(recorder));
  // A call on a clean store starts no wait, so the first change below is measured from the call
  // that finds it.
  prefs.FlushIfDue(100.0);
  EXPECT_EQ(recorder.attempts, 0);

  // Real-time readings of successive frames: which of them write.
  struct Step {
    double seconds;
    bool changeFirst;
    int writesAfter;
  };
  // Setters take no time, so the wait starts at the first FlushIfDue that finds a change. The
  // change at 100.999 does not restart it, or steady changes could put off saving forever; the
  // write comes at 101.0. In the second round the wait runs from 105.2, not from the clean call at
  // 105.0, so 106.19 is too early and 106.2 is due.
  const Step steps[] = {
      {100.0, true, 0},  {100.5, false, 0},  {100.999, true, 0}, {101.0, false, 1},  // due one second after
      {101.5, false, 1}, {105.0, false, 1},                                          // clean: nothing to do
      {105.2, true, 1},  {106.19, false, 1}, {106.2, false, 2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.seconds);
    if (step.changeFirst) prefs.SetFloat("para", static_cast<float>(step.seconds));
    prefs.FlushIfDue(step.seconds);
    EXPECT_EQ(static_cast<int>(recorder.writes.size()), step.writesAfter);
  }
  EXPECT_FALSE(prefs.Dirty());
  EXPECT_EQ(Written(recorder.writes[0]), Shown({{"para", Float(100.999f)}}));
}

// A refused batch loses neither its flag nor its keys. "saat", set after the refusal, joins them,
// and the next Flush sends everything as one batch.
TEST(PrefsWriteBehindTest, RefusedWriteKeepsTheChangesForTheNextAttempt) {
  Recorder recorder;
  Prefs prefs(std::make_unique<RecordingBackend>(recorder));
  recorder.refuse = true;
  prefs.DeleteAll();
  prefs.SetFloat("para", 5);
  EXPECT_FALSE(prefs.Flush());
  EXPECT_TRUE(prefs.Dirty());
  prefs.SetInt("saat", 6);

  recorder.refuse = false;
  ASSERT_TRUE(prefs.Flush());
  ASSERT_EQ(recorder.writes.size(), 1u);
  EXPECT_TRUE(recorder.writes[0].deletedAll);
  EXPECT_EQ(Written(recorder.writes[0]), Shown({{"para", Float(5)}, {"saat", Int(6)}}));
  EXPECT_FALSE(prefs.Dirty());
}

// The wait starts at 10.0 and the attempt at 11.0 is refused. That refusal starts a new second, so
// 11.5 does nothing and 12.0 tries again. Without the pause, a failing device would be asked on
// every frame.
TEST(PrefsWriteBehindTest, RefusingDeviceIsAskedAgainASecondLaterNotEveryFrame) {
  Recorder recorder;
  Prefs prefs(std::make_unique<RecordingBackend>(recorder));
  recorder.refuse = true;
  prefs.SetFloat("para", 5);
  prefs.FlushIfDue(10.0);
  prefs.FlushIfDue(11.0);
  EXPECT_EQ(recorder.attempts, 1);
  prefs.FlushIfDue(11.5);
  EXPECT_EQ(recorder.attempts, 1);
  recorder.refuse = false;
  prefs.FlushIfDue(12.0);
  EXPECT_EQ(recorder.attempts, 2);
  ASSERT_EQ(recorder.writes.size(), 1u);
  EXPECT_EQ(Written(recorder.writes[0]), Shown({{"para", Float(5)}}));
}

TEST(PrefsWriteBehindTest, ClosingTheStoreWritesWhatIsLeft) {
  Recorder recorder;
  {
    Prefs prefs(std::make_unique<RecordingBackend>(recorder));
    prefs.SetString("isim", "Ali");
  }
  ASSERT_EQ(recorder.writes.size(), 1u);
  EXPECT_EQ(Written(recorder.writes[0]), Shown({{"isim", Text("Ali")}}));
}

// A write after an explicit close opens the store again, so its end still saves what came after.
TEST(PrefsWriteBehindTest, WritesAfterACloseAreSavedAtTheEnd) {
  for (bool deleteAll : {false, true}) {
    SCOPED_TRACE(deleteAll ? "DeleteAll" : "SetInt");
    Recorder recorder;
    {
      Prefs prefs(std::make_unique<RecordingBackend>(recorder));
      prefs.SetString("isim", "Ali");
      EXPECT_TRUE(prefs.Close());
      if (deleteAll)
        prefs.DeleteAll();
      else
        prefs.SetInt("saat", 9);
    }
    ASSERT_EQ(recorder.writes.size(), 2u);
    if (deleteAll)
      EXPECT_TRUE(recorder.writes[1].deletedAll);
    else
      EXPECT_EQ(Written(recorder.writes[1]), Shown({{"saat", Int(9)}}));
  }
}

// ---- The SQLite save file ----

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // bytes are in the file before the function returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a file directly, as another program would.
void RunSql(const fs::path& path, const char* sql) {
  // Opens and closes its own connection on each call, so no lock of this helper remains when the
  // store opens the file next.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

std::string QueryText(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  std::string text = "(no row)";
  // "(no row)" remains when the statement does not compile or yields nothing, so a failed query
  // shows up as a text mismatch in the caller.
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  // The text was copied into a string above, since the column pointer dies with the statement. The
  // statement goes first, because sqlite3_close refuses to close a connection that still has one
  // open.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return text;
}

class SqlitePrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hazine-prefs-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and afterwards pattern
    // holds the real name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = dir_ / "save.db";
  }
  void TearDown() override {
    // dir_ is set only once the folder has been created, so after a failed SetUp there is nothing
    // to remove.
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  std::unique_ptr<Prefs> Open(const fs::path& path) {
    // The backend and the store share one log, so ErrorsNaming counts the lines of both. log_ is a
    // fixture member and outlives the stores that tests keep in local variables.
    return std::make_unique<Prefs>(OpenSqlitePrefs(path.string(), log_.get()), log_.get());
  }
  std::unique_ptr<Prefs> Open() { return Open(path_); }

  // Files beside the save whose names mark them as set-aside copies of it.
  std::vector<fs::path> Backups() const {
    std::vector<fs::path> found;
    for (const auto& item : fs::directory_iterator(dir_)) {
      // rfind with position 0 tests for a prefix: it looks at the start of the name and nowhere
      // else.
      if (item.path().filename().string().rfind("save.db.broken-", 0) == 0) found.push_back(item.path());
    }
    // Directory order is unspecified, so sorting gives a stable result.
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path dir_;
  fs::path path_;
  CapturedLog log_;
};

TEST_F(SqlitePrefsTest, EveryTypeAndEveryAwkwardKeySurvivesAReopen) {
  const fs::path nested = dir_ / "data" / "hazine" / "save.db";  // folders that do not exist yet
  // Quotes and SQL in keys and values would break statements glued together as text. The value
  // with a zero byte is built with its length, 10, because a plain literal would end at that byte;
  // it has to come back whole.
  const Rows written = {
      {"'; DROP TABLE prefs; --", Text("'); DELETE FROM prefs; --")},
      {"altınKuru", Float(30.25f)},
      {"lastAltınKuru", Float(0.1f)},
      {"toplamAltın", Float(std::numeric_limits<float>::denorm_min())},
      {"para", Float(std::numeric_limits<float>::max())},
      {"borç", Float(std::numeric_limits<float>::lowest())},
      {"saat", Int(std::numeric_limits<std::int32_t>::min())},
      {"dakika", Int(std::numeric_limits<std::int32_t>::max())},
      {"isim", Text("Sayın Bakan Çağlar Öğüt İğde")},
      {"boş", Text("")},
      {"say \"cheese\" isn't", Text("line one\nline two\ttab \\ back")},
      {"🪙 emoji", Text(std::string("nul\0inside", 10))},
      {"", Int(1)},
  };
  {
    auto prefs = Open(nested);
    for (const auto& [key, value] : written) Put(*prefs, key, value);
    EXPECT_TRUE(prefs->Flush());
    EXPECT_FALSE(prefs->Dirty());
  }
  auto reopened = Open(nested);
  Rows expected = written;
  // Entries come back in byte order of their keys, so the expected rows are sorted the same way.
  std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.first < b.first; });
  EXPECT_EQ(Shown(reopened->Entries()), Shown(expected));
  // The streamed part is evaluated only when the check fails, and then errors has a first element.
  EXPECT_TRUE(log_.errors.empty()) << log_.errors.front();
  // Closes the store before QueryText opens the same file with its own connection.
  reopened.reset();

  // WAL mode is recorded in the database file, so a fresh connection sees the mode the store
  // chose.
  EXPECT_EQ(QueryText(nested, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(QueryText(nested, "PRAGMA user_version"), "1");
}

// SQLite stores a bound NaN as NULL, so the file cannot hold one and the key is missing after a
// reopen. The count of one covers the writing and the reopening store together, as they share the
// log.
TEST_F(SqlitePrefsTest, NaNIsLostOnTheWayToTheFileWithALogLine) {
  {
    auto prefs = Open();
    prefs->SetFloat("nanKey", kNaN);
    prefs->SetFloat("infKey", kInf);
  }
  auto reopened = Open();
  EXPECT_FALSE(reopened->Has("nanKey"));
  EXPECT_EQ(log_.ErrorsNaming("\"nanKey\""), 1);
  // An infinity is kept as it was written; the read gives the default.
  EXPECT_EQ(reopened->GetFloat("infKey", 3), 3);
}

// The first store leaves three keys in the file. The second one deletes and writes in a single
// batch when it closes, so an old "isim" must not win over the new one, and "para" and "mood" must
// be gone.
TEST_F(SqlitePrefsTest, DeleteAllAndLaterWritesInOneFlushLeaveOnlyTheLaterWrites) {
  {
    auto prefs = Open();
    prefs->SetFloat("para", 500);
    prefs->SetFloat("mood", 12);
    prefs->SetString("isim", "Ali");
  }
  {
    auto prefs = Open();
    prefs->DeleteAll();
    prefs->SetString("isim", "Veli");
    prefs->SetFloat("ses", 40);
  }
  auto reopened = Open();
  EXPECT_EQ(Shown(reopened->Entries()), Shown({{"isim", Text("Veli")}, {"ses", Float(40)}}));
}

TEST_F(SqlitePrefsTest, RowsThatAreNotValuesOfOursAreSkippedWithALogLine) {
  {
    auto prefs = Open();
    prefs->SetFloat("para", 7);
  }
  // Columns are the key, the type and one field per type, with type 0 for int, 1 for float and 2
  // for string. Each row breaks one rule: an unknown type, a field of the wrong kind, a NULL, or a
  // number beyond 32 bits, where 4294967296 would silently become 0 if cut down.
  const char* badRows[] = {
      "INSERT INTO prefs VALUES('unknownType', 7, 1, NULL, NULL)",
      "INSERT INTO prefs VALUES('textType', 'int', 1, NULL, NULL)",
      "INSERT INTO prefs VALUES('intAsText', 0, 'on bir', NULL, NULL)",
      "INSERT INTO prefs VALUES('intAsReal', 0, 1.5, NULL, NULL)",
      "INSERT INTO prefs VALUES('intTooBig', 0, 4294967296, NULL, NULL)",
      "INSERT INTO prefs VALUES('floatNull', 1, NULL, NULL, NULL)",
      "INSERT INTO prefs VALUES('floatAsText', 1, NULL, 'bir', NULL)",
      "INSERT INTO prefs VALUES('stringNull', 2, NULL, NULL, NULL)",
      "INSERT INTO prefs VALUES('stringBlob', 2, NULL, NULL, x'00ff')",
      "INSERT INTO prefs VALUES(x'6b6579', 0, 1, NULL, NULL)",
  };
  for (const char* sql : badRows) RunSql(path_, sql);

  auto reopened = Open();
  // One bad row costs that row and nothing else: the good value beside it is still loaded.
  EXPECT_EQ(Shown(reopened->Entries()), Shown({{"para", Float(7)}}));
  // The total also covers the last row, whose key is a blob and is therefore missing from the list
  // of names below.
  EXPECT_EQ(log_.errors.size(), std::size(badRows));
  for (const char* key : {"unknownType", "textType", "intAsText", "intAsReal", "intTooBig", "floatNull",
                          "floatAsText", "stringNull", "stringBlob"}) {
    EXPECT_EQ(log_.ErrorsNaming(std::string("\"") + key + "\""), 1) << key;
  }
}

// A file of zero bytes counts as a new save, not as a damaged one: it is neither set aside nor
// reported, and the first write fills it.
TEST_F(SqlitePrefsTest, AnEmptyFileIsANewSave) {
  WriteBytes(path_, "");
  {
    auto prefs = Open();
    EXPECT_TRUE(prefs->Entries().empty());
    prefs->SetInt("saat", 14);
  }
  EXPECT_EQ(Open()->GetInt("saat", 13), 14);
  EXPECT_TRUE(Backups().empty());
  EXPECT_TRUE(log_.errors.empty());
}

// Files that cannot be read, disks that refuse and other programs' locks at the start are one table of
// cases, with the game playing on each: tests/robustness/corrupt_save_test.cpp.

// The game holds its save for as long as it has it open: another program can neither read it nor take its
// write lock, and the game's flushes never wait for anyone.
TEST_F(SqlitePrefsTest, AnotherProgramCannotLockTheSaveWhileTheGameHasIt) {
  auto prefs = Open();
  prefs->SetFloat("para", 1);
  ASSERT_TRUE(prefs->Flush());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) & 0xff, SQLITE_BUSY);
  sqlite3_close(other);
  prefs->SetFloat("para", 2);
  prefs->SetInt("saat", 15);
  EXPECT_TRUE(prefs->Flush());
  EXPECT_TRUE(log_.errors.empty());
  prefs.reset();
  EXPECT_EQ(Shown(Open()->Entries()), Shown({{"para", Float(2)}, {"saat", Int(15)}}));
  EXPECT_TRUE(Backups().empty());
}

TEST_F(SqlitePrefsTest, CloseLeavesTheFileWholeWithoutItsWal) {
  auto prefs = Open();
  prefs->SetFloat("para", 42);
  EXPECT_TRUE(prefs->Close());
  // The -wal was copied into the file and emptied: the file alone is the save, as a copy or a
  // backup of it would need.
  std::error_code ec;
  // The -wal may be gone or may be left behind empty; both mean that nothing of the save is still
  // outside the main file.
  EXPECT_EQ(fs::exists(path_.string() + "-wal") ? fs::file_size(path_.string() + "-wal", ec) : 0u, 0u);
  const fs::path copy = dir_ / "copy.db";
  // Copies save.db alone, so a value still waiting in the -wal would be missing from the copy.
  fs::copy_file(path_, copy);
  EXPECT_EQ(Open(copy)->GetFloat("para", 0), 42);
  // Writing after a close opens the file again.
  prefs->SetFloat("para", 43);
  EXPECT_TRUE(prefs->Flush());
  prefs.reset();
  EXPECT_EQ(Open()->GetFloat("para", 0), 43);
}

// A host reports what Close returned; the store must not make that a lie by writing afterwards.
TEST(PrefsWriteBehindTest, NothingIsWrittenAfterTheCloseThatReportedUnsavedChanges) {
  Recorder device;
  {
    Prefs prefs(std::make_unique<RecordingBackend>(device));
    prefs.SetFloat("para", 1);
    device.refuse = true;
    EXPECT_FALSE(prefs.Close());
    device.refuse = false;  // the disk has room again while the process ends
  }
  EXPECT_TRUE(device.writes.empty()) << "changes reported unsaved were written after all";
  EXPECT_EQ(device.attempts, 1);

  // A write after the close is not dropped in silence: the store closes again when it goes.
  {
    Prefs prefs(std::make_unique<RecordingBackend>(device));
    EXPECT_TRUE(prefs.Close());
    prefs.SetFloat("para", 2);
  }
  ASSERT_EQ(device.writes.size(), 1u);
  EXPECT_EQ(Written(device.writes[0]), Shown({{"para", Float(2)}}));
}

// The pause begins with a refused write and ends with one that goes through. A failed Close keeps
// the changes and leaves the store usable, so calling it again tries the same write once more.
TEST(PrefsWriteBehindTest, ARefusedWritePausesSavingUntilOneGoesThrough) {
  Recorder device;
  Prefs prefs(std::make_unique<RecordingBackend>(device));
  EXPECT_FALSE(prefs.SavingPaused());
  prefs.SetFloat("para", 1);
  device.refuse = true;
  EXPECT_FALSE(prefs.Flush());
  EXPECT_TRUE(prefs.SavingPaused());
  EXPECT_FALSE(prefs.Close()) << "a close that leaves changes unsaved says so";
  device.refuse = false;
  EXPECT_TRUE(prefs.Close());
  EXPECT_FALSE(prefs.SavingPaused());
}

}  // namespace
}  // namespace hz
