// The command line of the desktop game, where its save file lives and which culture writes its numbers.
#pragma once
#include <string>

#include "platform/culture.hpp"

namespace hz {

struct DesktopOptions {
  std::string culture;     // empty: from the locale
  std::string store;       // empty: the user's data folder
  std::string script;      // a hazine-sim script that drives the window
  std::string screenshot;  // PNG of the last frame when the script ends
  bool fullscreen = false;
  bool verbose = false;  // the game's own log lines on stderr too
  bool help = false, version = false;
  int width = 1600, height = 800;  // the window at start, 2:1 like the phones the game is made for
};

// Reads the command line; false with a message for a malformed one.
bool ParseDesktopOptions(int argc, char** argv, DesktopOptions& options, std::string& error);
// The help in English, or in Turkish for a player whose messages' locale (LC_ALL, else LC_MESSAGES,
// else LANG) is a Turkish one.
enum class HelpLanguage { English, Turkish };
HelpLanguage HelpLanguageOf(const char* lcAll, const char* lcMessages, const char* lang);
std::string DesktopUsage(HelpLanguage language = HelpLanguage::English);
// Whether a window can be shown: a display named by DISPLAY or WAYLAND_DISPLAY, or a video driver chosen
// through SDL_VIDEODRIVER (as the screenshot tests choose SDL's dummy driver). Without one SDL would fall
// back to an invisible window and the game would run unseen.
bool DisplayAvailable(const char* display, const char* wayland, const char* driver);

// The game's data folder: $XDG_DATA_HOME/hazine (an absolute XDG_DATA_HOME), else $HOME/.local/share/hazine,
// else the same below the home folder of the user's account entry; "" when there is none of them.
std::string DataFolderFor(const char* xdgDataHome, const char* home, const char* accountHome);
// The save file: save.db in the data folder (folders made), "" when the user has no data folder.
std::string DefaultStorePath();
// The culture named on the command line, else the one of LC_ALL, LC_NUMERIC or LANG.
const Culture* ChooseCulture(const std::string& name);

}  // namespace hz
