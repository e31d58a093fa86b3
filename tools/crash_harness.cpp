// hazine-crash: plays the office on one save file and kills the player process at random moments, then
// checks the file after every kill. The saved game is the player's whole progress, so this measures what
// a crash can cost: every reopening must give a readable store, every key a value that was written to it,
// and nothing written before the last completed flush may be missing. Orderly stops (SIGTERM, SIGINT)
// must lose nothing at all. Power cuts go further: the disk loses what was not synced (see
// power_cut_vfs.hpp), and every way the disk could be rebuilt must still open, be consistent and lose no
// more than the bound. The harness fails when a loss exceeds the bound or when no flush happened at all.
//
// The player is a forked child that runs the real game (the office scene, taps, the clock, the exchange)
// with the SQLite save, on the store's own flush schedule and with its writer thread, as the game runs.
// The device backend under the writer is wrapped so that it tells the harness, through a pipe, each
// batch of changes before it is written and whether the write completed; the harness keeps the file's
// expected contents from those messages.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/posix/stop_signal.hpp"
#include "host/script/script_runner.hpp"
#include "platform/prefs.hpp"
#include "power_cut_vfs.hpp"
#include "scenes/game_scenes.hpp"
#include "store/sqlite/background_writer.hpp"
#include "store/sqlite/prefs_sqlite.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Milliseconds of play the child has reached, saved like any other key, so a reopening tells how much
// play the file holds.
constexpr const char* kPlayKey = "crashPlayMs";
// A text of changing length (up to the 4 KB a text may have), so that some batches span several
// database pages.
constexpr const char* kTextKey = "crashText";

// ---- messages from the player to the harness: one type byte, a length, the payload ----

enum class Msg : char { Begin = 'B', Done = 'D', Play = 'T', Cut = 'C' };

void PutU32(std::string& out, std::uint32_t v) {
  out.append(reinterpret_cast<const char*>(&v), 4);
}

bool GetU32(const std::string& in, size_t& at, std::uint32_t& v) {
  if (at + 4 > in.size()) return false;
  std::memcpy(&v, in.data() + at, 4);
  at += 4;
  return true;
}

bool GetBytes(const std::string& in, size_t& at, size_t n, std::string& out) {
  if (at + n > in.size()) return false;
  out.assign(in, at, n);
  at += n;
  return true;
}

std::string EncodeChanges(const hz::PrefChanges& changes) {
  std::string out;
  out += changes.deletedAll ? '\1' : '\0';
  PutU32(out, static_cast<std::uint32_t>(changes.written.size()));
  for (const auto& [key, value] : changes.written) {
    PutU32(out, static_cast<std::uint32_t>(key.size()));
    out += key;
    out += static_cast<char>(value.type);
    switch (value.type) {
      case hz::PrefType::Int:
        PutU32(out, static_cast<std::uint32_t>(value.i));
        break;
      case hz::PrefType::Float: {
        std::uint32_t bits;
        std::memcpy(&bits, &value.f, 4);
        PutU32(out, bits);
        break;
      }
      case hz::PrefType::String:
        PutU32(out, static_cast<std::uint32_t>(value.s.size()));
        out += value.s;
        break;
    }
  }
  return out;
}

bool DecodeChanges(const std::string& in, hz::PrefChanges& changes) {
  size_t at = 0;
  if (in.empty()) return false;
  changes.deletedAll = in[at++] != 0;
  std::uint32_t count = 0, n = 0, raw = 0;
  if (!GetU32(in, at, count)) return false;
  for (std::uint32_t k = 0; k < count; ++k) {
    std::string key;
    hz::PrefValue value;
    if (!GetU32(in, at, n) || !GetBytes(in, at, n, key) || at >= in.size()) return false;
    value.type = static_cast<hz::PrefType>(in[at++]);
    switch (value.type) {
      case hz::PrefType::Int:
        if (!GetU32(in, at, raw)) return false;
        value.i = static_cast<std::int32_t>(raw);
        break;
      case hz::PrefType::Float:
        if (!GetU32(in, at, raw)) return false;
        std::memcpy(&value.f, &raw, 4);
        break;
      case hz::PrefType::String:
        if (!GetU32(in, at, n) || !GetBytes(in, at, n, value.s)) return false;
        break;
      default:
        return false;
    }
    changes.written.emplace_back(std::move(key), std::move(value));
  }
  return at == in.size();
}

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(3);  // the harness is gone
    done += static_cast<size_t>(n);
  }
}

// The game thread and the store's writer thread both talk to the harness: one message at a time. A
// power cut takes the lock for good, so nothing more is said after it.
std::mutex& SendLock() {
  static std::mutex lock;
  return lock;
}

void SendUnlocked(int fd, Msg type, const std::string& payload) {
  std::string frame(1, static_cast<char>(type));
  PutU32(frame, static_cast<std::uint32_t>(payload.size()));
  frame += payload;
  WriteAll(fd, frame);
}

void Send(int fd, Msg type, const std::string& payload) {
  std::lock_guard lock(SendLock());
  SendUnlocked(fd, type, payload);
}

// ---- the player ----

// The save file as the game opens it, telling the harness what each write to the disk holds (on the
// store's writer thread).
class ReportingBackend final : public hz::PrefsBackend {
 public:
  ReportingBackend(std::unique_ptr<hz::PrefsBackend> inner, int fd) : inner_(std::move(inner)), fd_(fd) {}
  std::vector<std::pair<std::string, hz::PrefValue>> LoadAll() override { return inner_->LoadAll(); }
  bool Paused() const override { return inner_->Paused(); }
  void Close() override { inner_->Close(); }
  bool Write(const hz::PrefChanges& changes) override {
    Send(fd_, Msg::Begin, EncodeChanges(changes));
    const bool ok = inner_->Write(changes);
    Send(fd_, Msg::Done, std::string(1, ok ? '\1' : '\0'));
    return ok;
  }

 private:
  std::unique_ptr<hz::PrefsBackend> inner_;
  int fd_;
};

// Above the writer thread, on the game thread: notes the moment the game deletes its whole save (a
// bankruptcy or a new game), when its progress starts again from nothing.
class DeleteWatch final : public hz::PrefsBackend {
 public:
  DeleteWatch(std::unique_ptr<hz::PrefsBackend> inner, bool& deleted)
      : inner_(std::move(inner)), deleted_(deleted) {}
  std::vector<std::pair<std::string, hz::PrefValue>> LoadAll() override { return inner_->LoadAll(); }
  bool Paused() const override { return inner_->Paused(); }
  void Close() override { inner_->Close(); }
  bool Unsaved() const override { return inner_->Unsaved(); }
  bool Write(const hz::PrefChanges& changes) override {
    if (changes.deletedAll) deleted_ = true;
    return inner_->Write(changes);
  }

 private:
  std::unique_ptr<hz::PrefsBackend> inner_;
  bool& deleted_;
};

// A host like hazine-sim's, with the reporting save; each frame also saves the play time reached.
class PlayerHost final : public hz::ScriptHost {
 public:
  // realTime: frames at 60 a second of the wall clock and a writer that never waits, as in the window.
  PlayerHost(const std::string& path, int fd, bool realTime) : fd_(fd), realTime_(realTime) {
    log_.SetSink([](hz::LogLevel, std::string_view text) {
      std::fprintf(stderr, "player: %.*s\n", int(text.size()), text.data());
    });
    prefs_ = std::make_unique<hz::Prefs>(
        std::make_unique<DeleteWatch>(
            hz::WriteInBackground(std::make_unique<ReportingBackend>(hz::OpenSqlitePrefs(path, &log_), fd),
                                  realTime ? hz::WriterPace::NeverWait : hz::WriterPace::WaitForEachBatch),
            deleted_),
        &log_);
    engine_ = std::make_unique<hz::Engine>(*prefs_, ads_, app_, *hz::Culture::Find("tr-TR"));
    engine_->SetSceneBuilder(hz::BuildGameScene);
    playMs_ = prefs_->GetInt(kPlayKey, 0);
  }
  hz::Engine& engine() override { return *engine_; }
  hz::TestAdService& ads() override { return ads_; }
  void SetCulture(const hz::Culture& culture) override { engine_->culture = &culture; }
  void SetScreen(float width, float height) override { engine_->screen = {width, height}; }
  void RunFrame(double seconds) override {
    // The play time reached at the end of this frame is written during it, as the game's own keys are.
    // A bankrupt game stands still and saves nothing until the office loads again: no play to lose.
    if (!prefs_->Sealed()) playSeconds_ += seconds;
    auto ms = static_cast<std::int32_t>(std::lround(playSeconds_ * 1000)) + playMs_;
    prefs_->SetInt(kPlayKey, ms);
    engine_->ExactFrame(seconds);
    // The game deleted its save: the progress it keeps starts again from nothing.
    if (deleted_) {
      deleted_ = false;
      playMs_ = 0;
      playSeconds_ = 0;
      ms = 0;
    }
    Send(fd_, Msg::Play, std::to_string(ms));
    if (hz::StopSignal() != 0) hz::FinishStop(*prefs_);
    if (realTime_) {
      next_ += std::chrono::microseconds(static_cast<long>(seconds * 1e6));
      std::this_thread::sleep_until(next_);
    }
  }
  hz::Prefs& prefs() { return *prefs_; }

 private:
  hz::Log log_;
  std::unique_ptr<hz::Prefs> prefs_;
  hz::TestAdService ads_;
  hz::AppServices app_;
  std::unique_ptr<hz::Engine> engine_;
  int fd_;
  std::int32_t playMs_ = 0;
  double playSeconds_ = 0;
  bool deleted_ = false;
  bool realTime_ = false;
  Clock::time_point next_ = Clock::now();
};

// The files of the save after a power cut, one set for each way of rebuilding them: the save at
// "<store>.cut<N>", its -wal beside it.
std::string CutPath(const std::string& store, int image) {
  return store + ".cut" + std::to_string(image);
}

// The power goes: the disk as it might be afterwards is written out for the harness, and the player
// ends without another word to the disk.
[[noreturn]] void CutPower(const std::string& store, int fd) {
  // Everything stops with the power: the game thread says nothing more (the lock is never let go).
  SendLock().lock();
  for (int image = 0; image < static_cast<int>(std::size(hz::crash::kCutImages)); ++image) {
    const std::string base = CutPath(store, image);
    for (const char* side : {"", "-wal"}) std::remove((base + side).c_str());
    for (const auto& [path, bytes] : hz::crash::RebuildAfterCut(hz::crash::kCutImages[image])) {
      const bool wal = path.size() > 4 && path.compare(path.size() - 4, 4, "-wal") == 0;
      if (std::FILE* out = std::fopen((base + (wal ? "-wal" : "")).c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
      }
    }
  }
  SendUnlocked(fd, Msg::Cut, {});
  _exit(0);
}

[[noreturn]] void RunPlayer(const std::string& path, std::uint32_t seed, int fd, long cutAtWrite,
                            bool ignoreSyncs, bool realTime) {
  hz::InstallStopSignals();
  if (cutAtWrite > 0) {
    hz::crash::InstallPowerCutVfs({cutAtWrite, ignoreSyncs, seed, [path, fd] { CutPower(path, fd); }});
  }
  std::ostringstream sink;
  PlayerHost host(path, fd, realTime);
  hz::ScriptRunner runner(host, sink, sink);
  std::mt19937 rng(seed);
  int line = 0;
  auto run = [&](const std::string& text) { runner.RunLine(text, ++line); };
  run("seed " + std::to_string(seed));
  run("load 1");
  // The game's own writes: "para" at every tap, the clock every game minute, the rates every 3 s. Now and
  // then a longer text, and a whole minute of waiting (a flush always falls inside it).
  for (;;) {
    // A bankruptcy empties the save and seals it until the office loads again: the player starts over.
    if (host.prefs().Sealed()) run("load 1");
    const int pick = static_cast<int>(rng() % 100);
    if (pick < 70) {
      run("tap free");
    } else if (pick < 90) {
      run("frames " + std::to_string(1 + rng() % 30));
    } else if (pick < 97) {
      host.prefs().SetString(kTextKey, std::string(rng() % 4000, static_cast<char>('a' + rng() % 26)));
      run("frames 1");
    } else {
      run("wait 60");
    }
    sink.str({});
  }
}

// ---- the harness ----

using State = std::map<std::string, hz::PrefValue>;

bool SameValue(const hz::PrefValue& a, const hz::PrefValue& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case hz::PrefType::Int:
      return a.i == b.i;
    case hz::PrefType::Float:
      return std::memcmp(&a.f, &b.f, 4) == 0;
    case hz::PrefType::String:
      return a.s == b.s;
  }
  return false;
}

bool SameState(const State& a, const State& b) {
  if (a.size() != b.size()) return false;
  for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
    if (ia->first != ib->first || !SameValue(ia->second, ib->second)) return false;
  }
  return true;
}

void Apply(State& state, const hz::PrefChanges& changes) {
  if (changes.deletedAll) state.clear();
  for (const auto& [key, value] : changes.written) state[key] = value;
}

// A differing key, for the report of an inconsistent reopening.
std::string FirstDifference(const State& got, const State& want) {
  for (const auto& [key, value] : want) {
    auto it = got.find(key);
    if (it == got.end()) return "key \"" + key + "\" is missing";
    if (!SameValue(it->second, value)) return "key \"" + key + "\" holds another value";
  }
  for (const auto& [key, value] : got)
    if (!want.count(key)) return "key \"" + key + "\" was never written";
  return "no difference";
}

struct Reopened {
  State state;
  std::vector<std::string> errors;
};

Reopened Reopen(const std::string& path) {
  Reopened result;
  hz::Log log;
  log.SetSink([&](hz::LogLevel level, std::string_view text) {
    if (level == hz::LogLevel::Error) result.errors.emplace_back(text);
  });
  hz::Prefs prefs(hz::OpenSqlitePrefs(path, &log), &log);
  for (auto& [key, value] : prefs.Entries()) result.state.emplace(key, value);
  return result;
}

// What the harness learnt from one player's messages.
struct Transcript {
  State committed;                       // the file's contents after the last completed flush
  std::optional<hz::PrefChanges> begun;  // a flush that started and did not report its end
  std::int32_t lastPlayMs = -1;          // the play time of the last frame that ended
  bool deleted = false;                  // the game deleted its whole save during this life
  int flushes = 0;
  bool garbled = false;
  bool cut = false;  // the player's power went, and the disk's possible states were written out

  // Takes every whole message of buffer, leaving an unfinished one (the child died writing it).
  void Consume(std::string& buffer) {
    size_t at = 0;
    for (;;) {
      std::uint32_t n = 0;
      size_t head = at + 1;
      if (!GetU32(buffer, head, n) || head + n > buffer.size()) break;
      const Msg type = static_cast<Msg>(buffer[at]);
      const std::string payload = buffer.substr(head, n);
      at = head + n;
      switch (type) {
        case Msg::Begin: {
          hz::PrefChanges changes;
          if (!DecodeChanges(payload, changes)) garbled = true;
          if (changes.deletedAll) deleted = true;
          begun = std::move(changes);
          break;
        }
        case Msg::Done:
          if (begun && payload == "\1") {
            Apply(committed, *begun);
            ++flushes;
          }
          begun.reset();
          break;
        case Msg::Play:
          lastPlayMs = std::stoi(payload);
          break;
        case Msg::Cut:
          cut = true;
          break;
        default:
          garbled = true;
      }
    }
    buffer.erase(0, at);
  }
};

struct Options {
  int kills = 200;
  int terms = 20;
  int cuts = 0;
  bool ignoreSyncs = false;
  // A flush a second of play, and a frame or two of slack for the flush that was under way.
  double lossBound = 1.1;
  int maxDelayMs = 300;
  // The player in real time, with the window's writer that never waits (slower: lives of seconds).
  bool realTime = false;
  bool delayGiven = false;
  std::uint32_t seed = 1;
  std::string store;
  bool keep = false;
  bool verbose = false;
};

void Usage() {
  std::puts(
      "usage: hazine-crash [--kills N] [--terms N] [--power-cuts N] [--ignore-syncs] [--loss-bound S]\n"
      "                    [--max-delay-ms M] [--real-time] [--seed S] [--store FILE] [--keep] [-v]\n"
      "Plays the office on one save file, kills the player N times with SIGKILL at random moments\n"
      "(stops it N times with SIGTERM or SIGINT, and cuts its power N times), and checks the save after\n"
      "every one: readable, consistent, and no more than S seconds of play lost (1.1 by default).\n"
      "--ignore-syncs makes the disk ignore syncs, as a store with syncing switched off: the power cuts\n"
      "must then find lost or damaged saves. --real-time plays at 60 frames a second of the wall clock\n"
      "with the window's store, whose writer thread the game never waits for (lives of up to 3 s).");
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](const char* name) -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(std::string(name) + " needs a value");
      return argv[++i];
    };
    if (a == "--kills")
      o.kills = std::stoi(next("--kills"));
    else if (a == "--terms")
      o.terms = std::stoi(next("--terms"));
    else if (a == "--power-cuts")
      o.cuts = std::stoi(next("--power-cuts"));
    else if (a == "--ignore-syncs")
      o.ignoreSyncs = true;
    else if (a == "--real-time")
      o.realTime = true;
    else if (a == "--loss-bound")
      o.lossBound = std::stod(next("--loss-bound"));
    else if (a == "--max-delay-ms")
      o.maxDelayMs = std::stoi(next("--max-delay-ms")), o.delayGiven = true;
    else if (a == "--seed")
      o.seed = static_cast<std::uint32_t>(std::stoul(next("--seed")));
    else if (a == "--store")
      o.store = next("--store");
    else if (a == "--keep")
      o.keep = true;
    else if (a == "-v")
      o.verbose = true;
    else
      return false;
  }
  return o.kills >= 0 && o.terms >= 0 && o.cuts >= 0 && o.maxDelayMs > 0 && o.lossBound > 0;
}

// One life of the player: runs it, stops it with signal after delay (or lets the power go before its
// cutAtWrite-th write), and reads everything it said.
struct Life {
  Transcript transcript;
  int status = 0;
};

Life Play(const Options& o, std::uint32_t seed, int signal, int delayMs, long cutAtWrite,
          const State& before) {
  int fds[2];
  if (pipe(fds) != 0) {
    std::perror("pipe");
    std::exit(2);
  }
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(2);
  }
  if (pid == 0) {
    close(fds[0]);
    RunPlayer(o.store, seed, fds[1], cutAtWrite, o.ignoreSyncs, o.realTime);
  }
  close(fds[1]);
  Life life;
  life.transcript.committed = before;
  std::string buffer;
  char chunk[65536];
  const auto deadline = Clock::now() + std::chrono::milliseconds(delayMs);
  bool signalled = false;
  for (;;) {
    int timeout = -1;
    if (!signalled) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        kill(pid, signal);
        signalled = true;
      } else {
        timeout = static_cast<int>(left);
      }
    }
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, timeout) < 0 && errno != EINTR) break;
    if (!(p.revents & (POLLIN | POLLHUP))) continue;
    const ssize_t n = read(fds[0], chunk, sizeof chunk);
    if (n <= 0) break;  // the player is gone (its end of the pipe closed with it)
    buffer.append(chunk, static_cast<size_t>(n));
    life.transcript.Consume(buffer);
  }
  close(fds[0]);
  if (!signalled) kill(pid, SIGKILL);
  waitpid(pid, &life.status, 0);
  return life;
}

// Whether a reopened save is one the player's flushes could have left, and how much play it lost.
std::string Judge(const Transcript& t, const State& before, const Reopened& reopened, double& loss) {
  std::string problem;
  if (t.garbled) problem = "the player's messages were garbled";
  if (problem.empty() && !reopened.errors.empty()) problem = "reopening logged: " + reopened.errors.front();
  State withBegun = t.committed;
  if (t.begun) Apply(withBegun, *t.begun);
  const bool asCommitted = SameState(reopened.state, t.committed);
  const bool asBegun = t.begun && SameState(reopened.state, withBegun);
  if (problem.empty() && !asCommitted && !asBegun) problem = FirstDifference(reopened.state, t.committed);

  auto stored = reopened.state.find(kPlayKey);
  const std::int32_t storedMs = stored != reopened.state.end() ? stored->second.i : 0;
  const std::int32_t beforeMs = before.count(kPlayKey) ? before.at(kPlayKey).i : 0;
  // Play reached in this life, or before it when the player died at once; a save the game deleted
  // itself counts from the delete.
  const std::int32_t reachedMs = t.deleted ? t.lastPlayMs : std::max(t.lastPlayMs, beforeMs);
  loss = std::max(0, reachedMs - storedMs) / 1000.0;
  return problem;
}

void RemoveSave(const std::string& path) {
  std::error_code ec;
  for (const char* side : {"", "-wal", "-shm"}) fs::remove(path + side, ec);
}

// Puts the rebuilt files of a cut at path (what is not there stays away: a -shm never survives a cut).
void PlaceImage(const std::string& from, const std::string& path) {
  RemoveSave(path);
  std::error_code ec;
  for (const char* side : {"", "-wal"})
    if (fs::exists(from + side)) fs::copy_file(from + side, path + side, ec);
}

std::uintmax_t WalBytes(const std::string& store) {
  std::error_code ec;
  const auto size = fs::file_size(store + "-wal", ec);
  return ec ? 0 : size;
}

struct Tally {
  int lives = 0, consistent = 0;
  double worstLoss = 0;
};

int Run(const Options& o) {
  std::mt19937 rng(o.seed);
  RemoveSave(o.store);

  State onFile;
  Tally kills, stops, cuts, images;
  int failures = 0, uncut = 0;
  long totalFlushes = 0;
  // The kills with the orderly stops (SIGTERM and SIGINT in turn) and the power cuts (0) among them.
  std::vector<int> signals(static_cast<size_t>(o.kills), SIGKILL);
  for (int k = 0; k < o.terms; ++k) signals.push_back(k % 2 ? SIGINT : SIGTERM);
  signals.insert(signals.end(), static_cast<size_t>(o.cuts), 0);
  std::shuffle(signals.begin(), signals.end(), rng);
  const int lives = static_cast<int>(signals.size());
  const std::string scratch = o.store + ".image";
  auto report = [&](int life, const std::string& what, const std::string& problem) {
    if (problem.empty()) return;
    ++failures;
    std::printf("life %d (%s): %s\n", life + 1, what.c_str(), problem.c_str());
  };
  for (int life = 0; life < lives; ++life) {
    const int signal = signals[static_cast<size_t>(life)];
    const std::uint32_t seed = o.seed * 7919u + static_cast<std::uint32_t>(life);
    if (signal == 0) {
      // The power goes before a write somewhere in the first few flushes (or inside the table's setup).
      // In real time a flush comes once a second of the clock: the cut falls within its first dozen.
      const long cutAt = static_cast<long>(rng() % (o.realTime ? 60 : 400)) + 1;
      Life played = Play(o, seed, SIGKILL, 20000, cutAt, onFile);
      const Transcript& t = played.transcript;
      totalFlushes += t.flushes;
      const std::string what = "power cut before write " + std::to_string(cutAt);
      if (!t.cut) {
        ++uncut;
        report(life, what, "the player ended before its power cut");
        onFile = Reopen(o.store).state;
        continue;
      }
      ++cuts.lives;
      bool allConsistent = true;
      for (int image = 0; image < static_cast<int>(std::size(hz::crash::kCutImages)); ++image) {
        PlaceImage(CutPath(o.store, image), scratch);
        double loss = 0;
        const std::string problem = Judge(t, onFile, Reopen(scratch), loss);
        ++images.lives;
        if (problem.empty()) ++images.consistent;
        allConsistent = allConsistent && problem.empty();
        images.worstLoss = std::max(images.worstLoss, loss);
        cuts.worstLoss = std::max(cuts.worstLoss, loss);
        report(life, what + ", " + hz::crash::CutImageName(hz::crash::kCutImages[image]), problem);
        if (o.verbose && problem.empty())
          std::printf("life %d (%s, %s): %d flushes, loss %.3f s\n", life + 1, what.c_str(),
                      hz::crash::CutImageName(hz::crash::kCutImages[image]), t.flushes, loss);
      }
      if (allConsistent) ++cuts.consistent;
      // The next life starts from the disk as the sector subset left it.
      PlaceImage(CutPath(o.store, 1), o.store);
      for (int image = 0; image < static_cast<int>(std::size(hz::crash::kCutImages)); ++image)
        RemoveSave(CutPath(o.store, image));
      RemoveSave(scratch);
      onFile = Reopen(o.store).state;
      continue;
    }
    const bool stop = signal != SIGKILL;
    // A third of the lives end while the file is opened and the scene loads.
    const int delay =
        rng() % 3 == 0 ? static_cast<int>(rng() % 40) + 1 : static_cast<int>(rng() % o.maxDelayMs) + 1;
    Life played = Play(o, seed, signal, delay, 0, onFile);
    const std::uintmax_t walLeft = WalBytes(o.store);
    Reopened reopened = Reopen(o.store);
    const Transcript& t = played.transcript;
    totalFlushes += t.flushes;
    double loss = 0;
    std::string problem = Judge(t, onFile, reopened, loss);
    Tally& tally = stop ? stops : kills;
    if (stop) {
      const bool diedBySignal = WIFSIGNALED(played.status) && WTERMSIG(played.status) == signal;
      if (problem.empty() && !diedBySignal) problem = "the player did not end by its stop signal";
      if (problem.empty() && t.begun) problem = "a flush was cut short by an orderly stop";
      if (problem.empty() && loss > 0) problem = "an orderly stop lost play";
      // The stop closed the file: its -wal was copied into it, so the file alone holds the save.
      if (problem.empty() && walLeft > 0)
        problem = "an orderly stop left " + std::to_string(walLeft) + " bytes in the -wal";
    }
    ++tally.lives;
    if (problem.empty()) ++tally.consistent;
    tally.worstLoss = std::max(tally.worstLoss, loss);
    const std::string what = std::string(strsignal(signal)) + " after " + std::to_string(delay) + " ms";
    report(life, what, problem);
    if (problem.empty() && o.verbose)
      std::printf("life %d (%s): %d flushes, loss %.3f s\n", life + 1, what.c_str(), t.flushes, loss);
    onFile = std::move(reopened.state);
  }
  if (!o.keep) RemoveSave(o.store);
  const double playOnFile = onFile.count(kPlayKey) ? onFile.at(kPlayKey).i / 1000.0 : 0;
  std::printf("kills: %d\n", kills.lives);
  std::printf("consistent reopenings after a kill: %d of %d\n", kills.consistent, kills.lives);
  std::printf("largest loss after a kill: %.3f s of play (bound %.3f s)\n", kills.worstLoss, o.lossBound);
  std::printf("power cuts%s: %d; every rebuilt disk consistent after %d of them\n",
              o.ignoreSyncs ? " (syncs ignored)" : "", cuts.lives, cuts.consistent);
  std::printf("rebuilt disks (prefix, sector subset, garbage sector): %d consistent of %d\n",
              images.consistent, images.lives);
  std::printf("largest loss after a power cut: %.3f s of play (bound %.3f s)\n", cuts.worstLoss, o.lossBound);
  std::printf("orderly stops (SIGTERM, SIGINT): %d, lossless: %d, largest loss %.3f s\n", stops.lives,
              stops.consistent, stops.worstLoss);
  std::printf("flushes completed: %ld; play on the file at the end: %.1f s\n", totalFlushes, playOnFile);
  for (const auto& [tally, what] : {std::pair{&kills, "a kill"}, std::pair{&cuts, "a power cut"}}) {
    if (tally->worstLoss > o.lossBound) {
      ++failures;
      std::printf("FAIL: the largest loss after %s is %.3f s, above the bound of %.3f s\n", what,
                  tally->worstLoss, o.lossBound);
    }
  }
  if (lives > 0 && totalFlushes == 0) {
    ++failures;
    std::printf("FAIL: no flush completed in any life, so nothing was tested\n");
  }
  (void)uncut;
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  try {
    const bool parsed = ParseOptions(argc, argv, o);
    // Lives long enough for a few flushes of the wall clock.
    if (o.realTime && !o.delayGiven) o.maxDelayMs = 3000;
    if (!parsed) {
      Usage();
      return 2;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hazine-crash: %s\n", e.what());
    Usage();
    return 2;
  }
  if (o.store.empty())
    o.store = (fs::temp_directory_path() / ("hazine-crash-" + std::to_string(getpid()) + ".db")).string();
  return Run(o);
}
