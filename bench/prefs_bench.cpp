// What a saved-state write costs: the store against a bare hash-map assignment (its floor) and against
// a SQLite autocommit write (what every tap would cost if the store wrote straight to the file).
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

namespace {

// The float keys the game keeps, so both maps hold as many entries as a real save.
const std::vector<std::string>& GameKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> all = {
        "para",          "addedMoney",  "bakanLevel", "haliEtkisi",    "addedPrice",   "dolarKuru",
        "euroKuru",      "poundKuru",   "altınKuru",  "lastDolarKuru", "lastEuroKuru", "lastPoundKuru",
        "lastAltınKuru", "toplamDolar", "toplamEuro", "toplamPound",   "toplamAltın",  "baslangicPara",
        "tavukPara",     "gun",         "isik",       "mood",          "ses",          "music"};
    for (int type = 0; type < 9; ++type) {
      all.push_back("urun" + std::to_string(type));
      all.push_back("urunFiyat" + std::to_string(type));
    }
    for (int person = 0; person < 10; ++person) all.push_back("iliski" + std::to_string(person));
    return all;
  }();
  return keys;
}

const std::string kKey = "para";  // written at every tap

void PrefsWrite(benchmark::State& state) {
  hz::Prefs prefs;
  for (const auto& key : GameKeys()) prefs.SetFloat(key, 1);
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
  for (const auto& key : GameKeys()) map[key] = 1;
  float value = 0;
  for (auto _ : state) {
    map[kKey] = value;
    value += 1;
    // Keeps the compiler from hashing the unchanging key once, outside the loop.
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(map[kKey]);
}

// One write a transaction with the library's defaults (rollback journal, synchronous FULL): each write
// waits for the disk. The file sits in the temporary folder, on the same disk as a save would.
void SqliteAutocommitWrite(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("hazine-prefs-bench-" + std::to_string(getpid()) + ".db"))
          .string();
  std::filesystem::remove(path);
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
  for (const auto& key : GameKeys()) {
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
  std::filesystem::remove(path);
}

BENCHMARK(PrefsWrite)->Unit(benchmark::kNanosecond);
BENCHMARK(MapAssign)->Unit(benchmark::kNanosecond);
// Waiting for the disk costs no processor time, so this one is measured by the wall clock.
BENCHMARK(SqliteAutocommitWrite)->Unit(benchmark::kNanosecond)->UseRealTime();

// Prints the usual table and keeps each benchmark's best time per iteration, in nanoseconds.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const double ns = run.GetAdjustedRealTime() * NanosecondsPer(run.time_unit);
      auto [it, added] = best_.emplace(run.run_name.function_name, ns);
      if (!added) it->second = std::min(it->second, ns);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const double* Find(const std::string& name) const {
    auto it = best_.find(name);
    return it == best_.end() ? nullptr : &it->second;
  }

 private:
  static double NanosecondsPer(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1;
      case benchmark::kMicrosecond:
        return 1e3;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kSecond:
        return 1e9;
    }
    return 1;
  }
  std::map<std::string, double> best_;
};

void PrintRatio(const RecordingReporter& reporter, const char* top, const char* bottom, const char* label,
                const char* target) {
  const double* a = reporter.Find(top);
  const double* b = reporter.Find(bottom);
  if (a == nullptr || b == nullptr || *b <= 0) return;
  std::printf("%s = %.2f (target %s)\n", label, *a / *b, target);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::fflush(stdout);
  PrintRatio(reporter, "PrefsWrite", "MapAssign", "prefs_write / map_assign", "<= 3");
  PrintRatio(reporter, "SqliteAutocommitWrite", "PrefsWrite", "sqlite_autocommit / prefs_write", ">= 1000");
  return 0;
}
