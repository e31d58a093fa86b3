// The hazine-sim language: tokens, value formats, statuses and the messages of bad scripts.
#include "host/script/script_runner.hpp"

#include <algorithm>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "host/sim/sim_host.hpp"

namespace hz {
namespace {

// What a whole script left behind. Output and error text are kept apart so a test can show that a
// failing line wrote nothing to the output.
struct Result {
  int status;
  std::string out, err;
};

// Each call builds its own host, so no scene, frame rate or setting passes from one script to the
// next. The runner is declared after the host and the streams it refers to and so is destroyed
// before them; it needs the host at its end, to give the log back.
Result RunScript(const std::string& script) {
  SimHost host;
  std::ostringstream out, err;
  ScriptRunner runner(host, out, err);
  std::istringstream in(script);
  int status = runner.Run(in);
  return {status, out.str(), err.str()};
}

TEST(ScriptRunnerTest, TokenizeSplitsOnSpacesAndKeepsQuotedText) {
  struct Case {
    std::string line;
    std::vector<std::string> tokens;
  };
  // Scripts are raw strings, so their backslashes reach the tokenizer as typed, while the expected
  // tokens use ordinary C++ escapes: the six characters `a\nb \` and so on become a real line
  // break and a single backslash. Empty quotes must still give a token, or `set X.text ""` would
  // look like a `set` without a value.
  const Case cases[] = {
      {"call Feysbok.AdamSec 2", {"call", "Feysbok.AdamSec", "2"}},
      {R"(pref string isim "Ali \"Bey\"")", {"pref", "string", "isim", "Ali \"Bey\""}},
      {R"(set X.text "a\nb \\ c")", {"set", "X.text", "a\nb \\ c"}},
      {R"(set X.text "")", {"set", "X.text", ""}},
      {"  tap   free  ", {"tap", "free"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> tokens;
    std::string error;
    ASSERT_TRUE(ScriptRunner::Tokenize(c.line, tokens, error)) << c.line << ": " << error;
    EXPECT_EQ(tokens, c.tokens) << c.line;
  }
  std::vector<std::string> tokens;
  std::string error;
  // A quote left open and an escape the language doesn't know both refuse the whole line.
  EXPECT_FALSE(ScriptRunner::Tokenize(R"(get "open)", tokens, error));
  EXPECT_FALSE(ScriptRunner::Tokenize(R"(get "bad\q")", tokens, error));
}

TEST(ScriptRunnerTest, ValuesPrintInTheirStableForms) {
  // Neither 0.1f nor 12.01f is exact in binary, yet they print without the stray digits a wider
  // conversion would show. A value near the top of the float range takes the exponent form.
  EXPECT_EQ(ScriptRunner::FormatFloat(0.1f), "0.1");
  EXPECT_EQ(ScriptRunner::FormatFloat(12.01f), "12.01");
  EXPECT_EQ(ScriptRunner::FormatFloat(3.4e38f), "3.4e+38");
  EXPECT_EQ(ScriptRunner::Quote("Ali \"Bey\"\\\n\x01ş"), "\"Ali \\\"Bey\\\"\\\\\\n\\u0001ş\"");
}

TEST(ScriptRunnerTest, BadScriptsStopWithStatusTwoAndTheLine) {
  struct Case {
    std::string script;
    std::string message;
  };
  // Limits are tried just past their edge. At 60 frames a second 166667 seconds is 10000020
  // frames, over the 10000000 allowed, and at fps 1000 it takes 10001 seconds. A number that can't
  // be held is malformed, not out of range: 2147483648 is one more than a 32-bit int holds and
  // 1e39 is beyond a float, while 10000001 and 1e30 are read and then meet the range check.
  const Case cases[] = {
      {"bogus", "error: line 1: unknown command 'bogus'"},
      {"get Tap.mainMoney", "error: line 1: no scene is loaded"},
      {"load 1\nget Nope.x", "error: line 2: unknown target 'Nope'"},
      {"load 1\nget Tap.nothing", "error: line 2: unknown path 'Tap.nothing'"},
      {"load 1\nget Tap.paraSprites[8].active", "error: line 2: 'Tap.paraSprites[8].active': index 8"},
      {"load 1\nset Tap.mainMoney lots", "error: line 2: cannot set Tap.mainMoney"},
      {"load 1\ncall Tap.AddMoney 1", "error: line 2: Tap.AddMoney: takes 4 argument(s), got 1"},
      {"frames -3", "error: line 1: malformed frame count"},
      {"wait 1e30", "error: line 1: wait 1e30 is more than 10000000 frames at fps 60"},
      {"wait 166667", "error: line 1: wait 166667 is more than 10000000 frames"},
      {"fps 1000\nwait 10001", "error: line 2: wait 10001 is more than 10000000 frames at fps 1000"},
      {"frames 10000001", "error: line 1: frames runs at most 10000000 frames a line"},
      {"frames 2147483648", "error: line 1: malformed frame count"},
      {"fps 0", "error: line 1: fps is 1 to 1000"},
      {"fps 1001", "error: line 1: fps is 1 to 1000"},
      {"screen 16385 800", "error: line 1: a screen is 1 to 16384 pixels a side"},
      {"screen 1600 1e30", "error: line 1: a screen is 1 to 16384 pixels a side"},
      {"screen 0.5 800", "error: line 1: a screen is 1 to 16384 pixels a side"},
      {"screen 1600 1e39", "error: line 1: malformed height"},
      {"culture xx-YY", "error: line 1: unknown culture"},
      {"load 7", "error: line 1: load failed"},
      {"key F5", "error: line 1: unknown key 'F5' (keys: Tab, Escape, Return,"},
      {"key tab", "error: line 1: unknown key 'tab'"},
  };
  for (const auto& c : cases) {
    // The added `get` would print a value in the cases that load a scene, should the runner carry
    // on past the bad line.
    Result r = RunScript(c.script + "\nget Tap.mainMoney\n");
    EXPECT_EQ(r.status, 2) << c.script;
    // Searching back from position 0 can match at the start alone, so this is a prefix test and a
    // case may give just the beginning of its message.
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.script << " gave: " << r.err;
    EXPECT_EQ(r.out, "") << c.script;
  }
}

TEST(ScriptRunnerTest, ExpectPrintsLikeGetAndFailsWithStatusOne) {
  Result ok = RunScript("load 1\nexpect Tap.mainMoney 0\nexpect Tap.name.text \"Sayin Bakan\"\n");
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.out, "Tap.mainMoney = 0\nTap.name.text = \"Sayin Bakan\"\n");
  // A failed `expect` still prints the real value before it ends the script; the single output
  // line shows that the `get` after it never ran.
  Result bad = RunScript("load 1\nexpect Tap.mainMoney 5\nget Tap.mainMoney\n");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "Tap.mainMoney = 0\n");
  EXPECT_NE(bad.err.find("expected 5"), std::string::npos) << bad.err;
}

TEST(ScriptRunnerTest, LogLinesAppearInOrderWhenSwitchedOn) {
  Result r = RunScript(
      "load 1\nlog on\ncall Tap.AddMoney 5 false false false\nlog off\ncall Tap.AddMoney 5 false false "
      "false\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "log: Paranız: 5\n");
}

// A runner that has ended leaves the host's log as it found it: the game logs on after the script.
TEST(ScriptRunnerTest, AnEndedRunnerGivesTheLogBackToTheHost) {
  SimHost host;
  std::vector<std::string> hostLines;
  // The sink must be in place before the runner exists, since this is what the runner has to
  // restore.
  host.engine().log.SetSink([&](LogLevel, std::string_view text) { hostLines.emplace_back(text); });
  {
    std::ostringstream out, err;
    ScriptRunner runner(host, out, err);
    std::istringstream in("load 1\nlog on\ncall Tap.AddMoney 5 false false false\n");
    EXPECT_EQ(runner.Run(in), 0);
    EXPECT_EQ(out.str(), "log: Paranız: 5\n");
  }
  host.engine().log.Info("after the script");
  // Loading may log lines of its own, so the last two alone are compared. The first of them was
  // logged during the script: the host's sink kept receiving while the runner printed the same
  // line.
  ASSERT_GE(hostLines.size(), 2u);
  EXPECT_EQ(hostLines[hostLines.size() - 2], "Paranız: 5");
  EXPECT_EQ(hostLines.back(), "after the script");
}

// A host with a command of its own, as the window adds `screenshot`, and a stop after some frames, as a
// closed window stops a script.
class MarkingHost : public SimHost {
 public:
  // The runner calls this to collect the host's commands. The handler keeps `this`, so the host
  // must outlive the runner.
  void AddCommands(ScriptRunner& runner) override {
    runner.AddCommand({"mark", "N", "note a whole number", [this](ScriptCall& call) {
                         call.Need(1);
                         // A bad number ends the command before anything is stored, so a refused
                         // `mark -1` leaves the list empty.
                         marks.push_back(call.Count(1, "mark"));
                         call.runner.out() << "marked " << call[1] << '\n';
                       }});
    // The language's own names stay the language's.
    refusedTap = !runner.AddCommand({"tap", "", "", [](ScriptCall&) {}});
  }
  void RunFrame(double seconds) override {
    // The frame runs first and is counted after, so Stopping() sees finished frames.
    SimHost::RunFrame(seconds);
    ++frames;
  }
  bool Stopping() const override { return frames >= stopAfter; }

  std::vector<long> marks;
  bool refusedTap = false;
  long frames = 0, stopAfter = 1000000;
};

// The caller owns the host, to set its stop beforehand and read its marks and frames afterwards.
Result RunOn(MarkingHost& host, const std::string& script) {
  std::ostringstream out, err;
  ScriptRunner runner(host, out, err);
  std::istringstream in(script);
  int status = runner.Run(in);
  return {status, out.str(), err.str()};
}

TEST(ScriptRunnerTest, AHostsCommandRunsLikeTheLanguagesOwn) {
  MarkingHost host;
  Result r = RunOn(host, "mark 3\nmark 12\nmark\nmark 4\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "marked 3\nmarked 12\n");
  EXPECT_EQ(r.err, "error: line 3: usage: mark N\n");
  EXPECT_EQ(host.marks, (std::vector<long>{3, 12}));
  EXPECT_TRUE(host.refusedTap);

  MarkingHost other;
  Result bad = RunOn(other, "mark -1\n");
  EXPECT_EQ(bad.err, "error: line 1: malformed mark '-1'\n");
  EXPECT_TRUE(other.marks.empty());
}

TEST(ScriptRunnerTest, UsageLinesNameTheCommandInEveryForm) {
  struct Case {
    ScriptCommand command;
    std::string usage;
  };
  // A bar with spaces around it parts two forms, and each gets the command's name; the bar in
  // `on|off` is part of one argument and stays as it is.
  const Case cases[] = {
      {{"release", "", "", {}}, "release"},
      {{"wait", "S", "", {}}, "wait S"},
      {{"tap", "X Y | free | object NAME", "", {}}, "tap X Y | tap free | tap object NAME"},
      {{"ads", "ready on|off | finish PLACEMENT RESULT", "", {}},
       "ads ready on|off | ads finish PLACEMENT RESULT"},
  };
  for (const auto& c : cases) EXPECT_EQ(ScriptRunner::Usage(c.command), c.usage);
  // The runner's own texts come from its table.
  Result r = RunScript("tap 1\n");
  EXPECT_EQ(r.err, "error: line 1: usage: tap X Y | tap free | tap object NAME\n");
}

TEST(ScriptRunnerTest, HelpListsEveryCommandOnceWithItsArguments) {
  MarkingHost host;
  Result r = RunOn(host, "help\n");
  ASSERT_EQ(r.status, 0);
  std::ostringstream out, err;
  ScriptRunner runner(host, out, err);
  std::istringstream lines(r.out);
  std::vector<std::string> listed;
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> words;
    std::string error;
    ASSERT_TRUE(ScriptRunner::Tokenize(line, words, error));
    // Command lines are indented by exactly two spaces; deeper lines carry on a description and
    // are skipped.
    if (line.rfind("  ", 0) == 0 && line[2] != ' ') listed.push_back(words[0]);
  }
  std::vector<std::string> names;
  for (const ScriptCommand& c : runner.commands()) names.push_back(c.name);
  // Comparing whole lists also catches a command listed twice or out of order.
  EXPECT_EQ(listed, names);
  for (const char* name : {"tap", "pref", "expect", "mark", "help"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  EXPECT_NE(r.out.find("  mark N "), std::string::npos) << r.out;
}

TEST(ScriptRunnerTest, AStoppingHostEndsTheScriptAtTheNextFrame) {
  MarkingHost host;
  host.stopAfter = 3;
  Result r = RunOn(host, "load 1\nframes 100\nget Time.frameCount\n");
  // Being stopped is no error: the status stays 0, and the `get` is not reached.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(host.frames, 3);
}

// Every key name of the language reaches the game as its key (the mute switch's M as the control).
TEST(ScriptRunnerTest, KeyNamesReachTheGameAsTheirKeys) {
  for (const char* name : {"Tab", "Escape", "Return", "Backspace", "Delete", "Space", "Left", "Right", "Up",
                           "Down", "Home", "End", "M", "Ctrl+A"}) {
    Result r = RunScript(std::string("key ") + name + "\n");
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
  }
  Result r = RunScript("load 1\nexpect Sessiz.muted false\nkey M\nframes 1\nexpect Sessiz.muted true\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

// A script's frames last what its frame rate says, however long: the window's stall clamp is not theirs.
TEST(ScriptRunnerTest, FramesOfAScriptAreNeverClamped) {
  // At one frame a second three frames make 3 seconds, and `wait 2` adds two more frames, giving
  // 5.
  Result r = RunScript("load 1\nfps 1\nframes 3\nget Time.time\nwait 2\nget Time.time\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Time.time = 3\nTime.time = 5\n");
}

// `press` and `release` on adjacent lines fall in one frame: a quick click on the offer sign is a press on
// it (the question opens, the office earns nothing); the same lines elsewhere are an office tap.
TEST(ScriptRunnerTest, PressAndReleaseInOneFrameReachTheOfferSign) {
  SimHost host;
  std::ostringstream out, err;
  ScriptRunner runner(host, out, err);
  // Every call goes to the same runner and host, so the scene, the money and a held press carry
  // over between the scripts below.
  auto run = [&](const std::string& lines) {
    std::istringstream in(lines);
    return runner.Run(in);
  };
  ASSERT_EQ(run("ads ready on\nload 1\nwait 60\nframes 1\nexpect AdManager.reklamIzleObject.active true\n"),
            0)
      << out.str() << err.str();
  Vec2 sign = runner.ObjectPoint("OdulluReklam");
  const std::string at = std::to_string(sign.x) + " " + std::to_string(sign.y);
  // Money still at 0 proves that the click was not also taken as an office tap.
  EXPECT_EQ(run("press " + at + "\nrelease\nframes 1\nexpect AdManager.ReklamSorCanvas.activeSelf true\n" +
                "expect Tap.mainMoney 0\n"),
            0)
      << out.str() << err.str();
  // The other order: the release of a held press and the next press in one frame.
  EXPECT_EQ(run("set AdManager.ReklamSorCanvas.activeSelf false\npress 10 700\nframes 1\nrelease\npress " +
                at + "\nrelease\nframes 1\nexpect AdManager.ReklamSorCanvas.activeSelf true\n"),
            0)
      << out.str() << err.str();
  // The 1 was earned by the held press at 10 700 in the script before; a quick click at the same
  // place makes it 2.
  EXPECT_EQ(
      run("set AdManager.ReklamSorCanvas.activeSelf false\nexpect Tap.mainMoney 1\npress 10 700\nrelease\n"
          "frames 1\nexpect Tap.mainMoney 2\n"),
      0)
      << out.str() << err.str();
}

}  // namespace
}  // namespace hz
