// The game's log and error log: diagnostic lines that nothing in the game reads.
// Hosts decide where the lines go (the terminal, hazine-sim's "log on", a test's capture).
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace hz {

// Info and Error are the game's own log and error log; Warning is a fault of the engine or the store
// (a broken event, a scene that cannot load), which a player's terminal shows.
enum class LogLevel { Info, Error, Warning };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  void Info(std::string_view line) const { Write(LogLevel::Info, line); }
  void Error(std::string_view line) const { Write(LogLevel::Error, line); }
  void Warning(std::string_view line) const { Write(LogLevel::Warning, line); }
  void SetSink(Sink sink) { sink_ = std::move(sink); }
  const Sink& sink() const { return sink_; }

 private:
  void Write(LogLevel level, std::string_view line) const {
    if (sink_) sink_(level, line);
  }
  Sink sink_;
};

}  // namespace hz
