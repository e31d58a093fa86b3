// An orderly stop of hazine-sim or of the window (SIGTERM, SIGINT, a closed terminal's SIGHUP) loses
// nothing: a value written a moment before the stop, long before the store's next scheduled flush, is in
// the save file afterwards, whether the script was waiting for its next line or in a long wait.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/prefs.hpp"
#include "robustness/robustness_support.hpp"
#include "store/sqlite/prefs_sqlite.hpp"

namespace hz {
namespace {

using namespace robustness;

// The window of this build: <build>/src/host/desktop/hazine beside the runner; empty when it was not built.
std::string DesktopPath(const std::string& sim) {
  if (sim.empty()) return {};
  const fs::path game = fs::path(sim).parent_path().parent_path() / "desktop" / "hazine";
  return fs::exists(game) ? game.string() : std::string();
}

// A host with its script on a pipe (standard input), so the test decides when the next line comes. The
// window runs with SDL's dummy video and audio drivers.
class GameProcess {
 public:
  GameProcess(const std::string& program, std::vector<std::string> args) {
    std::vector<std::string> command;
    if (const std::string wrapper = SimWrapper(); !wrapper.empty()) command.push_back(wrapper);
    command.push_back(program);
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    // Its output goes to a terminal, so every line comes through at once (a pipe would hold it back).
    int in[2];
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (pipe(in) != 0 || terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return;
    const std::string screen = ptsname(terminal);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      const int out = open(screen.c_str(), O_WRONLY | O_NOCTTY);
      dup2(out, STDOUT_FILENO);
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, STDERR_FILENO);
      close(in[1]);
      close(terminal);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("SDL_RENDER_DRIVER", "software", 1);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    toSim_ = in[1];
    fromSim_ = terminal;
  }
  ~GameProcess() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (toSim_ >= 0) close(toSim_);
    if (fromSim_ >= 0) close(fromSim_);
  }

  bool Started() const { return pid_ > 0; }
  void Send(const std::string& lines) {
    ASSERT_EQ(write(toSim_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  }

  // Waits until the runner has printed text (it has then run every line before the one that prints it).
  bool WaitFor(const std::string& text, int timeoutMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (printed_.find(text) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
              .count();
      if (left <= 0) return false;
      pollfd p{fromSim_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(fromSim_, buffer, sizeof buffer);
      if (n <= 0) return false;
      printed_.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }

  void Signal(int signal) { kill(pid_, signal); }

  // The status once the process has ended, waiting at most timeoutMs.
  bool Ended(int& status, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int toSim_ = -1, fromSim_ = -1;
  std::string printed_;
};

struct StopCase {
  const char* name;
  bool desktop;  // the window, else hazine-sim
  int signal;
  bool inLongWait;  // the signal comes during a long wait, not while the runner waits for a line
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.name;
}

class OrderlyStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(OrderlyStop, SavesWhatWasWrittenJustBefore) {
  const StopCase& c = GetParam();
  const std::string sim = SimPath();
  if (sim.empty()) GTEST_SKIP() << "hazine-sim is not built next to the tests";
  const std::string desktop = DesktopPath(sim);
  if (c.desktop && desktop.empty()) GTEST_SKIP() << "the window is not built in this build";
  TempFolder folder;
  const std::string store = folder.File("save.db");
  GameProcess process(c.desktop ? desktop : sim,
                      c.desktop ? std::vector<std::string>{"--store", store, "--script", "-"}
                                : std::vector<std::string>{"--store", store});
  ASSERT_TRUE(process.Started());
  // Two frames after the writes: far less than the second after which the store would flush by itself.
  process.Send("load 1\npref int probe 7\npref string isim \"Son Kayit\"\ntap free\nget Tap.mainMoney\n");
  ASSERT_TRUE(process.WaitFor("Tap.mainMoney = "));
  if (c.inLongWait) {
    process.Send("pref int probe 8\nframes 1\nget Time.frameCount\nwait 100000\n");
    ASSERT_TRUE(process.WaitFor("Time.frameCount = "));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  process.Signal(c.signal);
  int status = 0;
  ASSERT_TRUE(process.Ended(status)) << "the game did not stop";
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), c.signal) << "it ends as the signal would have ended it";

  Log log;
  std::string errors;
  log.SetSink([&](LogLevel, std::string_view line) { errors.append(line).append("\n"); });
  Prefs saved(OpenSqlitePrefs(store, &log), &log);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(saved.GetInt("probe", 0), c.inLongWait ? 8 : 7);
  EXPECT_EQ(saved.GetString("isim", ""), "Son Kayit");
  EXPECT_EQ(saved.GetFloat("para", -1), 1) << "the tap's credit was saved";
  if (c.inLongWait) {
    EXPECT_TRUE(saved.Has("dakika")) << "the clock of the long wait was saved";
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, OrderlyStop,
                         ::testing::Values(StopCase{"TermWhileReading", false, SIGTERM, false},
                                           StopCase{"IntWhileReading", false, SIGINT, false},
                                           StopCase{"HupWhileReading", false, SIGHUP, false},
                                           StopCase{"TermDuringALongWait", false, SIGTERM, true},
                                           StopCase{"IntDuringALongWait", false, SIGINT, true},
                                           StopCase{"HupDuringALongWait", false, SIGHUP, true},
                                           StopCase{"WindowTermWhileReading", true, SIGTERM, false},
                                           StopCase{"WindowHupWhileReading", true, SIGHUP, false},
                                           StopCase{"WindowIntDuringALongWait", true, SIGINT, true},
                                           StopCase{"WindowHupDuringALongWait", true, SIGHUP, true}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace hz
