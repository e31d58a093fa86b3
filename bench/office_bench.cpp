// What a frame of the game's logic costs: one frame of the office (every component, no drawing) with
// every business bought, three walkers and ten eggs, against an empty frame of the engine; a tap; and
// how many game days one core simulates per second at 60 frames per second.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "host/script/script_runner.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/scene_object.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;
// A game minute lasts one second and at most one frame more, so a game day is 1440 x 61 frames.
constexpr long kFramesPerGameDay = 1440L * 61;

int CountWith(hz::Scene& scene, const char* type) {
  int n = 0;
  for (auto* o : scene.objects())
    for (const auto& c : o->components())
      if (o->ActiveInHierarchy() && std::string_view(c->TypeName()) == type) ++n;
  return n;
}

hz::SceneObject* ObjectWith(hz::Scene& scene, const char* type) {
  for (auto* o : scene.objects())
    for (const auto& c : o->components())
      if (o->ActiveInHierarchy() && std::string_view(c->TypeName()) == type) return o;
  return nullptr;
}

// The office as a rich player has it: every business bought, three walkers, ten eggs, the mood kept
// high so that no bankruptcy stops the clock while it is measured.
class Office {
 public:
  Office() : runner_(host_, out_, err_) {
    Run("culture tr-TR");
    Run("seed 7");
    Run("load 1");
    Run("set Tap.mainMoney 1e30");
    for (int type = 0; type < 9; ++type) Run("call MarketUrun#" + std::to_string(type) + ".LevelUP");
    hz::Scene& scene = *host_.engine().scene();
    // Walkers: the minister and the chicken of the scene, and copies of the chicken up to three.
    if (auto* tavuk = ObjectWith(scene, "TavukController")) {
      hz::Prefab* copy = scene.AddPrefab("TavukKopya", tavuk);
      for (int extra = 3 - Walkers(); extra > 0; --extra)
        scene.Instantiate(*copy, tavuk->WorldPosition(), 0, tavuk->parent());
    }
    if (hz::Prefab* egg = scene.FindPrefab("Yumurta")) {
      for (int i = 0; i < 10; ++i)
        scene.Instantiate(*egg, {-4.0f + 0.8f * static_cast<float>(i), -2.5f, 0}, 0);
    }
    Run("frames 120");
    KeepGoing();
  }

  int Walkers() {
    return CountWith(*host_.engine().scene(), "CharacterController") +
           CountWith(*host_.engine().scene(), "TavukController");
  }
  int Eggs() { return CountWith(*host_.engine().scene(), "YumurtaTopla"); }
  int Businesses() {
    int bought = 0;
    for (int type = 0; type < 9; ++type)
      bought += host_.engine().prefs.GetFloat("urun" + std::to_string(type), 0) > 0;
    return bought;
  }

  // Outside the measured part: the mood stays up and the game runs at full speed.
  void KeepGoing() {
    runner_.RunLine("set Mood.mood 100", 1);
    host_.engine().time.timeScale = 1;
  }

  void Frame() { host_.RunFrame(kFrame); }
  hz::Engine& engine() { return host_.engine(); }
  hz::Vec2 FreePoint() const { return free_; }
  // A point of the office over no widget, found once.
  void FindFreePoint() {
    hz::Engine& e = host_.engine();
    const hz::Vec2 size = e.screen;
    free_ = {size.x / 2, size.y / 2};
    for (int gy = 1; gy < 24; ++gy)
      for (int gx = 1; gx < 32; ++gx) {
        hz::Vec2 p{size.x * gx / 32.0f, size.y * gy / 24.0f};
        if (!e.ui.IsOverWidget(p)) {
          free_ = p;
          return;
        }
      }
  }

 private:
  void Run(const std::string& line) { runner_.RunLine(line, 1); }

  hz::SimHost host_;
  std::ostringstream out_, err_;
  hz::ScriptRunner runner_;
  hz::Vec2 free_{};
};

// The floor: an engine frame with a scene that holds nothing.
void EmptyFrame(benchmark::State& state) {
  hz::SimHost host;
  host.engine().SetSceneBuilder([](hz::Engine& engine, int index, std::string&) {
    return std::make_unique<hz::Scene>(engine, index, "Bos");
  });
  host.engine().LoadScene(0);
  for (auto _ : state) host.RunFrame(kFrame);
}

void OfficeFrame(benchmark::State& state) {
  Office office;
  long frames = 0;
  for (auto _ : state) {
    office.Frame();
    if (++frames % 20000 == 0) {
      state.PauseTiming();
      office.KeepGoing();
      state.ResumeTiming();
    }
  }
  state.counters["businesses"] = office.Businesses();
  state.counters["walkers"] = office.Walkers();
  state.counters["eggs"] = office.Eggs();
  state.counters["objects"] = static_cast<double>(office.engine().scene()->ObjectCount());
}

// A tap on the office: the frame of the press and the frame of the release.
void TapFrames(benchmark::State& state) {
  Office office;
  office.FindFreePoint();
  hz::Engine& e = office.engine();
  hz::Vec2 point = office.FreePoint();
  office.Frame();
  long taps = 0;
  for (auto _ : state) {
    e.input.QueuePointerDown(point);
    office.Frame();
    e.input.QueuePointerUp();
    office.Frame();
    if (++taps % 10000 == 0) {
      state.PauseTiming();
      office.KeepGoing();
      state.ResumeTiming();
    }
  }
  state.counters["objects"] = static_cast<double>(e.scene()->ObjectCount());
}

// Two plain frames, the baseline of a tap's two frames, measured in the same way.
void TwoFrames(benchmark::State& state) {
  Office office;
  long frames = 0;
  for (auto _ : state) {
    office.Frame();
    office.Frame();
    if (++frames % 10000 == 0) {
      state.PauseTiming();
      office.KeepGoing();
      state.ResumeTiming();
    }
  }
}

// One whole game day of the rich office at 60 frames per second.
void GameDay(benchmark::State& state) {
  Office office;
  for (auto _ : state) {
    for (long f = 0; f < kFramesPerGameDay; ++f) office.Frame();
    state.PauseTiming();
    office.KeepGoing();
    state.ResumeTiming();
  }
  state.counters["eggs"] = office.Eggs();
  state.counters["objects"] = static_cast<double>(office.engine().scene()->ObjectCount());
}

BENCHMARK(EmptyFrame)->Unit(benchmark::kNanosecond);
BENCHMARK(OfficeFrame)->Unit(benchmark::kNanosecond);
BENCHMARK(TwoFrames)->Unit(benchmark::kNanosecond);
BENCHMARK(TapFrames)->Unit(benchmark::kNanosecond);
BENCHMARK(GameDay)->Unit(benchmark::kMillisecond)->Iterations(3);

// Prints the usual table and keeps each benchmark's best CPU time per iteration, in nanoseconds.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const double ns = run.GetAdjustedCPUTime() * Per(run.time_unit);
      auto [it, added] = best_.emplace(run.run_name.function_name, ns);
      if (!added) it->second = std::min(it->second, ns);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Get(const std::string& name) const {
    auto it = best_.find(name);
    return it == best_.end() ? -1 : it->second;
  }

 private:
  static double Per(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1;
      case benchmark::kMicrosecond:
        return 1e3;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kSecond:
        return 1e9;
    }
    return 1;
  }
  std::map<std::string, double> best_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::fflush(stdout);
  const double empty = reporter.Get("EmptyFrame"), office = reporter.Get("OfficeFrame");
  const double two = reporter.Get("TwoFrames"), tap = reporter.Get("TapFrames"),
               day = reporter.Get("GameDay");
  if (office > 0) std::printf("office frame = %.2f us (target < 5 us)\n", office / 1e3);
  if (office > 0 && empty > 0)
    std::printf("office frame / empty frame = %.1f (empty frame %.0f ns)\n", office / empty, empty);
  if (tap > 0 && two > 0) std::printf("tap = %.2f us (target < 5 us)\n", std::max(0.0, tap - two) / 1e3);
  if (day > 0) {
    std::printf("game day = %.3f s (target < 0.2 s)\n", day / 1e9);
    std::printf("game days per second = %.2f (target > 5)\n", 1e9 / day);
  }
  return 0;
}
