// How long the game takes to start on a save grown huge or made hostile, and how much memory it takes:
// hazine-sim of this build loads the office on each save below and plays a frame, as a separate process,
// measured by the wall clock and the process's peak resident memory. Targets: under a second and under
// 50 MB, whatever the file holds. A save as the game writes it is the anchor.
//   hostile_save_bench [--sim PATH] [--folder DIR] [--quick]
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Opens the file, creating it if it is absent, and runs every statement in the string. The handle
// is closed on failure too, because sqlite3_open usually hands one back even then, and the error
// text must be read before that close.
bool Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) std::fprintf(stderr, "hostile_save_bench: %s\n", sqlite3_errmsg(db));
  sqlite3_close(db);
  return ok;
}

// A save of ours: the store's table and version, some of the game's keys.
bool OurSave(const std::string& path, const std::string& more) {
  // The rows show the layout: type 0 fills ival, 1 rval and 2 sval, with the other columns NULL.
  // The extra SQL is appended after a finished statement, so it must be complete statements
  // itself, or empty.
  return Sql(
      path,
      "PRAGMA journal_mode = WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
      " ival INTEGER, rval REAL, sval TEXT) WITHOUT ROWID; PRAGMA user_version = 1;"
      " INSERT INTO prefs VALUES('para', 1, NULL, 250, NULL), ('isim', 2, NULL, NULL, 'Deneme'),"
      " ('saat', 0, 14, NULL, NULL);" +
          more);
}

struct Started {
  double seconds = 0;
  double peakMb = 0;
  int status = -1;
};

// Runs the simulator once as a child process and waits for it, so the time covers fork, exec, the
// script and the exit.
Started Start(const std::string& sim, const std::string& store, const std::string& script) {
  Started started;
  const auto begin = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(script.c_str(), O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    // The script becomes the child's standard input, and both of its output streams are discarded.
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execl(sim.c_str(), sim.c_str(), "--store", store.c_str(), "-", static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit leaves alone the stdio buffers copied from the parent,
    // which exit would print a second time.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // Takes the usage of this one child, where RUSAGE_CHILDREN would keep the largest of all the
  // cases so far.
  wait4(pid, &status, 0, &usage);
  started.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  // Linux gives ru_maxrss in kilobytes, so 51200 becomes 50.0.
  started.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  // A death by signal is reported as a shell does: signal 9 gives 137.
  started.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return started;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sim, folder;
  bool quick = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option missing its value, such as a final --sim, falls through to the usage text and exit
    // code 2.
    if (a == "--sim" && i + 1 < argc)
      sim = argv[++i];
    else if (a == "--folder" && i + 1 < argc)
      folder = argv[++i];
    else if (a == "--quick")
      quick = true;
    else {
      std::puts("usage: hostile_save_bench [--sim PATH] [--folder DIR] [--quick]");
      return 2;
    }
  }
  std::error_code ec;
  // The default is found from this program's own place: X/bench/hostile_save_bench leads to
  // X/src/host/sim/hazine-sim.
  if (sim.empty())
    sim = (fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "src/host/sim/hazine-sim")
              .string();
  if (folder.empty())
    folder = (fs::temp_directory_path() / ("hazine-hostile-" + std::to_string(getpid()))).string();
  fs::create_directories(folder);
  const std::string script = folder + "/start.hsim";
  // The temporary stream closes at the end of this statement, so the script is on file before a
  // child opens it.
  std::ofstream(script) << "load 1\nframes 1\nget Tap.mainMoney\n";

  // The quick form (CI) makes smaller files of the same kinds.
  const long keyBytes = quick ? 30'000'000 : 300'000'000;
  const long rows = quick ? 200'000 : 2'000'000;
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> make;
  };
  const std::vector<Case> cases = {
      {"a save as the game writes it", [](const std::string& p) { return OurSave(p, ""); }},
      {quick ? "a key of 30 MB" : "a key of 300 MB",
       [&](const std::string& p) {
         // SQLite builds the long key itself, so the statement stays short whatever the size.
         return OurSave(p, "INSERT INTO prefs VALUES(CAST(zeroblob(" + std::to_string(keyBytes) +
                               ") AS TEXT), 0, 1, NULL, NULL);");
       }},
      {quick ? "a text of 30 MB" : "a text of 300 MB",
       [&](const std::string& p) {
         return OurSave(p, "INSERT INTO prefs VALUES('isim2', 2, NULL, NULL, CAST(zeroblob(" +
                               std::to_string(keyBytes) + ") AS TEXT));");
       }},
      {quick ? "200 thousand junk rows" : "2 million junk rows",
       [&](const std::string& p) {
         // Counts from 1 to rows within one INSERT, hence one transaction, and the number in each
         // key keeps the primary key unique.
         return OurSave(p, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                               std::to_string(rows) +
                               ") INSERT INTO prefs SELECT 'junk' || i, 0, i, NULL, NULL FROM n;");
       }},
      {"50 MB of random bytes",
       [](const std::string& p) {
         // The fixed seed gives the same bytes on every run. 50u << 20 is 52,428,800 bytes,
         // printed below as 52.4 MB.
         std::mt19937 random(7);
         std::string bytes(50u << 20, '\0');
         for (auto& c : bytes) c = static_cast<char>(random());
         std::ofstream(p, std::ios::binary) << bytes;
         return true;
       }},
  };
  int met = 0, targets = 0;
  for (const Case& c : cases) {
    const std::string store = folder + "/save.db";
    // The prefix also catches save.db-wal and save.db-shm, which must not be left beside the next
    // case's database.
    for (const auto& entry : fs::directory_iterator(folder, ec))
      if (entry.path().filename().string().rfind("save.db", 0) == 0) fs::remove(entry.path(), ec);
    if (!c.make(store)) return 1;
    const auto size = fs::file_size(store, ec);
    const Started s = Start(sim, store, script);
    // Compares addresses, so c must stay a reference into cases and the anchor must stay first.
    const bool anchor = &c == &cases.front();
    // An exit status of 0 or 3 is accepted; 127 from a failed exec or 139 from a segmentation
    // fault misses the target, however quick the run.
    const bool ok = s.seconds < 1.0 && s.peakMb < 50 && (s.status == 0 || s.status == 3);
    if (!anchor) {
      ++targets;
      met += ok;
    }
    std::printf("(%s: a file of %.1f MB, status %d)\n", c.name, static_cast<double>(size) / 1e6, s.status);
    std::printf("start on %s = %.3f s (%s)\n", c.name, s.seconds, anchor ? "anchor" : "target < 1");
    std::printf("start on %s, peak memory = %.1f MB (%s)\n", c.name, s.peakMb,
                anchor ? "anchor" : "target < 50");
  }
  fs::remove_all(folder, ec);
  std::printf("hostile saves: %d of %d targets met\n", met, targets);
  return met == targets ? 0 : 1;
}
