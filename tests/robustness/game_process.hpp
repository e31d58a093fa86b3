// A game program of this build (hazine-sim or the window) started as a separate process with its script on
// a pipe, so a test decides when each line comes and can act on the save file in between.
#pragma once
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

#include "robustness/robustness_support.hpp"

namespace hz::robustness {

// The window of this build: <build>/src/host/desktop/hazine beside the runner; empty when it was not built.
inline std::string DesktopPath(const std::string& sim) {
  if (sim.empty()) return {};
  const fs::path game = fs::path(sim).parent_path().parent_path() / "desktop" / "hazine";
  return fs::exists(game) ? game.string() : std::string();
}

// A host with its script on a pipe (standard input), so the test decides when the next line comes. The
// window runs with SDL's dummy video and audio drivers.
class GameProcess {
 public:
  // errors: a file that takes its standard error ("" throws it away).
  GameProcess(const std::string& program, std::vector<std::string> args, const std::string& errors = "") {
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
      const int err = errors.empty() ? open("/dev/null", O_WRONLY)
                                     : open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, STDERR_FILENO);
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
  // The script ends: the runner reads the end of its input and finishes.
  void EndInput() {
    if (toSim_ >= 0) close(toSim_);
    toSim_ = -1;
  }
  const std::string& printed() const { return printed_; }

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

}  // namespace hz::robustness
