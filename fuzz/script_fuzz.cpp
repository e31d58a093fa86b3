// The hazine-sim script language on the real game: any text must end in a printed result, an error
// of the script (status 2) or a failed expectation (status 1), never in a crash. Long runs of frames
// are cut short, so one input stays quick; everything else runs as hazine-sim runs it.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "host/script/script_runner.hpp"
#include "host/sim/sim_host.hpp"

namespace {

// At most this many frames per line and per input.
constexpr long kFramesPerLine = 300;
constexpr long kFramesPerInput = 3000;

class FuzzHost final : public hz::SimHost {
 public:
  void RunFrame(double seconds) override {
    if (frames_++ < kFramesPerInput) hz::SimHost::RunFrame(seconds);
  }

 private:
  long frames_ = 0;
};

// A line that would run more frames than the cut, or change the frame rate, is left out.
bool TooLong(const std::string& line) {
  std::vector<std::string> args;
  std::string error;
  if (!hz::ScriptRunner::Tokenize(line, args, error) || args.size() != 2) return false;
  if (args[0] != "frames" && args[0] != "wait" && args[0] != "fps") return false;
  if (args[0] == "fps") return true;
  if (args[1].size() > 6) return true;
  char* end = nullptr;
  const double n = std::strtod(args[1].c_str(), &end);
  return !(n >= 0 && n * (args[0] == "wait" ? 60 : 1) <= kFramesPerLine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string kept;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!TooLong(line)) kept += line + '\n';
  }
  FuzzHost host;
  std::ostringstream out, err;
  hz::ScriptRunner runner(host, out, err);
  std::istringstream script(kept);
  const int status = runner.Run(script);
  if (status != 0 && status != 1 && status != 2) __builtin_trap();
  return 0;
}
