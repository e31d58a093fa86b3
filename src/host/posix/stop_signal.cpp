// Stop signals for the hosts: a handler may not touch the store (it could interrupt a write halfway), so
// it only records the signal; the host's loop notices it and saves before ending.
#include "host/posix/stop_signal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>

namespace hz {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void NoteStop(int signal) {
  // A second signal while the save is written must not end it halfway; the first one is kept.
  if (stopSignal == 0) stopSignal = signal;
}

// Reads a file descriptor in chunks, polling so that a stop is seen within 100 ms. It closes the
// descriptor at the end unless it is standard input.
class StopAwareInputBuffer final : public std::streambuf {
 public:
  explicit StopAwareInputBuffer(int fd) : fd_(fd) {}
  ~StopAwareInputBuffer() override {
    if (fd_ != STDIN_FILENO) close(fd_);
  }
  StopAwareInputBuffer(const StopAwareInputBuffer&) = delete;
  StopAwareInputBuffer& operator=(const StopAwareInputBuffer&) = delete;

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    for (;;) {
      if (stopSignal != 0) return traits_type::eof();
#ifndef __EMSCRIPTEN__
      // (node, which runs the browser build's runner, has neither signals nor poll: it reads as it is)
      pollfd p{fd_, POLLIN, 0};
      const int ready = poll(&p, 1, 100);
      if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
      if (ready < 0) return traits_type::eof();
#endif
      const ssize_t n = read(fd_, buffer_, sizeof buffer_);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return traits_type::eof();
      setg(buffer_, buffer_, buffer_ + n);
      return traits_type::to_int_type(*gptr());
    }
  }

 private:
  int fd_;
  char buffer_[4096];
};

class StopAwareInput final : public std::istream {
 public:
  explicit StopAwareInput(int fd) : std::istream(nullptr), buffer_(fd) { rdbuf(&buffer_); }

 private:
  StopAwareInputBuffer buffer_;
};

}  // namespace

std::unique_ptr<std::istream> OpenScriptInput(const std::string& path, std::string& error) {
  if (path.empty() || path == "-") return std::make_unique<StopAwareInput>(STDIN_FILENO);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<StopAwareInput>(fd);
}

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = NoteStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking read returns with EINTR
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int StopSignal() {
  return stopSignal;
}

void FinishStop(Prefs& prefs) {
  const int signal = stopSignal != 0 ? static_cast<int>(stopSignal) : SIGTERM;
  // Written and closed with its -wal copied into the file, so the save stands on its own.
  const bool saved = prefs.Close();
  if (!saved) std::cerr << "the last changes of this game were not saved (stopped by a signal)\n";
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  // A stop that lost changes must not look like a clean one: it ends with the status of an unsaved
  // run, not by the signal.
  if (!saved) std::_Exit(kUnsavedStopStatus);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  // The signal is blocked while its handler runs; FinishStop is called from the host's loop, so it is not.
  raise(signal);
  // Only reached if the default action of the signal was to ignore it.
  std::_Exit(128 + signal);
}

void StopIfSignalled(Prefs& prefs) {
  if (stopSignal != 0) FinishStop(prefs);
}

}  // namespace hz
