// What a saved-state write costs: the store against a bare hash-map assignment (its floor), with the
// keys of a real save and with ten thousand keys, and against a write that goes straight to the save
// file: one transaction through the store's own SQLite backend (its journal mode and its synchronous
// setting, whatever they are), and beside it the library's defaults (rollback journal, synchronous FULL).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "platform/prefs.hpp"
#include "recording_reporter.hpp"
#include "store/sqlite/prefs_sqlite.hpp"

namespace {

// The float keys the game keeps, then made-up keys up to the count asked for.
std::vector<std::string> Keys(size_t count) {
  std::vector<std::string> all = {
      "para",          "addedMoney",  "bakanLevel", "haliEtkisi",    "addedPrice",   "dolarKuru",
      "euroKuru",      "poundKuru",   "altınKuru",  "lastDolarKuru", "lastEuroKuru", "lastPoundKuru",
      "lastAltınKuru", "toplamDolar", "toplamEuro", "toplamPound",   "toplamAltın",  "baslangicPara",
      "tavukPara",     "gun",         "isik",       "mood",          "ses",          "music"};
  for (int type = 0; type < 9; ++type) {
    all.push_back("urun" + std::to_string(type));
    all.push_back("urunFiyat" + std::to_string(type));
  }
  for (int person = 0; all.size() < count; ++person) all.push_back("iliski" + std::to_string(person));
  all.resize(std::max(count, size_t{1}));
  return all;
}

const std::string kKey = "para";  // written at every tap

void PrefsWrite(benchmark::State& state) {
  hz::Prefs prefs;
  for (const auto& key : Keys(static_cast<size_t>(state.range(0)))) prefs.SetFloat(key, 1);
  float value = 0;
  for (auto _ : state) {
    prefs.SetFloat(kKey, value);
    value += 1;
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(prefs.GetFloat(kKey, 0));
}

void MapAssign(benchmark::State& state) {
  std::unordered_map<std::string, float> map;
  for (const auto& key : Keys(static_cast<size_t>(state.range(0)))) map[key] = 1;
  float value = 0;
  for (auto _ : state) {
    map[kKey] = value;
    value += 1;
    // Keeps the compiler from hashing the unchanging key once, outside the loop.
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(map[kKey]);
}

std::string TempFile(const char* what) {
  return (std::filesystem::temp_directory_path() /
          ("hazine-prefs-bench-" + std::string(what) + "-" + std::to_string(getpid()) + ".db"))
      .string();
}

void RemoveWithSides(const std::string& path) {
  for (const char* side : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + side);
}

// One tap written straight to the save file: a transaction of one key through the store's backend,
// in the journal mode and with the synchronous setting the store itself chooses.
void SqliteStoreWrite(benchmark::State& state) {
  const std::string path = TempFile("store");
  RemoveWithSides(path);
  {
    auto backend = hz::OpenSqlitePrefs(path, nullptr);
    hz::PrefChanges all;
    for (const auto& key : Keys(40)) all.written.push_back({key, {hz::PrefType::Float, 0, 1, {}}});
    if (!backend->Write(all)) state.SkipWithError("the store's backend refused the first write");
    hz::PrefChanges one;
    one.written.push_back({kKey, {hz::PrefType::Float, 0, 0, {}}});
    for (auto _ : state) {
      if (!backend->Write(one)) {
        state.SkipWithError("the store's backend refused a write");
        break;
      }
      one.written[0].second.f += 1;
    }
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* mode = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW)
      state.SetLabel(std::string("journal ") + reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)));
    sqlite3_finalize(mode);
  }
  sqlite3_close(db);
  RemoveWithSides(path);
}

// The same write with the library's defaults (rollback journal, synchronous FULL), for comparison.
void SqliteRollbackWrite(benchmark::State& state) {
  const std::string path = TempFile("rollback");
  RemoveWithSides(path);
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
      sqlite3_exec(db,
                   "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival INTEGER,"
                   " rval REAL, sval TEXT) WITHOUT ROWID",
                   nullptr, nullptr, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot create the benchmark database");
    sqlite3_close(db);
    return;
  }
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, rval) VALUES(?1, 1, ?2)", -1, &upsert,
                     nullptr);
  for (const auto& key : Keys(40)) {
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_double(upsert, 2, 1);
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
  }
  float value = 0;
  for (auto _ : state) {
    sqlite3_bind_text(upsert, 1, kKey.data(), static_cast<int>(kKey.size()), SQLITE_STATIC);
    sqlite3_bind_double(upsert, 2, value);
    if (sqlite3_step(upsert) != SQLITE_DONE) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
    sqlite3_reset(upsert);
    value += 1;
  }
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  RemoveWithSides(path);
}

// One flush of a second of play in WAL mode, as the store makes it (the keys a second changes: the
// balance, the clock, the four rates, a reference rate, the play of a business), with synchronous
// NORMAL (1: the commit waits for no disk; a power cut can take everything since the last checkpoint)
// or FULL (2: the -wal is synced at each commit, so a power cut costs at most this flush).
void SqliteWalFlush(benchmark::State& state) {
  const std::string path = TempFile("wal-sync");
  RemoveWithSides(path);
  sqlite3* db = nullptr;
  const std::string setup =
      "PRAGMA journal_mode = WAL; PRAGMA synchronous = " + std::to_string(state.range(0)) +
      "; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
      " ival INTEGER, rval REAL, sval TEXT) WITHOUT ROWID";
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
      sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot create the benchmark database");
    sqlite3_close(db);
    return;
  }
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, rval) VALUES(?1, 1, ?2)", -1, &upsert,
                     nullptr);
  const std::vector<std::string> second = {"para",     "saat",      "dakika",    "gun",           "dolarKuru",
                                           "euroKuru", "poundKuru", "altınKuru", "lastDolarKuru", "urun2"};
  for (const auto& key : Keys(60)) {
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_double(upsert, 2, 1);
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
  }
  double value = 0;
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const auto& key : second) {
      sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_double(upsert, 2, value);
      sqlite3_step(upsert);
      sqlite3_reset(upsert);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
    value += 1;
  }
  state.SetLabel(state.range(0) == 2 ? "synchronous FULL" : "synchronous NORMAL");
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  RemoveWithSides(path);
}

BENCHMARK(PrefsWrite)->Arg(100)->Arg(10000)->Unit(benchmark::kNanosecond);
BENCHMARK(MapAssign)->Arg(100)->Arg(10000)->Unit(benchmark::kNanosecond);
// Waiting for the disk costs no processor time, so these are measured by the wall clock.
BENCHMARK(SqliteStoreWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteRollbackWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteWalFlush)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

using hz::bench::RecordingReporter;

void PrintRatio(const RecordingReporter& reporter, const char* top, const char* bottom, const char* label,
                const char* target) {
  const double* a = reporter.Find(top);
  const double* b = reporter.Find(bottom);
  if (a == nullptr || b == nullptr || *b <= 0) return;
  std::printf("%s = %.2f (%s)\n", label, *a / *b, target);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter(RecordingReporter::Clock::Wall);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::fflush(stdout);
  PrintRatio(reporter, "PrefsWrite/100", "MapAssign/100", "store write / map write, 100 keys", "target <= 2");
  PrintRatio(reporter, "PrefsWrite/10000", "MapAssign/10000", "store write / map write, 10000 keys",
             "target <= 2");
  PrintRatio(reporter, "SqliteStoreWrite", "PrefsWrite/100", "file write (store's journal) / store write",
             "target >= 1000");
  PrintRatio(reporter, "SqliteRollbackWrite", "PrefsWrite/100", "file write (rollback journal) / store write",
             "anchor");
  if (const double* store = reporter.Find("SqliteStoreWrite"))
    std::printf("file write, store's journal = %.1f us (anchor)\n", *store / 1e3);
  if (const double* rollback = reporter.Find("SqliteRollbackWrite"))
    std::printf("file write, rollback journal = %.1f us (anchor)\n", *rollback / 1e3);
  PrintRatio(reporter, "SqliteWalFlush/2", "SqliteWalFlush/1", "flush with synchronous FULL / NORMAL",
             "anchor");
  // The store flushes about once a second: the time of one flush is what a second of play pays.
  if (const double* full = reporter.Find("SqliteWalFlush/2")) {
    std::printf("flush with synchronous FULL = %.1f us (anchor)\n", *full / 1e3);
    std::printf(
        "flush with synchronous FULL, share of each second at one flush a second = %.3f %% (target < 1)\n",
        *full / 1e9 * 100);
  }
  if (const double* normal = reporter.Find("SqliteWalFlush/1"))
    std::printf("flush with synchronous NORMAL = %.1f us (anchor)\n", *normal / 1e3);
  return 0;
}
