// What a frame of the game's logic costs (every component, no drawing), in the office as a rich player
// keeps it: every business bought, three walkers, a real save file (so the once-a-second flush is in),
// a fixed number of eggs lying about (the chickens are kept from laying while it is measured), and the
// pointer up or held over the floor. Also: a tap (the frame of the press against a plain frame of the
// same run), and a whole game day of an office nobody has touched for a hundred days.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "actors/tavuk_controller.hpp"
#include "host/script/script_runner.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/scene_object.hpp"
#include "recording_reporter.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;
// A game minute lasts one second and at most one frame more, so a game day is 1440 x 61 frames.
constexpr long kFramesPerGameDay = 1440L * 61;
using Clock = std::chrono::steady_clock;

// Days of untouched play before the measured day; set from the command line (--days).
int gUntouchedDays = 100;

int CountWith(hz::Scene& scene, const char* type) {
  int n = 0;
  for (auto* o : scene.objects())
    for (const auto& c : o->components())
      if (o->ActiveInHierarchy() && std::string_view(c->TypeName()) == type) ++n;
  return n;
}

// Where the save file lives: the temporary folder (on the disk, as a player's save), or a folder given
// with --save-dir (a memory-backed one shows what the disk's synced commits cost).
std::string gSaveDir;

std::string SaveFile() {
  return ((gSaveDir.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(gSaveDir)) /
          ("hazine-office-bench-" + std::to_string(getpid()) + ".db"))
      .string();
}

void RemoveSaveFile(const std::string& path) {
  for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(path + side);
}

// The office as a rich player has it: every business bought, three walkers, the mood kept high so that
// no bankruptcy stops the clock while it is measured, its state kept in a real save file.
class Office {
 public:
  explicit Office(const std::string& save) : save_(save), host_(make(save)), runner_(*host_, out_, err_) {
    Run("culture tr-TR");
    Run("seed 7");
    Run("load 1");
    Run("set Tap.mainMoney 1e30");
    for (int type = 0; type < 9; ++type) Run("call MarketUrun#" + std::to_string(type) + ".LevelUP");
    hz::Scene& scene = *engine().scene();
    // Walkers: the minister and the chicken of the scene, and copies of the chicken up to three.
    if (hz::SceneObject* tavuk = FirstChicken()) {
      hz::Prefab* copy = scene.AddPrefab("TavukKopya", tavuk);
      for (int extra = 3 - Walkers(); extra > 0; --extra)
        scene.Instantiate(*copy, tavuk->WorldPosition(), 0, tavuk->parent());
    }
    Run("frames 120");
    KeepGoing();
  }
  ~Office() {
    host_.reset();
    RemoveSaveFile(save_);
  }

  // Eggs where the chickens lay them: along their walk, turned as a laid egg is.
  void LayEggs(int count) {
    hz::Scene& scene = *engine().scene();
    hz::Prefab* egg = scene.FindPrefab("Yumurta");
    hz::SceneObject* chicken = FirstChicken();
    if (!egg || !chicken) return;
    auto* tavuk = chicken->GetComponent<hz::TavukController>();
    const hz::Vec3 at =
        tavuk && tavuk->yumurtaPos ? tavuk->yumurtaPos->WorldPosition() : chicken->WorldPosition();
    const float minX = tavuk ? tavuk->minX : -5, maxX = tavuk ? tavuk->maxX : 5;
    for (int i = 0; i < count; ++i) {
      const float x = minX + (maxX - minX) * static_cast<float>((i * 7919) % 1000) / 1000.0f;
      scene.Instantiate(*egg, {x, at.y, at.z}, static_cast<float>((i * 37) % 61 - 30));
    }
    Run("frames 60");  // the eggs' pop-up animation ends
  }

  // No more eggs while a fixed number is measured.
  void StopLaying() {
    for (auto* o : engine().scene()->objects())
      if (auto* tavuk = o->GetComponent<hz::TavukController>()) tavuk->lastYumurtlama = 1e30f;
  }

  int Walkers() { return CountWith(*engine().scene(), "CharacterController") + Chickens(); }
  int Chickens() { return CountWith(*engine().scene(), "TavukController"); }
  int Eggs() { return CountWith(*engine().scene(), "YumurtaTopla"); }
  int Businesses() {
    int bought = 0;
    for (int type = 0; type < 9; ++type)
      bought += engine().prefs.GetFloat("urun" + std::to_string(type), 0) > 0;
    return bought;
  }

  // Outside the measured part: the mood stays up and the game runs at full speed.
  void KeepGoing() {
    runner_.RunLine("set Mood.mood 100", 1);
    engine().time.timeScale = 1;
  }

  void Frame() { host_->RunFrame(kFrame); }
  hz::Engine& engine() { return host_->engine(); }

  // A point of the office over no widget and no collider: a press there pays a tap, and a held press
  // collects nothing. Above the floor, where no egg lies.
  hz::Vec2 FreePoint() {
    hz::Engine& e = engine();
    const hz::Vec2 size = e.screen;
    for (int gy = 1; gy < 24; ++gy)
      for (int gx = 1; gx < 32; ++gx) {
        hz::Vec2 p{size.x * static_cast<float>(gx) / 32.0f, size.y * static_cast<float>(gy) / 24.0f};
        e.input.QueuePointerMove(p);
        Frame();
        if (!e.ui.IsOverWidget(p) && !e.ColliderUnderPointer()) return p;
      }
    return {size.x / 2, size.y / 2};
  }

 private:
  static std::unique_ptr<hz::SimHost> make(const std::string& save) {
    return std::make_unique<hz::SimHost>(save);
  }
  void Run(const std::string& line) { runner_.RunLine(line, 1); }
  hz::SceneObject* FirstChicken() {
    for (auto* o : engine().scene()->objects())
      if (o->ActiveInHierarchy() && o->GetComponent<hz::TavukController>()) return o;
    return nullptr;
  }

  std::string save_;
  std::unique_ptr<hz::SimHost> host_;
  std::ostringstream out_, err_;
  hz::ScriptRunner runner_;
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

// A steady frame: range(0) eggs lying, range(1) 1 when the pointer is held over the floor.
void OfficeFrame(benchmark::State& state) {
  Office office(SaveFile());
  office.StopLaying();
  office.LayEggs(static_cast<int>(state.range(0)));
  const bool held = state.range(1) != 0;
  if (held) {
    const hz::Vec2 p = office.FreePoint();
    office.engine().input.QueuePointerDown(p);
    office.Frame();
  }
  const int eggs = office.Eggs();
  long frames = 0;
  for (auto _ : state) {
    office.Frame();
    if (++frames % 20000 == 0) {
      state.PauseTiming();
      office.KeepGoing();
      state.ResumeTiming();
    }
  }
  if (office.Eggs() != eggs) state.SkipWithError("the number of eggs changed while it was measured");
  state.counters["businesses"] = office.Businesses();
  state.counters["walkers"] = office.Walkers();
  state.counters["eggs"] = office.Eggs();
  state.counters["objects"] = static_cast<double>(office.engine().scene()->ObjectCount());
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// A tap in the full office with the tablet down, as a quick player taps: a press, its release and four
// more frames, over and over, so that the coins and floating texts of earlier taps are as many in
// every frame. The figure is the median frame of the press (everything from the pointer's press to the
// treasury's store write and the rest of that frame) less the median plain frame of the same run; the
// once-a-second flush of the save file lands in one frame in ten of either kind and so stays out of
// both medians.
std::map<std::string, double> gTap;
void TapFrames(benchmark::State& state) {
  Office office(SaveFile());
  office.StopLaying();
  hz::Engine& e = office.engine();
  const hz::Vec2 point = office.FreePoint();
  std::vector<double> press, plain;
  long taps = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    e.input.QueuePointerDown(point);
    office.Frame();
    auto t1 = Clock::now();
    e.input.QueuePointerUp();
    office.Frame();
    office.Frame();
    office.Frame();
    office.Frame();
    auto t2 = Clock::now();
    office.Frame();
    auto t3 = Clock::now();
    const double pressNs = std::chrono::duration<double, std::nano>(t1 - t0).count();
    const double plainNs = std::chrono::duration<double, std::nano>(t3 - t2).count();
    press.push_back(pressNs);
    plain.push_back(plainNs);
    state.SetIterationTime((pressNs - plainNs) / 1e9);
    if (++taps % 10000 == 0) office.KeepGoing();
  }
  gTap["press"] = Median(press);
  gTap["plain"] = Median(plain);
  state.counters["press_ns"] = gTap["press"];
  state.counters["plain_ns"] = gTap["plain"];
  state.counters["objects"] = static_cast<double>(e.scene()->ObjectCount());
}

// The widget system's answer to "is this point over a widget?" in the office with the tablet down: part
// of every tap (the press and the treasury each ask it once).
int gWidgets = 0;
void WidgetHitTest(benchmark::State& state) {
  Office office(SaveFile());
  office.StopLaying();
  hz::Engine& e = office.engine();
  const hz::Vec2 point = office.FreePoint();
  for (auto _ : state) benchmark::DoNotOptimize(e.ui.HitTest(point));
  gWidgets = 0;
  e.ui.Walk([](const hz::UiNode&) { ++gWidgets; }, true);
  state.counters["widgets_walked"] = gWidgets;
}

// One whole game day of the rich office at 60 frames per second after it has been left alone for days:
// its chickens have laid all the while and nobody has collected an egg.
int gDayEggs = 0;
void UntouchedDay(benchmark::State& state) {
  Office office(SaveFile());
  for (int day = 1; day < gUntouchedDays; ++day) {
    for (long f = 0; f < kFramesPerGameDay; ++f) office.Frame();
    office.KeepGoing();
  }
  for (auto _ : state) {
    for (long f = 0; f < kFramesPerGameDay; ++f) office.Frame();
    state.PauseTiming();
    office.KeepGoing();
    state.ResumeTiming();
  }
  gDayEggs = office.Eggs();
  state.counters["day"] = gUntouchedDays;
  state.counters["eggs"] = gDayEggs;
  state.counters["objects"] = static_cast<double>(office.engine().scene()->ObjectCount());
}

using hz::bench::RecordingReporter;

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--days" && i + 1 < argc)
      gUntouchedDays = std::max(1, std::atoi(argv[++i]));
    else if (std::string_view(argv[i]) == "--save-dir" && i + 1 < argc)
      gSaveDir = argv[++i];
    else
      args.push_back(argv[i]);
  }
  int benchArgc = static_cast<int>(args.size());
  benchmark::RegisterBenchmark("EmptyFrame", EmptyFrame)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("OfficeFrame", OfficeFrame)
      ->ArgNames({"eggs", "held"})
      ->ArgsProduct({{0, 2000}, {0, 1}})
      ->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("WidgetHitTest", WidgetHitTest)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("TapFrames", TapFrames)->UseManualTime()->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("UntouchedDay", UntouchedDay)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::Initialize(&benchArgc, args.data());
  if (benchmark::ReportUnrecognizedArguments(benchArgc, args.data())) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::fflush(stdout);
  const double empty = reporter.Get("EmptyFrame");
  for (const char* eggs : {"0", "2000"})
    for (const char* held : {"0", "1"}) {
      const double frame = reporter.Get(std::string("OfficeFrame/eggs:") + eggs + "/held:" + held);
      if (frame > 0 && gSaveDir.empty())
        std::printf("office frame, %s eggs, pointer %s = %.2f us (target <= 5 us)\n", eggs,
                    held[0] == '1' ? "held" : "up", frame / 1e3);
      else if (frame > 0)
        std::printf("office frame, %s eggs, pointer %s, save file in %s = %.2f us (anchor)\n", eggs,
                    held[0] == '1' ? "held" : "up", gSaveDir.c_str(), frame / 1e3);
    }
  if (!gSaveDir.empty()) return 0;
  const double fresh = reporter.Get("OfficeFrame/eggs:0/held:0");
  const double many = reporter.Get("OfficeFrame/eggs:2000/held:0");
  const double manyHeld = reporter.Get("OfficeFrame/eggs:2000/held:1");
  const double freshHeld = reporter.Get("OfficeFrame/eggs:0/held:1");
  if (fresh > 0 && many > 0)
    std::printf(
        "cost of a lying egg, pointer up = %.2f ns (target < 1 ns; a frame of an empty scene %.0f ns)\n",
        (many - fresh) / 2000, empty);
  if (freshHeld > 0 && manyHeld > 0)
    std::printf("cost of a lying egg, pointer held = %.2f ns (anchor)\n", (manyHeld - freshHeld) / 2000);
  if (gTap.count("press"))
    std::printf("tap = %.2f us (target <= 5 us; press frame %.2f us, plain frame %.2f us)\n",
                std::max(0.0, gTap["press"] - gTap["plain"]) / 1e3, gTap["press"] / 1e3, gTap["plain"] / 1e3);
  const double hit = reporter.Get("WidgetHitTest");
  if (hit > 0)
    std::printf("widget hit test, tablet down = %.2f us (anchor: %d widgets walked)\n", hit / 1e3, gWidgets);
  const double day = reporter.Get("UntouchedDay");
  if (day > 0)
    std::printf("game day of an office untouched for %d days = %.3f s (target <= 0.2 s; %d eggs lying)\n",
                gUntouchedDays, day / 1e9, gDayEggs);
  return 0;
}
