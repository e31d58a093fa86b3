// What a saved-state write costs: the store against a bare hash-map assignment (its floor), with the
// keys of a real save and with ten thousand keys, and against a write that goes straight to the save
// file: one transaction through the store's own SQLite backend (its journal mode and its synchronous
// setting, whatever they are), and beside it the library's defaults (rollback journal, synchronous FULL).
// With --hitch-seconds S (0 by default: left out) it also plays the office in real time for S seconds
// on the save file and S seconds on the in-memory store while another thread keeps the disk busy, and
// prints the saving hitch: the worst frame with the save file minus the worst with the memory store.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "host/script/script_runner.hpp"
#include "platform/prefs.hpp"
#include "recording_reporter.hpp"
#include "scenes/game_scenes.hpp"
#include "store/sqlite/background_writer.hpp"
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

// ---- The saving hitch ----

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Another program writing to the same disk: a megabyte at a time, each synced, for as long as it lives.
class BusyDisk {
 public:
  explicit BusyDisk(const std::string& path) : path_(path) {
    thread_ = std::thread([this] {
      const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0) return;
      const std::string block(1 << 20, 'x');
      for (int n = 0; !stop_; ++n) {
        if (n % 64 == 0) lseek(fd, 0, SEEK_SET);  // keeps the file at 64 MB
        if (write(fd, block.data(), block.size()) < 0) break;
        fdatasync(fd);
      }
      close(fd);
    });
  }
  ~BusyDisk() {
    stop_ = true;
    thread_.join();
    std::remove(path_.c_str());
  }

 private:
  std::string path_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The window's frame without its drawing: the engine's frame, then the store's once-a-second flush on
// the real clock (the window flushes after each frame, as here). Each frame is timed; the host sleeps the
// rest of the frame at 60 frames a second, so the store flushes on real seconds as in the window.
class PacedHost final : public hz::ScriptHost {
 public:
  explicit PacedHost(hz::Prefs& prefs)
      : prefs_(prefs), engine_(prefs, ads_, app_, *hz::Culture::Find("tr-TR")) {
    engine_.SetSceneBuilder(hz::BuildGameScene);
    engine_.flushWhenDue = false;
    next_ = start_ = Clock::now();
  }
  hz::Engine& engine() override { return engine_; }
  hz::TestAdService& ads() override { return ads_; }
  void SetCulture(const hz::Culture& culture) override { engine_.culture = &culture; }
  void SetScreen(float width, float height) override { engine_.screen = {width, height}; }
  void RunFrame(double seconds) override {
    const auto begin = Clock::now();
    engine_.Frame(seconds);
    const auto flush = Clock::now();
    prefs_.FlushIfDue(Seconds(Clock::now() - start_));
    worst_ = std::max(worst_, Seconds(Clock::now() - begin));
    worstFlush_ = std::max(worstFlush_, Seconds(Clock::now() - flush));
    next_ += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next_);
  }
  double worst() const { return worst_; }
  double worstFlush() const { return worstFlush_; }
  double played() const { return Seconds(Clock::now() - start_); }

 private:
  hz::Prefs& prefs_;
  hz::TestAdService ads_;
  hz::AppServices app_;
  hz::Engine engine_;
  Clock::time_point start_, next_;
  double worst_ = 0, worstFlush_ = 0;
};

enum class HitchStore { Memory, FileOnWriterThread, FileOnGameThread };

// The worst frame, in seconds, of the office played for the given seconds: a tap every fifth frame, the
// clock and the exchange ticking, and the store's flushes.
// flushPart, when given, receives the worst time the store's flush took of a frame.
double WorstFrame(HitchStore store, double seconds, const std::string& folder, double* flushPart = nullptr) {
  hz::Log quiet;
  const std::string path = folder + "/hitch-save.db";
  RemoveWithSides(path);
  std::unique_ptr<hz::Prefs> prefs;
  if (store == HitchStore::Memory) {
    prefs = std::make_unique<hz::Prefs>(&quiet);
  } else {
    auto device = hz::OpenSqlitePrefs(path, &quiet);
    if (store == HitchStore::FileOnWriterThread) device = hz::WriteInBackground(std::move(device));
    prefs = std::make_unique<hz::Prefs>(std::move(device), &quiet);
  }
  double worst = 0;
  {
    PacedHost host(*prefs);
    std::ostringstream sink;
    hz::ScriptRunner runner(host, sink, sink);
    int line = 0;
    runner.RunLine("load 1", ++line);
    runner.RunLine("frames 30", ++line);
    while (host.played() < seconds) {
      runner.RunLine("tap free", ++line);
      runner.RunLine("frames 3", ++line);
      sink.str({});
    }
    worst = host.worst();
    if (flushPart != nullptr) *flushPart = host.worstFlush();
  }
  prefs->Close();
  prefs.reset();
  RemoveWithSides(path);
  return worst;
}

// The three runs, one after the other, each with the disk kept busy.
void PrintSavingHitch(double seconds) {
  const std::string folder = std::filesystem::current_path().string();
  double memory = 0, writer = 0, gameThread = 0, handOver = 0, commit = 0;
  {
    BusyDisk busy(folder + "/hitch-busy.bin");
    memory = WorstFrame(HitchStore::Memory, seconds, folder);
    writer = WorstFrame(HitchStore::FileOnWriterThread, seconds, folder, &handOver);
    gameThread = WorstFrame(HitchStore::FileOnGameThread, seconds, folder, &commit);
  }
  std::printf("worst frame over %.0f s of play with the in-memory store, disk busy = %.2f ms (anchor)\n",
              seconds, memory * 1e3);
  std::printf("worst frame over %.0f s of play with the save file, disk busy = %.2f ms (anchor)\n", seconds,
              writer * 1e3);
  std::printf(
      "saving hitch: worst frame with the save file minus with the memory store, disk busy = %.2f ms "
      "(target <= 1)\n",
      (writer - memory) * 1e3);
  std::printf("saving hitch with the commit on the game thread, disk busy = %.2f ms (anchor)\n",
              (gameThread - memory) * 1e3);
  std::printf("worst flush of a frame, handed to the writer thread, disk busy = %.3f ms (anchor)\n",
              handOver * 1e3);
  std::printf("worst flush of a frame, committed on the game thread, disk busy = %.3f ms (anchor)\n",
              commit * 1e3);
}

void PrintRatio(const RecordingReporter& reporter, const char* top, const char* bottom, const char* label,
                const char* target) {
  const double* a = reporter.Find(top);
  const double* b = reporter.Find(bottom);
  if (a == nullptr || b == nullptr || *b <= 0) return;
  std::printf("%s = %.2f (%s)\n", label, *a / *b, target);
}

}  // namespace

int main(int argc, char** argv) {
  // Our own option first: Google Benchmark refuses those it does not know.
  double hitchSeconds = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--hitch-seconds") == 0 && i + 1 < argc) {
      hitchSeconds = std::atof(argv[i + 1]);
      for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
      argc -= 2;
      break;
    }
  }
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
  std::fflush(stdout);
  if (hitchSeconds > 0) PrintSavingHitch(hitchSeconds);
  return 0;
}
