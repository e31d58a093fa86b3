// The hazine-sim script language on the real game: any text must end in a printed result, an error
// of the script (status 2) or a failed expectation (status 1), never in a crash. Every line runs as
// hazine-sim runs it, huge numbers included (the runner refuses what is out of range).
//
// Building the office costs a hundred times more than running a short script on it, so the inputs play
// on one office in turn, and a fresh office (with an empty store) comes every few hundred inputs and
// whenever an input loads a scene itself; each input plays at most a few frames. That keeps the fuzzer
// above a thousand inputs a second. A fault that needs what earlier inputs left in the office shows
// with the whole run (-runs and the same seed), not always with its last input alone.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "host/script/script_runner.hpp"
#include "host/sim/sim_host.hpp"

namespace {

// Frames one input may play; the runner stops at once when they are spent, as at a stop signal.
constexpr long kFramesPerInput = 6;
constexpr int kInputsPerOffice = 500;

class FuzzHost final : public hz::SimHost {
 public:
  void RunFrame(double seconds) override {
    ++frames_;
    hz::SimHost::RunFrame(seconds);
  }
  bool Stopping() const override { return frames_ >= kFramesPerInput; }
  void NextInput() { frames_ = 0; }

 private:
  long frames_ = 0;
};

FuzzHost& Host() {
  // Kept for the whole run; reachable to the end, so the leak check does not count it.
  static FuzzHost* const host = new FuzzHost;
  return *host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static int inputs = 0;
  FuzzHost& host = Host();
  std::ostringstream out, err;
  // The last input's runner is gone: its sink goes too, and this input's runner takes the log first.
  host.engine().log.SetSink({});
  hz::ScriptRunner runner(host, out, err);
  hz::Scene* scene = host.engine().scene();
  if (inputs++ % kInputsPerOffice == 0 || scene == nullptr || scene->index() != 1) {
    host.prefs().DeleteAll();
    if (!host.engine().LoadScene(1)) __builtin_trap();
  }
  host.NextInput();
  std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
  const int status = runner.Run(script);
  if (status != 0 && status != 1 && status != 2) __builtin_trap();
  return 0;
}
