// An orderly stop keeps every saved value: SIGTERM, SIGINT and SIGHUP (a closed terminal) only note the
// stop, and the host, between two frames, writes the store out and then ends as the signal would have.
// Every host on a POSIX system takes this one path.
#pragma once
#include <istream>
#include <memory>
#include <string>

#include "platform/prefs.hpp"

namespace hz {

// Installs the handlers. They do not restart interrupted reads, so a host waiting for input (a script on
// standard input) wakes up and can stop as well.
void InstallStopSignals();
// The signal that asked for the stop, or 0 while none has come.
int StopSignal();
// The status of a run whose last changes could not be saved, a signal's stop included.
constexpr int kUnsavedStopStatus = 3;
// Writes out what the store still holds unwritten, flushes the output streams and ends the process by
// the stop signal (its parent sees a death by SIGTERM, as without the handler). When changes could not
// be saved it says so on standard error and ends with kUnsavedStopStatus instead. Only call after
// StopSignal().
[[noreturn]] void FinishStop(Prefs& prefs);
// What a host calls after every frame and before it ends: when a stop signal came, FinishStop.
void StopIfSignalled(Prefs& prefs);
// A script to run: the file at path, or standard input for "" and "-"; null with a message when the
// file cannot be opened. The stream ends when a stop signal comes: a signal that lands just before a
// blocking read interrupts nothing, so the read would wait for ever (on a terminal, a pipe or a FIFO);
// this one waits at most a tenth of a second at a time and looks at the stop in between.
std::unique_ptr<std::istream> OpenScriptInput(const std::string& path, std::string& error);

}  // namespace hz
