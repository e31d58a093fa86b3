// The desktop game's command line, its save file's place and its culture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/desktop/desktop_options.hpp"

namespace hz {
namespace {

// Tables of cases drive most of these tests: each row holds the inputs and the expected answer,
// and a loop feeds it to the function under test. Command lines pass through Parse, which lays
// them out as a main function would get them. Functions such as DisplayAvailable and DataFolderFor
// take the environment's values as arguments, so their tests leave the process alone.
// DefaultStorePath and ChooseCulture are tested through real variables, which EnvironmentTest
// changes with Set and puts back in TearDown.
struct OptionCase {
  std::vector<std::string> args;
  bool ok;
  std::string culture, store, script, screenshot;
  bool fullscreen = false;
};

// Takes args by value because argv points into these very strings, which live until the call
// returns. For {"--culture", "de-DE"} the parser gets a count of 3, with "hazine" in the program
// name's place.
bool Parse(std::vector<std::string> args, DesktopOptions& o, std::string& error) {
  args.insert(args.begin(), "hazine");
  // Pointers are gathered only after the insertion above: inserting moves the strings and would
  // leave earlier pointers dangling.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return ParseDesktopOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

TEST(DesktopOptionsTest, ReadsTheCommandLine) {
  const OptionCase cases[] = {
      {{}, true, "", "", "", ""},
      {{"--culture", "de-DE", "--fullscreen"}, true, "de-DE", "", "", "", true},
      {{"--store=/tmp/a.db", "--script", "s.hsim", "--screenshot", "x.png"},
       true,
       "",
       "/tmp/a.db",
       "s.hsim",
       "x.png"},
      {{"--culture", "xx-YY"}, false, "", "", "", ""},
      {{"--culture"}, false, "", "", "", ""},
      {{"--screenshot", "x.png"}, false, "", "", "", ""},  // a picture is taken when a script ends
      {{"--frobnicate"}, false, "", "", "", ""},
      {{"extra"}, false, "", "", "", ""},
  };
  for (const auto& c : cases) {
    // Options and error start fresh for each row, so a value left by one command line cannot
    // satisfy the next.
    DesktopOptions o;
    std::string error;
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    ASSERT_EQ(Parse(c.args, o, error), c.ok) << shown << error;
    // A refused command line must explain itself; what it left in the options is not compared.
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(o.culture, c.culture) << shown;
    EXPECT_EQ(o.store, c.store) << shown;
    EXPECT_EQ(o.script, c.script) << shown;
    EXPECT_EQ(o.screenshot, c.screenshot) << shown;
    EXPECT_EQ(o.fullscreen, c.fullscreen) << shown;
  }
  DesktopOptions o;
  std::string error;
  // Asking for help is a successful parse that sets a flag, not a refusal.
  ASSERT_TRUE(Parse({"--help"}, o, error));
  EXPECT_TRUE(o.help);
  EXPECT_NE(DesktopUsage().find("--store FILE"), std::string::npos);
}

// The help speaks the language of the player's messages: Turkish for a Turkish locale, else English.
TEST(DesktopOptionsTest, HelpSpeaksTurkishToATurkishLocale) {
  struct Case {
    const char *lcAll, *lcMessages, *lang;
    HelpLanguage language;
  };
  // The first value that is neither null nor empty decides, in the order of the columns. In {"",
  // "tr_TR", "en_US.UTF-8"} the empty first value is passed over and tr_TR gives Turkish, while
  // "C" in the first column counts as a choice and gives English despite a Turkish last one.
  const Case cases[] = {
      {nullptr, nullptr, "tr_TR.UTF-8", HelpLanguage::Turkish},
      {nullptr, nullptr, nullptr, HelpLanguage::English},
      {"C", nullptr, "tr_TR.UTF-8", HelpLanguage::English},
      {"", "tr_TR", "en_US.UTF-8", HelpLanguage::Turkish},
      {"en_US.UTF-8", "tr_TR", "tr_TR", HelpLanguage::English},
      {"", "", "tr", HelpLanguage::Turkish},
      {nullptr, "de_DE.UTF-8", "tr_TR", HelpLanguage::English},
  };
  for (const Case& c : cases) {
    // A null becomes "-" because a std::string cannot be built from a null pointer; an empty value
    // stays empty, so the two can be told apart in a failure.
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " +
                 (c.lang ? c.lang : "-"));
    EXPECT_EQ(HelpLanguageOf(c.lcAll, c.lcMessages, c.lang), c.language);
  }
  EXPECT_TRUE(DesktopUsage(HelpLanguage::Turkish).starts_with("Kullanım: hazine [SEÇENEK]...\n"));
  EXPECT_TRUE(DesktopUsage(HelpLanguage::English).starts_with("Usage: hazine [OPTION]...\n"));
}

// Both helps list the same options, each with a text of its own.
TEST(DesktopOptionsTest, HelpListsTheSameOptionsInBothLanguages) {
  // Collects the long name from each line that starts with two spaces and a dash; other lines are
  // passed over. A line starting "  -h, --help" first yields "-h,", so the next word, "--help", is
  // taken instead.
  auto options = [](const std::string& usage) {
    std::vector<std::string> found;
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with("  -")) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        // Just these two short forms are skipped. An option given another short form needs it
        // added here, or that form is collected in place of the long name.
        if (first == "-h," || first == "-V,") words >> first;
        found.push_back(first);
      }
    return found;
  };
  const std::string english = DesktopUsage(HelpLanguage::English);
  const std::string turkish = DesktopUsage(HelpLanguage::Turkish);
  // The vectors are compared element by element, so the order of the options in both helps matters
  // too.
  const std::vector<std::string> expected = {"--culture", "--store",      "--fullscreen", "--verbose",
                                             "--script",  "--screenshot", "--help",       "--version"};
  EXPECT_EQ(options(english), expected);
  EXPECT_EQ(options(turkish), expected);
  EXPECT_NE(turkish.find("bu yardımı gösterir ve çıkar"), std::string::npos);
  EXPECT_EQ(turkish.find("show this help"), std::string::npos);
}

// Restores the variables a test changed, so that later tests in the same process see the
// environment as it was.
class EnvironmentTest : public ::testing::Test {
 protected:
  // Saves the old value as a copy before changing it, since the pointer from getenv may not
  // survive setenv. A null value removes the variable; an empty one sets it to empty.
  void Set(const char* name, const char* value) {
    if (const char* old = std::getenv(name))
      saved_.emplace_back(name, old);
    else
      saved_.emplace_back(name, std::nullopt);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  void TearDown() override {
    // Newest first, because a name may be set twice. When XDG_DATA_HOME goes from its original to
    // a path and then to "relative", the path is put back first and the original last; the other
    // direction would leave the path behind.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }
  // No value means the variable was unset, which differs from having been empty.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DesktopOptionsTest, AWindowNeedsADisplayOrAChosenDriver) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* driver;
    bool available;
  };
  // One non-empty value of the three is enough, and an empty one counts as missing: {"", nullptr,
  // "offscreen"} passes by its driver alone.
  for (Case c : {Case{nullptr, nullptr, nullptr, false}, Case{"", "", "", false},
                 Case{":0", nullptr, nullptr, true}, Case{nullptr, "wayland-0", nullptr, true},
                 Case{nullptr, nullptr, "dummy", true}, Case{"", nullptr, "offscreen", true}})
    EXPECT_EQ(DisplayAvailable(c.display, c.wayland, c.driver), c.available)
        << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
        << (c.driver ? c.driver : "-");
}

TEST_F(EnvironmentTest, TheSaveLivesInTheUsersDataFolder) {
  auto dir = std::filesystem::temp_directory_path() / "hazine_store_test";
  // Leftovers of an interrupted run go first; otherwise the folder check below could pass without
  // DefaultStorePath having created anything.
  std::filesystem::remove_all(dir);
  Set("XDG_DATA_HOME", (dir / "data").c_str());
  EXPECT_EQ(DefaultStorePath(), (dir / "data" / "hazine" / "save.db").string());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / "hazine"));
  // A relative XDG_DATA_HOME is ignored, as the base directory rules say.
  Set("XDG_DATA_HOME", "relative");
  // HOME also points inside the test's folder, so whatever is created under it stays out of the
  // user's own data and goes with the final removal.
  Set("HOME", (dir / "home").c_str());
  EXPECT_EQ(DefaultStorePath(), (dir / "home" / ".local" / "share" / "hazine" / "save.db").string());
  std::filesystem::remove_all(dir);
}

// Without HOME and XDG_DATA_HOME the folder comes from the user's account; without that either, there is
// none: never a folder in the system's shared temporary one.
TEST(DesktopOptionsTest, TheDataFolderComesFromTheEnvironmentElseTheAccount) {
  struct Case {
    const char *xdg, *home, *account, *expected;
  };
  // An absolute first value wins, then home, then account, the last two with .local/share added.
  // Null, empty and relative first values are passed over, and a relative account path gives an
  // empty result rather than a folder under the current directory.
  const Case cases[] = {
      {"/x/data", "/home/ali", "/home/veli", "/x/data/hazine"},
      {"relative", "/home/ali", "/home/veli", "/home/ali/.local/share/hazine"},
      {nullptr, "/home/ali", nullptr, "/home/ali/.local/share/hazine"},
      {nullptr, nullptr, "/home/veli", "/home/veli/.local/share/hazine"},
      {"", "", "/home/veli", "/home/veli/.local/share/hazine"},
      {nullptr, nullptr, nullptr, ""},
      {"", "", "", ""},
      {nullptr, nullptr, "relative/home", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DataFolderFor(c.xdg, c.home, c.account), c.expected)
        << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-") << " " << (c.account ? c.account : "-");
  }
}

TEST_F(EnvironmentTest, TheCultureFollowsTheLocaleUnlessNamed) {
  struct Case {
    const char *all, *numeric, *lang, *named, *expected;
  };
  // A named culture beats the locale; among the variables LC_ALL comes before LC_NUMERIC, and that
  // before LANG. "C" or no locale at all falls back to tr-TR.
  const Case cases[] = {
      {nullptr, nullptr, "tr_TR.UTF-8", "", "tr-TR"},
      {nullptr, "de_DE.UTF-8", "en_US.UTF-8", "", "de-DE"},
      {"en_US.UTF-8", "de_DE.UTF-8", "tr_TR.UTF-8", "", "en-US"},
      {nullptr, nullptr, "C", "", "tr-TR"},
      {nullptr, nullptr, nullptr, "", "tr-TR"},
      {"de_DE.UTF-8", nullptr, nullptr, "en-US", "en-US"},
  };
  for (const auto& c : cases) {
    // All three are set in every round, null ones removed, so neither the previous row nor the
    // user's own locale leaks in. The six rows save 18 entries, which TearDown unwinds backwards.
    Set("LC_ALL", c.all);
    Set("LC_NUMERIC", c.numeric);
    Set("LANG", c.lang);
    const Culture* culture = ChooseCulture(c.named);
    ASSERT_NE(culture, nullptr);
    EXPECT_EQ(culture->name, c.expected) << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace hz
