// Stop signals for the hosts: a handler may not touch the store (it could interrupt a write halfway), so
// it only records the signal; the host's loop notices it and saves before ending.
#include "host/posix/stop_signal.hpp"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <streambuf>

namespace hz {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void NoteStop(int signal) {
  // A second signal while the save is written must not end it halfway; the first one is kept.
  if (stopSignal == 0) stopSignal = signal;
}

// Reads file descriptor 0 in chunks, polling so that a stop is seen within 100 ms.
class StopAwareInputBuffer final : public std::streambuf {
 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    for (;;) {
      if (stopSignal != 0) return traits_type::eof();
      pollfd p{STDIN_FILENO, POLLIN, 0};
      const int ready = poll(&p, 1, 100);
      if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
      if (ready < 0) return traits_type::eof();
      const ssize_t n = read(STDIN_FILENO, buffer_, sizeof buffer_);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return traits_type::eof();
      setg(buffer_, buffer_, buffer_ + n);
      return traits_type::to_int_type(*gptr());
    }
  }

 private:
  char buffer_[4096];
};

class StopAwareInput final : public std::istream {
 public:
  StopAwareInput() : std::istream(&buffer_) {}

 private:
  StopAwareInputBuffer buffer_;
};

}  // namespace

std::unique_ptr<std::istream> StopAwareStandardInput() {
  return std::make_unique<StopAwareInput>();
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
  prefs.Flush();
  std::fflush(nullptr);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  // The signal is blocked while its handler runs; FinishStop is called from the host's loop, so it is not.
  raise(signal);
  // Only reached if the default action of the signal was to ignore it.
  std::_Exit(128 + signal);
}

}  // namespace hz
