// hazine-sim [--store FILE] [SCRIPT]: plays the game without a window from a script (a file, or
// standard input) and prints what the script reads.
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "host/posix/stop_signal.hpp"
#include "host/script/script_runner.hpp"
#include "host/sim/sim_host.hpp"

namespace {

void Usage(std::ostream& out) {
  out << "usage: hazine-sim [--store FILE] [SCRIPT]\n"
         "Plays Hazine without a window from SCRIPT (or standard input).\n"
         "  --store FILE   keep the saved game in FILE (default: in memory)\n"
         "  --help         show this help\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string store, scriptPath;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      return 0;
    } else if (arg == "--store" && i + 1 < argc) {
      store = argv[++i];
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      std::cerr << "hazine-sim: unknown option " << arg << '\n';
      Usage(std::cerr);
      return 2;
    } else if (scriptPath.empty()) {
      scriptPath = arg;
    } else {
      Usage(std::cerr);
      return 2;
    }
  }
  std::ifstream file;
  // A script on standard input is read so that a stop signal also ends a wait for the next line.
  std::unique_ptr<std::istream> input = hz::StopAwareStandardInput();
  std::istream* script = input.get();
  if (!scriptPath.empty() && scriptPath != "-") {
    file.open(scriptPath);
    if (!file) {
      std::cerr << "hazine-sim: cannot read " << scriptPath << '\n';
      return 2;
    }
    script = &file;
  }
  // SIGTERM or SIGINT (a closed terminal too) saves the game before the runner ends.
  hz::InstallStopSignals();
  hz::SimHost host(store);
  hz::ScriptRunner runner(host, std::cout, std::cerr);
  int status = runner.Run(*script);
  std::cout.flush();
  // A stop signal that cut a read of the script short ends the runner as the signal would.
  if (hz::StopSignal() != 0) hz::FinishStop(host.prefs());
  return status;
}
