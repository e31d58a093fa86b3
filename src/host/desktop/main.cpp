// hazine: the game in a desktop window. One skeleton for every run: initialization, then frames of
// update and draw until the player quits, then everything saved.
#include <cstdlib>
#include <iostream>

#include "host/desktop/desktop_host.hpp"
#include "host/posix/stop_signal.hpp"

int main(int argc, char** argv) {
  hz::DesktopOptions options;
  std::string error;
  if (!hz::ParseDesktopOptions(argc, argv, options, error)) {
    std::cerr << "hazine: " << error << "\nTry 'hazine --help' for more information.\n";
    return 2;
  }
  if (options.help) {
    std::cout << hz::DesktopUsage(
        hz::HelpLanguageOf(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));
    return 0;
  }
  if (options.version) {
    std::cout << "hazine " << HAZINE_VERSION << '\n';
    return 0;
  }

  // Initialization
  hz::DesktopHost host(options);
  if (!host.Init(error)) {
    std::cerr << "hazine: " << error << '\n';
    if (!host.heldElsewhere()) return 1;
    // Another copy of the game has the save: this window says so, writes nothing, and ends with a
    // status of its own.
    host.ShowHeldElsewhere(options.script.empty());
    if (!options.screenshot.empty() && !host.SaveScreenshot(options.screenshot, error))
      std::cerr << "hazine: " << error << '\n';
    return 4;
  }
  if (!options.script.empty()) {
    int status = host.RunScript(options.script);
    if (!options.screenshot.empty() && !host.SaveScreenshot(options.screenshot, error)) {
      std::cerr << "hazine: " << error << '\n';
      if (status == 0) status = 2;
    }
    // A stop signal that cut the reading of the script short ends the game as the signal would.
    hz::StopIfSignalled(host.prefs());
    if (!host.Finish() && status == 0) status = 3;
    return status;
  }

  Uint64 last = SDL_GetPerformanceCounter();
  while (!host.quitting()) {
    Uint64 start = SDL_GetPerformanceCounter();
    // Update
    host.PollEvents(false);
    double seconds = static_cast<double>(start - last) / static_cast<double>(SDL_GetPerformanceFrequency());
    last = start;
    // The engine's frame policy pays back a long stall (a dragged window, a suspended laptop).
    host.Step(seconds);
    // Draw
    host.Draw();
    host.WaitForNextFrame(start);
  }
  hz::StopIfSignalled(host.prefs());
  // The player saw the notice while it lasted; the status tells whoever started the game.
  return host.Finish() ? 0 : 3;
}
