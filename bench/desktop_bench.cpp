// The desktop window's speed: start-up to the first drawn frame, the cost of a frame of the office with
// the tablet and the market open (whole and as usually redrawn), the frame rate, and an idle office's
// processor share and memory. Run it in a real window, for example under Xvfb with the software
// renderer on two cores:
//   taskset -c 0,1 xvfb-run -s "-screen 0 1920x1080x24" build/default/bench/desktop_bench [--idle-seconds 60]
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "host/desktop/desktop_host.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
  return -1;
}

hz::DesktopHost* gHost = nullptr;

void Run(hz::DesktopHost& host, const char* script) {
  hz::ScriptRunner runner(host, std::cout, std::cerr);
  std::istringstream lines(script);
  if (runner.Run(lines) != 0) {
    std::fprintf(stderr, "desktop_bench: the set-up script failed\n");
    std::exit(1);
  }
}

// A frame drawn whole: the engine's frame, the draw list and every command executed.
void BM_OfficeTabletMarketWholeFrame(benchmark::State& state) {
  for (auto _ : state) {
    gHost->Step(1.0 / 60);
    gHost->drawer().Invalidate();
    gHost->Draw();
  }
  state.counters["commands"] = static_cast<double>(gHost->drawer().stats().commands);
}

// A frame as the window draws it: only what changed (the clock, the progress bars, the walker).
void BM_OfficeTabletMarketFrame(benchmark::State& state) {
  double share = 0;
  for (auto _ : state) {
    gHost->Step(1.0 / 60);
    gHost->Draw();
    share += gHost->drawer().stats().dirtyShare;
  }
  state.counters["redrawn_share"] = share / static_cast<double>(state.iterations());
}

// The game's own frame (every component's ticks and the sound), without drawing.
void BM_EngineFrame(benchmark::State& state) {
  for (auto _ : state) gHost->Step(1.0 / 60);
}

// The engine's part alone: turning the scene into the draw list.
void BM_BuildDrawList(benchmark::State& state) {
  hz::DrawList list;
  for (auto _ : state) {
    gHost->builder().Build(gHost->engine(), list);
    benchmark::DoNotOptimize(list.commands.data());
  }
}

// The main loop of the game for a while: frames at the display's rate.
struct LoopResult {
  int frames = 0, drawn = 0;
  double wall = 0, cpu = 0;
};

LoopResult Loop(hz::DesktopHost& host, double seconds) {
  LoopResult r;
  double cpu0 = CpuSeconds();
  auto start = Clock::now();
  Uint64 last = SDL_GetPerformanceCounter();
  while (Seconds(start, Clock::now()) < seconds) {
    Uint64 frameStart = SDL_GetPerformanceCounter();
    host.PollEvents(false);
    host.Step(static_cast<double>(frameStart - last) / static_cast<double>(SDL_GetPerformanceFrequency()));
    last = frameStart;
    if (host.Draw()) ++r.drawn;
    ++r.frames;
    host.WaitForNextFrame(frameStart);
  }
  r.wall = Seconds(start, Clock::now());
  r.cpu = CpuSeconds() - cpu0;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  auto processStart = Clock::now();
  double idleSeconds = 60;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--idle-seconds") == 0 && i + 1 < argc)
      idleSeconds = std::atof(argv[++i]);
    else
      args.push_back(argv[i]);
  }
  int benchArgc = static_cast<int>(args.size());
  setenv("SDL_RENDER_DRIVER",
         std::getenv("SDL_RENDER_DRIVER") ? std::getenv("SDL_RENDER_DRIVER") : "software", 1);

  // Start-up as the game does it, to its first drawn frame (the main menu).
  auto store = std::filesystem::temp_directory_path() / "hazine_desktop_bench.db";
  std::filesystem::remove(store);
  hz::DesktopOptions options;
  options.store = store.string();
  options.culture = "tr-TR";
  hz::DesktopHost host(options);
  std::string error;
  if (!host.Init(error)) {
    std::fprintf(stderr, "desktop_bench: %s\n", error.c_str());
    return 1;
  }
  host.PollEvents(false);
  host.Step(1.0 / 60);
  host.Draw();
  double startup = Seconds(processStart, Clock::now());
  gHost = &host;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(SDL_GetRenderer(host.window()), &w, &h);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(SDL_GetRenderer(host.window()), &info);

  // The office with the tablet up and the market open.
  // A happy minister, so no bankruptcy stops the office's clock during the measurements.
  const char* happy = "set Mood.mood 100\n";
  Run(host, "load 1\nwait 1\ncall UIManager.TabletUp\nwait 1\ncall UIManager.MarketMenuButton\nwait 1\n");
  Run(host, happy);
  benchmark::RegisterBenchmark("OfficeTabletMarket/WholeFrame", BM_OfficeTabletMarketWholeFrame)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("OfficeTabletMarket/Frame", BM_OfficeTabletMarketFrame)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("OfficeTabletMarket/BuildDrawList", BM_BuildDrawList)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("OfficeTabletMarket/EngineFrame", BM_EngineFrame)
      ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&benchArgc, args.data());
  benchmark::RunSpecifiedBenchmarks();

  // Whole-frame drawing time measured directly too, for the figures below.
  Run(host, happy);
  const int samples = 120;
  double worst = 0, total = 0;
  for (int i = 0; i < samples; ++i) {
    auto t = Clock::now();
    host.Step(1.0 / 60);
    host.drawer().Invalidate();
    host.Draw();
    double s = Seconds(t, Clock::now());
    total += s;
    worst = std::max(worst, s);
  }
  Run(host, happy);
  LoopResult market = Loop(host, 5);

  // Idle: the tablet down, nobody touching anything.
  Run(host, "call UIManager.TabletDown\nwait 1\n");
  Run(host, happy);
  LoopResult idle = Loop(host, idleSeconds);
  long rss = StatusKb("VmRSS:"), peak = StatusKb("VmHWM:");
  bool stillPlaying = host.engine().time.timeScale > 0;

  std::printf("\nHazine desktop figures (%dx%d, renderer %s, display rate %.0f Hz)\n", w, h, info.name,
              host.refreshRate());
  std::printf("  start-up to the first drawn frame:        %.0f ms\n", startup * 1000);
  std::printf("  office + tablet + market, whole frame:    %.2f ms average, %.2f ms worst of %d\n",
              total / samples * 1000, worst * 1000, samples);
  std::printf(
      "  office + tablet + market, main loop:      %.1f frames per second (%d of %d frames redrawn)\n",
      market.frames / market.wall, market.drawn, market.frames);
  std::printf(
      "  idle office, tablet down, %.0f s:          %.1f%% of one core, %.1f frames per second (%d "
      "redrawn)\n",
      idle.wall, 100 * idle.cpu / idle.wall, idle.frames / idle.wall, idle.drawn);
  std::printf("  resident memory:                          %.1f MB now, %.1f MB at most\n", rss / 1024.0,
              peak / 1024.0);
  std::printf("  textures and sound kept:                  %.1f MB\n", host.cacheBytes() / 1048576.0);
  if (!stillPlaying) std::printf("  (the office went bankrupt during the run: its clock stopped)\n");
  std::filesystem::remove(store);
  return 0;
}
