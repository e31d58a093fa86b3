// Command-line options, the save file's folder and the culture.
#include "host/desktop/desktop_options.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace hz {
namespace {

// Moves the caller's index onto the value, so the loop in ParseDesktopOptions goes on after it.
// The value itself is not looked at: `-` after --script comes through, and so does a word that
// begins with dashes.
bool NeedValue(int argc, char** argv, int& i, std::string& out, std::string& error) {
  std::string option = argv[i];
  if (i + 1 >= argc) {
    error = "option " + option + " needs a value";
    return false;
  }
  out = argv[++i];
  return true;
}

}  // namespace

// Writes each option into o as it is met, so a repeated option keeps its last value and one not
// named keeps its default. On false, o may already hold the options that stood before the bad one.
bool ParseDesktopOptions(int argc, char** argv, DesktopOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // --option=value reads like --option value.
    if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
      std::string name = arg.substr(0, arg.find('=')), value = arg.substr(arg.find('=') + 1);
      // Only the options that take a value have a slot; a switch written as --verbose=1 finds none
      // and is refused as unknown.
      std::string* slot = name == "--culture"      ? &o.culture
                          : name == "--store"      ? &o.store
                          : name == "--script"     ? &o.script
                          : name == "--screenshot" ? &o.screenshot
                                                   : nullptr;
      if (!slot) {
        error = "unknown option " + name;
        return false;
      }
      *slot = value;
      continue;
    }
    // Help and version only set a flag and the reading goes on, so a malformed argument after
    // --help still makes the whole command line fail.
    if (arg == "--help" || arg == "-h")
      o.help = true;
    else if (arg == "--version" || arg == "-V")
      o.version = true;
    else if (arg == "--fullscreen")
      o.fullscreen = true;
    else if (arg == "--verbose")
      o.verbose = true;
    else if (arg == "--culture") {
      if (!NeedValue(argc, argv, i, o.culture, error)) return false;
    } else if (arg == "--store") {
      if (!NeedValue(argc, argv, i, o.store, error)) return false;
    } else if (arg == "--script") {
      if (!NeedValue(argc, argv, i, o.script, error)) return false;
    } else if (arg == "--screenshot") {
      if (!NeedValue(argc, argv, i, o.screenshot, error)) return false;
    } else {
      error = (arg.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + arg;
      return false;
    }
  }
  // Tested after the loop, once all arguments are in, so --screenshot may stand before --script.
  if (!o.screenshot.empty() && o.script.empty()) {
    error = "--screenshot needs --script (the picture is taken when the script ends)";
    return false;
  }
  // Refusing an unknown name here matters to ChooseCulture, which hands on what Find gives for a
  // name without testing it.
  if (!o.culture.empty() && !Culture::Find(o.culture)) {
    error = "unknown culture '" + o.culture + "' (for example tr-TR, en-US, de-DE)";
    return false;
  }
  return true;
}

// Looks only at the first letters of the deciding value: tr_TR.UTF-8 gives Turkish, while LC_ALL=C
// gives English even when LANG is tr_TR.UTF-8.
HelpLanguage HelpLanguageOf(const char* lcAll, const char* lcMessages, const char* lang) {
  // The first of the three that is set and not empty decides, as it does for a program's messages.
  for (const char* v : {lcAll, lcMessages, lang})
    if (v != nullptr && *v != '\0')
      return std::string_view(v).starts_with("tr") ? HelpLanguage::Turkish : HelpLanguage::English;
  return HelpLanguage::English;
}

// Both texts are whole literals that list the same options, keys and exit statuses, so a change to
// ParseDesktopOptions or to the statuses main returns has to be written into each of them.
std::string DesktopUsage(HelpLanguage language) {
  if (language == HelpLanguage::Turkish)
    return "Kullanım: hazine [SEÇENEK]...\n"
           "Hazine: bakan olarak devletin hazinesini doldurun. Dokundukça kazandıran, boşta da işleyen bir "
           "oyun.\n"
           "\n"
           "  --culture AD        sayıları AD kültürünün yazdığı gibi yazar (tr-TR, en-US, de-DE, ...);\n"
           "                      öntanımlı olarak LC_ALL, LC_NUMERIC ya da LANG'in kültürü\n"
           "  --store DOSYA       kayıtlı oyunu DOSYA'da tutar (öntanımlı:\n"
           "                      $XDG_DATA_HOME/hazine/save.db ya da ~/.local/share/hazine/save.db;\n"
           "                      :memory: kayıt dosyası olmadan oynatır)\n"
           "  --fullscreen        tam ekran başlar (F11 her an değiştirir)\n"
           "  --verbose           oyunun kendi günlük satırlarını da yazar (öntanımlı olarak yalnız\n"
           "                      uyarılar ve hatalar)\n"
           "  --script DOSYA      pencereyi bir hazine-sim betiğiyle yürütür (- standart girdiyi\n"
           "                      okur); 'screenshot DOSYA' satırı pencerenin resmini kaydeder\n"
           "  --screenshot DOSYA  betik bitince pencerenin son karesini PNG olarak kaydeder\n"
           "  -h, --help          bu yardımı gösterir ve çıkar\n"
           "  -V, --version       sürümü gösterir ve çıkar\n"
           "\n"
           "Tuşlar: Tab tableti kaldırır ya da indirir, Escape ayarları açar ve katmanları birer birer "
           "kapatır,\n"
           "M sesi kapatır ve açar, Enter oyunu isim alanından başlatır, F11 tam ekran.\n"
           "Yukarı ve Aşağı oklar düğmeler, alanlar ve sürgüler arasında gezer, Sol ve Sağ sürgüyü ya da\n"
           "seçimi değiştirir, Enter ya da Boşluk seçili düğmeye basar; hiçbir şey seçili değilken\n"
           "Boşluk ofise dokunur.\n"
           "Betikle çalışmanın çıkış durumu betiğinkidir: 0 bitti, 1 bir beklenti tutmadı, 2 bir hata;\n"
           "3 oyunun son değişiklikleri kaydedilemediğinde (her çalışmadan sonra); 4 kayıt oyunun başka\n"
           "bir kopyasında açıkken (bu kopya hemen kapanır ve hiçbir şey yazmaz).\n";
  return "Usage: hazine [OPTION]...\n"
         "Hazine: fill the state treasury as its minister. An idle tap-to-earn game.\n"
         "\n"
         "  --culture NAME     write numbers as the culture NAME does (tr-TR, en-US, de-DE, ...);\n"
         "                     by default the culture of LC_ALL, LC_NUMERIC or LANG\n"
         "  --store FILE       keep the saved game in FILE (default:\n"
         "                     $XDG_DATA_HOME/hazine/save.db or ~/.local/share/hazine/save.db;\n"
         "                     :memory: plays without a save file)\n"
         "  --fullscreen       start in full screen (F11 switches at any time)\n"
         "  --verbose          also print the game's own log lines (by default only warnings and errors)\n"
         "  --script FILE      drive the window with a hazine-sim script (- reads standard\n"
         "                     input); a line 'screenshot FILE' saves the window's picture\n"
         "  --screenshot FILE  save the window's last frame as PNG when the script ends\n"
         "  -h, --help         show this help and exit\n"
         "  -V, --version      show the version and exit\n"
         "\n"
         "Keys: Tab raises or drops the tablet, Escape opens the settings and closes one layer at a time,\n"
         "M mutes and unmutes, Enter begins the game from the name field, F11 full screen.\n"
         "Up and Down move between the buttons, fields and sliders, Left and Right change a slider or a\n"
         "choice, Enter or Space press the chosen button; with nothing chosen Space taps the office.\n"
         "The exit status of a script run is the script's: 0 done, 1 an expectation failed, 2 an error;\n"
         "3 when the last changes of the game could not be saved (after any run); 4 when the save is\n"
         "open in another copy of the game (this copy ends at once and writes nothing).\n";
}

// Judges by the variables' values alone, an empty one counting as unset, and connects to nothing:
// true does not promise that a window will open.
bool DisplayAvailable(const char* display, const char* wayland, const char* driver) {
  auto set = [](const char* v) { return v != nullptr && *v != '\0'; };
  return set(display) || set(wayland) || set(driver);
}

// Works from its arguments alone, without reading the environment or touching the disk. With
// xdgDataHome "data", which is relative and so skipped, and home "/home/player", the result is
// /home/player/.local/share/hazine.
std::string DataFolderFor(const char* xdgDataHome, const char* home, const char* accountHome) {
  namespace fs = std::filesystem;
  auto absolute = [](const char* v) { return v != nullptr && *v == '/'; };
  if (absolute(xdgDataHome)) return (fs::path(xdgDataHome) / "hazine").string();
  if (home != nullptr && *home != '\0') return (fs::path(home) / ".local" / "share" / "hazine").string();
  // No folder of the system's shared temporary one: another user could make it first (or a link in its
  // place) and receive the save, and it goes at the next start of the machine.
  if (absolute(accountHome)) return (fs::path(accountHome) / ".local" / "share" / "hazine").string();
  return {};
}

std::string DefaultStorePath() {
  namespace fs = std::filesystem;
  // getpwuid gives null when the user has no account entry, and otherwise a record that a later
  // call may overwrite; DataFolderFor builds its own string from it at once.
  const passwd* account = getpwuid(getuid());
  const std::string folder = DataFolderFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                                           account != nullptr ? account->pw_dir : nullptr);
  // Without this return the path below would become a bare save.db in the current directory.
  if (folder.empty()) return {};
  // The error code keeps create_directories from throwing. It is not looked at: the path is
  // returned even when the folders could not be made, and the caller learns of that only on using
  // it.
  std::error_code ec;
  fs::create_directories(folder, ec);
  return (fs::path(folder) / "save.db").string();
}

// A given name is looked up and nothing else is tried. The other two returns take the address of a
// reference, so they are not null.
const Culture* ChooseCulture(const std::string& name) {
  if (!name.empty()) return Culture::Find(name);
  // LC_NUMERIC stands where HelpLanguageOf takes LC_MESSAGES, since this choice is about numbers:
  // with only LANG=tr_TR.UTF-8 and LC_NUMERIC=de_DE.UTF-8 set, the help is Turkish and the numbers
  // follow de_DE.UTF-8.
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"})
    if (const char* value = std::getenv(var); value && *value) return &Culture::FromLocale(value);
  return &Culture::FromLocale("");
}

}  // namespace hz
