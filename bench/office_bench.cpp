// What a frame of the game costs in wall time, in the office as a rich player keeps it: every business
// bought, three walkers, a real save file (so the once-a-second flush is in), 0, 2,000 or 10,000 eggs
// lying about (the chickens are kept from laying while it is measured; an office left open for five
// days holds 10,000), and the pointer up or held over the floor. The logic alone, and the logic with
// the draw list built as a window builds it. Also: a tap (the frame of the press, and that frame against
// a plain frame of the same run), destroying a large batch of objects in one frame, and a whole game
// day of an office nobody has touched for a hundred days.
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
#include "egg_pile.hpp"
#include "host/script/script_runner.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/draw_list.hpp"
#include "platform/scene_object.hpp"
#include "recording_reporter.hpp"
#include "scenes/game_scenes.hpp"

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

  void LayEggs(int count) {
    hz::bench::LayEggs(*engine().scene(), count);
    Run("frames 60");  // the eggs' pop-up animation ends
  }
  // No more eggs while a fixed number is measured.
  void StopLaying() { hz::bench::StopLaying(*engine().scene()); }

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
  hz::SceneObject* FirstChicken() { return hz::bench::FirstChicken(*engine().scene()); }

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

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The median frame of each OfficeFrame run ("eggs/held/drawn"): the save file's once-a-second synced
// write lands in one frame in sixty and stays out of it, so it shows what the scene costs.
std::map<std::string, double> gMedianFrame;

// Every character half the size wide: the layouts are kept between frames, so the measure is not
// what a frame costs.
class HalfWidthMeasurer : public hz::TextMeasurer {
 public:
  float Width(std::string_view utf8, int px, bool) override {
    return static_cast<float>(utf8.size() * static_cast<size_t>(px)) / 2;
  }
  float LineHeight(int px) override { return static_cast<float>(px) * 1.25f; }
};

// A steady frame: range(0) eggs lying, range(1) 1 when the pointer is held over the floor, range(2) 1
// when the frame's draw list is built too, as the window builds it after every frame.
void OfficeFrame(benchmark::State& state) {
  Office office(SaveFile());
  office.StopLaying();
  office.LayEggs(static_cast<int>(state.range(0)));
  const bool held = state.range(1) != 0;
  const bool drawn = state.range(2) != 0;
  if (held) {
    const hz::Vec2 p = office.FreePoint();
    office.engine().input.QueuePointerDown(p);
    office.Frame();
  }
  HalfWidthMeasurer measurer;
  hz::DrawListBuilder builder(hz::AssetDir() + "/art", measurer);
  hz::DrawList list;
  const int eggs = office.Eggs();
  long frames = 0;
  std::vector<double> times;
  for (auto _ : state) {
    auto t0 = Clock::now();
    office.Frame();
    if (drawn) builder.Build(office.engine(), list);
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    times.push_back(ns);
    state.SetIterationTime(ns / 1e9);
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
  if (drawn) state.counters["commands"] = static_cast<double>(list.commands.size());
  const double median = Median(times);
  state.counters["median_ns"] = median;
  gMedianFrame[std::to_string(state.range(0)) + "/" + std::to_string(state.range(1)) + "/" +
               std::to_string(state.range(2))] = median;
}

// A tap in the full office with the tablet down and range(0) eggs lying, as a quick player taps: a
// press, its release and four more frames, over and over, so that the coins and floating texts of
// earlier taps are as many in every frame. The figures are the median frame of the press (everything
// from the pointer's press to the treasury's store write and the rest of that frame), and that less
// the median plain frame of the same run; the once-a-second flush of the save file lands in one frame
// in ten of either kind and so stays out of both medians.
std::map<std::string, double> gTap;
void TapFrames(benchmark::State& state) {
  Office office(SaveFile());
  office.StopLaying();
  office.LayEggs(static_cast<int>(state.range(0)));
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
  const std::string eggs = std::to_string(state.range(0));
  gTap["press" + eggs] = Median(press);
  gTap["plain" + eggs] = Median(plain);
  state.counters["press_ns"] = gTap["press" + eggs];
  state.counters["plain_ns"] = gTap["plain" + eggs];
  state.counters["objects"] = static_cast<double>(e.scene()->ObjectCount());
}

// Destroying range(0) objects in one frame (eggs, each with its renderer, collider, egg and animator):
// the wall time of that frame less a plain frame of the same office.
void DestroyMany(benchmark::State& state) {
  Office office(SaveFile());
  office.StopLaying();
  hz::Engine& e = office.engine();
  const int count = static_cast<int>(state.range(0));
  long rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    office.LayEggs(count);
    std::vector<hz::SceneObject*> eggs;
    for (auto* o : e.scene()->objects())
      if (o->tag == "Yumurta" && !o->prototype()) eggs.push_back(o);
    auto p0 = Clock::now();
    office.Frame();
    auto p1 = Clock::now();
    for (auto* egg : eggs) e.scene()->Destroy(egg);
    auto t0 = Clock::now();
    office.Frame();
    auto t1 = Clock::now();
    if (office.Eggs() != 0) state.SkipWithError("eggs were left after they were destroyed");
    state.SetIterationTime(std::max(0.0, std::chrono::duration<double>((t1 - t0) - (p1 - p0)).count()));
    if (++rounds % 20 == 0) office.KeepGoing();
    state.ResumeTiming();
  }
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
  for (int drawn : {0, 1})
    benchmark::RegisterBenchmark("OfficeFrame", OfficeFrame)
        ->ArgNames({"eggs", "held", "drawn"})
        ->ArgsProduct({{0, 2000, 10000}, {0, 1}, {drawn}})
        ->UseManualTime()
        ->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("WidgetHitTest", WidgetHitTest)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("TapFrames", TapFrames)
      ->ArgNames({"eggs"})
      ->Args({0})
      ->Args({2000})
      ->Args({10000})
      ->UseManualTime()
      ->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("DestroyMany", DestroyMany)
      ->ArgNames({"objects"})
      ->Args({4000})
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("UntouchedDay", UntouchedDay)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::Initialize(&benchArgc, args.data());
  if (benchmark::ReportUnrecognizedArguments(benchArgc, args.data())) return 1;
  RecordingReporter reporter(RecordingReporter::Clock::Wall);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::fflush(stdout);
  const double empty = reporter.Get("EmptyFrame");
  auto frame = [&](const char* eggs, bool held, bool drawn) {
    return reporter.Get(std::string("OfficeFrame/eggs:") + eggs + "/held:" + (held ? "1" : "0") +
                        "/drawn:" + (drawn ? "1" : "0"));
  };
  for (bool drawn : {false, true})
    for (const char* eggs : {"0", "2000", "10000"})
      for (bool held : {false, true}) {
        const double f = frame(eggs, held, drawn);
        if (f <= 0) continue;
        const char* what = drawn ? "office frame with its draw list" : "office frame";
        const char* pointer = held ? "held" : "up";
        if (!gSaveDir.empty())
          std::printf("%s, %s eggs, pointer %s, save file in %s = %.2f us (anchor)\n", what, eggs, pointer,
                      gSaveDir.c_str(), f / 1e3);
        else if (!drawn && eggs[0] == '0')
          std::printf("%s, %s eggs, pointer %s = %.2f us (target <= 5 us)\n", what, eggs, pointer, f / 1e3);
        else
          std::printf("%s, %s eggs, pointer %s = %.2f us (anchor)\n", what, eggs, pointer, f / 1e3);
      }
  if (!gSaveDir.empty()) return 0;
  // What the egg pile costs: the median frame with 10,000 eggs lying against one with none, same run.
  for (bool drawn : {false, true})
    for (bool held : {false, true}) {
      const std::string tail = std::string(held ? "1" : "0") + "/" + (drawn ? "1" : "0");
      if (!gMedianFrame.count("0/" + tail) || !gMedianFrame.count("10000/" + tail)) continue;
      const double ratio = gMedianFrame["10000/" + tail] / gMedianFrame["0/" + tail];
      const char* pointer = held ? "held" : "up";
      if (drawn)
        std::printf(
            "office frame with its draw list, median, 10000 eggs / 0 eggs, pointer %s = %.2f x (anchor)\n",
            pointer, ratio);
      else
        std::printf("office frame, median, 10000 eggs / 0 eggs, pointer %s = %.2f x (target <= 1.2 x)\n",
                    pointer, ratio);
    }
  // From the median frames, as the ratios above: the sim's store waits for each synced commit, one
  // frame in sixty, and that wait moves with the disk's load by more than 2,000 eggs could cost.
  const double fresh = gMedianFrame.count("0/0/0") ? gMedianFrame["0/0/0"] : 0;
  const double many = gMedianFrame.count("2000/0/0") ? gMedianFrame["2000/0/0"] : 0;
  if (fresh > 0 && many > 0)
    std::printf(
        "cost of a lying egg, pointer up = %.2f ns (target < 1 ns; median frames; a frame of an empty scene "
        "%.0f ns)\n",
        (many - fresh) / 2000, empty);
  for (const char* eggs : {"0", "2000", "10000"}) {
    const std::string n = eggs;
    if (!gTap.count("press" + n)) continue;
    const double press = gTap["press" + n], plain = gTap["plain" + n];
    if (n == "0")
      std::printf("press frame, 0 eggs = %.2f us (target <= 5 us)\n", press / 1e3);
    else if (n == "10000")
      std::printf("press frame, 10000 eggs = %.2f us (target <= 20 us)\n", press / 1e3);
    else
      std::printf("press frame, %s eggs = %.2f us (anchor)\n", eggs, press / 1e3);
    if (n == "0")
      std::printf("tap = %.2f us (target <= 5 us; press frame %.2f us, plain frame %.2f us)\n",
                  std::max(0.0, press - plain) / 1e3, press / 1e3, plain / 1e3);
  }
  const double destroy = reporter.Get("DestroyMany/objects:4000");
  if (destroy > 0)
    std::printf("destroying 4000 objects in one frame = %.3f ms (target <= 2 ms)\n", destroy / 1e6);
  const double hit = reporter.Get("WidgetHitTest");
  if (hit > 0)
    std::printf("widget hit test, tablet down = %.2f us (anchor: %d widgets walked)\n", hit / 1e3, gWidgets);
  const double day = reporter.Get("UntouchedDay");
  if (day > 0)
    std::printf("game day of an office untouched for %d days = %.3f s (target <= 0.2 s; %d eggs lying)\n",
                gUntouchedDays, day / 1e9, gDayEggs);
  return 0;
}
