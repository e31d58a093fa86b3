// The hazine-sim script language: one command a line that drives a host's engine (frames, pointer,
// keys, bound operations, fields, the store, the test advertising service) and prints what it reads.
// Every host runs it through this one runner; a host adds commands of its own (the window's screenshot).
#pragma once
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "advertising/test_ad_service.hpp"
#include "platform/engine.hpp"

namespace hz {

class ScriptRunner;
struct ScriptCommand;

// A line that cannot run (status 2) or an expectation that does not hold (status 1). Command handlers
// throw it; the runner prints the message with the line's number and stops the script.
struct ScriptFailure {
  int status;
  std::string message;
};
[[noreturn]] void ScriptError(const std::string& message);

// One line being run: its words (the command's name first) and the runner that runs it.
class ScriptCall {
 public:
  ScriptCall(ScriptRunner& runner, const ScriptCommand& command, const std::vector<std::string>& words)
      : runner(runner), words(words), command_(command) {}

  // The number of arguments after the command's name, and the i-th of them (from 1).
  size_t count() const { return words.size() - 1; }
  const std::string& operator[](size_t i) const { return words[i]; }
  // Fails with the command's usage unless the line has exactly n arguments.
  void Need(size_t n) const;
  [[noreturn]] void FailUsage() const;
  // Argument i read as a whole number of zero or more / as a finite number; `what` names it in the error.
  long Count(size_t i, const char* what) const;
  float Number(size_t i, const char* what) const;

  ScriptRunner& runner;
  const std::vector<std::string>& words;

 private:
  const ScriptCommand& command_;
};

// A command of the language. `arguments` is what follows the name in a usage line; a command of several
// forms separates them with " | " ("X Y | free | object NAME").
struct ScriptCommand {
  std::string name;
  std::string arguments;
  std::string help;
  std::function<void(ScriptCall&)> run;
};

// What a script needs from the host that runs it.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  virtual Engine& engine() = 0;
  virtual TestAdService& ads() = 0;
  // Runs one frame of 1/fps seconds (the window also draws it).
  virtual void RunFrame(double seconds) = 0;
  virtual void SetCulture(const Culture& culture) = 0;
  virtual void SetScreen(float width, float height) = 0;
  // The host's own commands, added to every runner made for it.
  virtual void AddCommands(ScriptRunner& runner) {}
  // True once the host is ending (its window was closed): the script stops before its next frame or line.
  virtual bool Stopping() const { return false; }
};

class ScriptRunner {
 public:
  ScriptRunner(ScriptHost& host, std::ostream& out, std::ostream& err);
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;
  // Runs the script to its end, or to its first error (status 2) or failed expectation (status 1), or
  // until the host is stopping (status 0).
  int Run(std::istream& script);
  // One line; returns 0 to go on, else the exit status.
  int RunLine(const std::string& line, int lineNumber);

  // Adds a command; false (and nothing added) when the language already has one of that name.
  bool AddCommand(ScriptCommand command);
  const std::vector<ScriptCommand>& commands() const { return commands_; }
  // Every command with its arguments and help, one a line, as `help` prints them.
  void PrintHelp(std::ostream& out) const;

  ScriptHost& host() { return host_; }
  std::ostream& out() { return out_; }
  // Runs n frames of the script's frame rate, fewer if the host stops meanwhile.
  void Frames(long count);
  // The screen point of the first shown object named (or tagged) name, as `tap object` taps it; a point of
  // the scene over no widget and no collider, as `tap free` taps it. Both are points of the window, as a
  // player's pointer gives them: in a window of an unsupported shape the game lies between bars.
  Vec2 ObjectPoint(const std::string& name);
  Vec2 FreePoint();

  // Splits a line into arguments: spaces separate, double quotes group with \" \\ \n escapes.
  static bool Tokenize(const std::string& line, std::vector<std::string>& out, std::string& error);
  // Texts as JSON strings; floats in their shortest exact form.
  static std::string Quote(const std::string& text);
  static std::string FormatFloat(float value);
  // A command's usage line: "tap X Y | tap free | tap object NAME".
  static std::string Usage(const ScriptCommand& command);

 private:
  void AddLanguage();
  const ScriptCommand* Find(const std::string& name) const;
  std::string Format(const InspectValue& value) const;
  void Get(const std::string& path, const std::string* expected);

  void CultureCommand(ScriptCall& call);
  void SeedCommand(ScriptCall& call);
  void ScreenCommand(ScriptCall& call);
  void FpsCommand(ScriptCall& call);
  void LoadCommand(ScriptCall& call);
  void WaitCommand(ScriptCall& call);
  void PressCommand(ScriptCall& call);
  void TapCommand(ScriptCall& call);
  void CallCommand(ScriptCall& call);
  void SetCommand(ScriptCall& call);
  void CountCommand(ScriptCall& call);
  void PrefCommand(ScriptCall& call);
  void AdsCommand(ScriptCall& call);
  void LogCommand(ScriptCall& call);

  ScriptHost& host_;
  // The log sink reaches this runner only while it lives: the engine's log outlives its runners.
  std::shared_ptr<ScriptRunner*> self_ = std::make_shared<ScriptRunner*>(this);
  std::ostream& out_;
  std::ostream& err_;
  std::vector<ScriptCommand> commands_;
  int fps_ = 60;
  bool logging_ = false;
  int line_ = 0;
};

}  // namespace hz
