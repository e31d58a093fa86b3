// Stop signals for the hosts: a handler may not touch the store (it could interrupt a write halfway), so
// it only records the signal; the host's loop notices it and saves before ending.
#include "platform/signal_flush.hpp"

#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace hz {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void NoteStop(int signal) {
  // A second signal while the save is written must not end it halfway; the first one is kept.
  if (stopSignal == 0) stopSignal = signal;
}

}  // namespace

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
