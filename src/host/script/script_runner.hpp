// The hazine-sim script language: one command a line that drives a host's engine (frames, pointer,
// keys, bound operations, fields, the store, the test advertising service) and prints what it reads.
// hazine-sim runs it headless; the desktop window runs the same scripts for its screenshots.
#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/engine.hpp"

namespace hz {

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
};

class ScriptRunner {
 public:
  ScriptRunner(ScriptHost& host, std::ostream& out, std::ostream& err);
  // Runs the script to its end, or to its first error (status 2) or failed expectation (status 1).
  int Run(std::istream& script);
  // One line; returns 0 to go on, else the exit status.
  int RunLine(const std::string& line, int lineNumber);

  // Splits a line into arguments: spaces separate, double quotes group with \" \\ \n escapes.
  static bool Tokenize(const std::string& line, std::vector<std::string>& out, std::string& error);
  // Texts as JSON strings; floats in their shortest exact form.
  static std::string Quote(const std::string& text);
  static std::string FormatFloat(float value);

 private:
  struct Failure {
    int status;
    std::string message;
  };
  void Frames(long count);
  void Command(const std::vector<std::string>& args);
  std::string Format(const InspectValue& value) const;
  void Get(const std::string& path, const std::string* expected);
  void Pref(const std::vector<std::string>& args);
  Vec2 ObjectPoint(const std::string& name);
  Vec2 FreePoint();

  ScriptHost& host_;
  std::ostream& out_;
  std::ostream& err_;
  int fps_ = 60;
  bool logging_ = false;
  int line_ = 0;
};

}  // namespace hz
