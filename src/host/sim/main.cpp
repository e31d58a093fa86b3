// hazine-sim [--store FILE] [SCRIPT]: plays the game without a window from a script (a file, or
// standard input) and prints what the script reads.
#include <iostream>
#include <memory>
#include <string>

#include "host/posix/stop_signal.hpp"
#include "host/script/script_runner.hpp"
#include "host/sim/sim_host.hpp"
#include "scenes/game_scenes.hpp"

namespace {

constexpr int kUnsavedStatus = 3;
// The save is open in another copy of the game: this one ends before it plays, having written nothing.
constexpr int kHeldElsewhereStatus = 4;

void Usage(std::ostream& out) {
  out << "usage: hazine-sim [--store FILE] [SCRIPT]\n"
         "Plays Hazine without a window from SCRIPT (or standard input).\n"
         "  --store FILE   keep the saved game in FILE (default, or FILE :memory:, in memory)\n"
         "  --help         show this help\n"
         "  --version      show the version\n"
         "Exit status: 0 played, 1 an expect failed, 2 a script error, 3 played but the last changes\n"
         "could not be saved (the store's log says why), 4 the save file is open in another copy of\n"
         "the game (nothing was played or written)\n";
}

// The language, as the runner itself lists it.
void CommandHelp(std::ostream& out) {
  hz::SimHost host;
  hz::ScriptRunner runner(host, out, out);
  out << "\nScript commands, one a line (# starts a comment):\n";
  runner.PrintHelp(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::string store, scriptPath;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      CommandHelp(std::cout);
      return 0;
    } else if (arg == "--version") {
      std::cout << "hazine-sim " << HAZINE_VERSION << '\n';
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
#ifdef HAZINE_SOURCE_ASSETS
  // hazine-sim.js runs under node from the build folder, on the real file system: the source tree's
  // scene data (the page has its own packed copy).
  hz::SetAssetDir(HAZINE_SOURCE_ASSETS);
#endif
  // SIGTERM, SIGINT or SIGHUP (a closed terminal) saves the game before the runner ends.
  hz::InstallStopSignals();
  std::string error;
  std::unique_ptr<std::istream> script = hz::OpenScriptInput(scriptPath, error);
  if (!script) {
    std::cerr << "hazine-sim: " << error << '\n';
    return 2;
  }
  hz::SimHost host(store);
  if (host.prefs().HeldElsewhere()) return kHeldElsewhereStatus;  // the store's log line said why
  hz::ScriptRunner runner(host, std::cout, std::cerr);
  int status = runner.Run(*script);
  std::cout.flush();
  // A stop signal that cut a read of the script short ends the runner as the signal would.
  hz::StopIfSignalled(host.prefs());
  // Played, but not all of it saved: a status of its own, so a caller can tell it from a script's faults.
  if (!host.Finish() && status == 0) status = kUnsavedStatus;
  return status;
}
