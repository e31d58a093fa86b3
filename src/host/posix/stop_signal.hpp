// An orderly stop keeps every saved value: SIGTERM, SIGINT and SIGHUP only note the stop, and the
// host, between two frames, writes the store out and then ends as the signal would have ended it.
#pragma once
#include <istream>
#include <memory>

#include "platform/prefs.hpp"

namespace hz {

// Installs the handlers. They do not restart interrupted reads, so a host waiting for input (a script on
// standard input) wakes up and can stop as well.
void InstallStopSignals();
// The signal that asked for the stop, or 0 while none has come.
int StopSignal();
// Writes out what the store still holds unwritten, flushes the C streams and ends the process by the
// stop signal (its parent sees a death by SIGTERM, as without the handler). Only call after StopSignal().
[[noreturn]] void FinishStop(Prefs& prefs);
// Standard input as a stream that ends when a stop signal comes. A signal that lands just before a
// blocking read interrupts nothing, so the read would wait for input for ever; this one waits at most a
// tenth of a second at a time and looks at the stop in between.
std::unique_ptr<std::istream> StopAwareStandardInput();

}  // namespace hz
