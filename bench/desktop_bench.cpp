// The desktop window's speed, with the renderer the game picks itself: start-up from exec to the first
// drawn frame, the cost of a frame of the office with the tablet and the market open (whole and as the
// window draws it, average and worst of 600), the frame rate, how much of the window a changed frame
// sends to the window system, an idle office's frame, processor share and memory with no eggs and with
// 10,000 eggs lying (an office left open for five days), the frames of a player who taps while the
// minister walks (median, p99, worst, frames over 16.7 ms a minute), and beside them a bare SDL window
// of the same size that redraws only a changed rectangle each frame. Run it in a real window, for
// example under Xvfb (bench/run.sh does so, and passes the moment of exec):
//   HAZINE_EXEC_NS=$(date +%s%N) xvfb-run -s "-screen 0 1920x1080x24" build/default/bench/desktop_bench
// Options: --idle-seconds S (60), --frames N (600).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "egg_pile.hpp"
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

// Seconds from the process's exec to now: from the moment the caller noted just before exec
// (HAZINE_EXEC_NS, nanoseconds of the real-time clock), else from the kernel's start time of the
// process (in clock ticks, so to a hundredth of a second).
double SinceExec() {
  timespec now{};
  if (const char* at = std::getenv("HAZINE_EXEC_NS")) {
    clock_gettime(CLOCK_REALTIME, &now);
    const double start = std::strtod(at, nullptr) / 1e9;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 - start;
  }
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Field 22 is the start time; the fields after the command's closing parenthesis start at field 3.
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int i = 3; i < 22; ++i) rest >> field;
  double ticks = 0;
  rest >> ticks;
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 -
         ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

hz::DesktopHost* gHost = nullptr;

// One runner for the whole run: it stays the engine's log sink after it has run its lines.
void Run(hz::DesktopHost& host, const char* script) {
  static hz::ScriptRunner runner(host, std::cout, std::cerr);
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

// The main loop of the game for a while: frames at the display's rate. With tapAt set, the player
// presses there every tapEvery frames and lets go on the next.
struct LoopResult {
  int frames = 0, drawn = 0;
  double wall = 0, cpu = 0;
  double sentShare = 0;      // of the window's area, summed over the drawn frames
  std::vector<double> work;  // seconds of each frame from its start to its picture shown
  std::vector<char> drew;    // whether each frame sent a picture
  std::vector<double> sent;  // and the share of the window it sent
};

LoopResult Loop(hz::DesktopHost& host, double seconds, const hz::Vec2* tapAt = nullptr, int tapEvery = 15) {
  LoopResult r;
  double cpu0 = CpuSeconds();
  auto start = Clock::now();
  Uint64 last = SDL_GetPerformanceCounter();
  while (Seconds(start, Clock::now()) < seconds) {
    auto t = Clock::now();
    Uint64 frameStart = SDL_GetPerformanceCounter();
    host.PollEvents(false);
    if (tapAt && r.frames % tapEvery == 0) host.engine().input.QueuePointerDown(*tapAt);
    if (tapAt && r.frames % tapEvery == 1) host.engine().input.QueuePointerUp();
    host.Step(static_cast<double>(frameStart - last) / static_cast<double>(SDL_GetPerformanceFrequency()));
    last = frameStart;
    const bool drew = host.Draw();
    if (drew) {
      ++r.drawn;
      r.sentShare += host.drawer().stats().dirtyShare;
    }
    r.work.push_back(Seconds(t, Clock::now()));
    r.drew.push_back(drew);
    r.sent.push_back(drew ? host.drawer().stats().dirtyShare : 0.0);
    ++r.frames;
    host.WaitForNextFrame(frameStart);
  }
  r.wall = Seconds(start, Clock::now());
  r.cpu = CpuSeconds() - cpu0;
  return r;
}

// The share of a sorted list at or below which a fraction of its values lie.
double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// The floor of an idle window: a bare SDL window of the same size drawn in software, which each frame
// fills one rectangle (as large as the walking minister, moving a pixel a frame) and sends only that
// and where it was to the window system, at the same rate.
double BareWindowCpuShare(int w, int h, double seconds, double rate) {
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
  if (!window) return -1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) {
    SDL_DestroyWindow(window);
    return -1;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 40, 40, 60));
  SDL_UpdateWindowSurface(window);
  const int rw = std::max(1, w / 8), rh = std::max(1, h / 3);
  double cpu0 = CpuSeconds();
  auto start = Clock::now();
  int frame = 0;
  while (Seconds(start, Clock::now()) < seconds) {
    Uint64 frameStart = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    const int x = frame % std::max(1, w - rw - 1);
    SDL_Rect old{x, h / 3, rw + 1, rh};
    SDL_FillRect(surface, &old, SDL_MapRGB(surface->format, 40, 40, 60));
    SDL_Rect now{x + 1, h / 3, rw, rh};
    SDL_FillRect(surface, &now, SDL_MapRGB(surface->format, 200, 120, 40));
    SDL_UpdateWindowSurfaceRects(window, &old, 1);
    ++frame;
    double spent =
        static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / SDL_GetPerformanceFrequency();
    double left = 1.0 / std::max(30.0, rate) - spent;
    if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
  }
  const double share = (CpuSeconds() - cpu0) / Seconds(start, Clock::now());
  SDL_DestroyWindow(window);
  return share;
}

// A point of the office over no widget and no collider: a press there pays a tap.
hz::Vec2 FreePoint(hz::DesktopHost& host) {
  hz::Engine& e = host.engine();
  for (int gy = 1; gy < 24; ++gy)
    for (int gx = 1; gx < 32; ++gx) {
      hz::Vec2 p{e.screen.x * static_cast<float>(gx) / 32.0f, e.screen.y * static_cast<float>(gy) / 24.0f};
      e.input.QueuePointerMove(p);
      host.Step(1.0 / 60);
      if (!e.ui.IsOverWidget(p) && !e.ColliderUnderPointer()) return p;
    }
  return {e.screen.x / 2, e.screen.y / 2};
}

// A folder of this run's own for its save file, so two runs at once never write to each other's file,
// removed with everything in it when the run ends.
class RunFolder {
 public:
  RunFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hazine_desktop_bench.XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~RunFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  bool made() const { return !path_.empty(); }
  std::filesystem::path file(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void Append(LoopResult& to, const LoopResult& from) {
  to.frames += from.frames;
  to.drawn += from.drawn;
  to.wall += from.wall;
  to.cpu += from.cpu;
  to.sentShare += from.sentShare;
  to.work.insert(to.work.end(), from.work.begin(), from.work.end());
  to.drew.insert(to.drew.end(), from.drew.begin(), from.drew.end());
  to.sent.insert(to.sent.end(), from.sent.begin(), from.sent.end());
}

// The idle office with 10,000 eggs lying and with none, in alternating blocks of half a second in the
// same state (the tablet down on its home screen), so the walker's path and the machine's other load
// fall alike on both kinds. The order goes eggs, none, none, eggs, eggs, ...: a drift within a pair
// falls on both kinds, and every other block boundary lays or takes away the pile. The pop-up after
// laying and the frames that redraw where the eggs appeared or went are left out of the blocks.
struct EggBlocks {
  LoopResult eggs, none;
  int eggCount = 0;
  long rss = 0;  // resident memory at the end of the last block with eggs
};

EggBlocks IdleWithAndWithoutEggs(hz::DesktopHost& host, double seconds, const char* settle) {
  const int blocks = 4 * std::max(1, static_cast<int>(std::lround(seconds / 2)));
  const double block = seconds / blocks;
  EggBlocks r;
  bool lying = false;
  for (int i = 0; i < blocks; ++i) {
    const bool withEggs = (i + 1) % 4 < 2;
    if (withEggs && !lying) {
      hz::bench::LayEggs(*host.engine().scene(), 10000);
      Run(host, "wait 2\n");
    } else if (!withEggs && lying) {
      hz::bench::RemoveEggs(*host.engine().scene());
      Run(host, "wait 1\n");
    }
    lying = withEggs;
    Run(host, settle);
    Loop(host, 0.1);
    const LoopResult frames = Loop(host, block);
    if (withEggs) {
      r.eggCount = hz::bench::CountEggs(*host.engine().scene());
      r.rss = StatusKb("VmRSS:");
    }
    Append(withEggs ? r.eggs : r.none, frames);
  }
  return r;
}

// Idle frames fall into kinds by what they draw: those that send no picture (the walker stands), and
// those that do, in four bands of the share of the window they send (the walker's rectangle, and what
// else moved). A drawn frame costs up to ten times one that is not, and more the more it sends.
struct FrameKinds {
  std::vector<double> edges;  // the bands' lower bounds of the share sent
  int Of(const LoopResult& r, size_t i) const {
    if (!r.drew[i]) return 0;
    int band = 1;
    while (band < static_cast<int>(edges.size()) && r.sent[i] >= edges[band]) ++band;
    return band;
  }
  int count() const { return static_cast<int>(edges.size()) + 1; }
};

FrameKinds KindsOf(const LoopResult& a, const LoopResult& b) {
  std::vector<double> sent;
  for (const LoopResult* r : {&a, &b})
    for (size_t i = 0; i < r->sent.size(); ++i)
      if (r->drew[i]) sent.push_back(r->sent[i]);
  FrameKinds kinds;
  for (double q : {0.0, 0.25, 0.5, 0.75}) kinds.edges.push_back(Quantile(sent, q));
  return kinds;
}

// An idle frame as the medians of each kind of frame, taken in the given shares of the kinds (those of
// both runs together): at the same shares the ratio of two runs is what lies between them (the eggs),
// not how much more the walker walked in one than in the other.
double IdleFrameAt(const LoopResult& r, const FrameKinds& kinds, const std::vector<double>& shares) {
  std::vector<std::vector<double>> byKind(kinds.count());
  for (size_t i = 0; i < r.work.size(); ++i) byKind[kinds.Of(r, i)].push_back(r.work[i]);
  double sum = 0, weight = 0;
  for (int k = 0; k < kinds.count(); ++k)
    if (!byKind[k].empty()) {
      sum += shares[k] * Quantile(byKind[k], 0.5);
      weight += shares[k];
    }
  return weight > 0 ? sum / weight : 0;
}

std::vector<double> SharesOf(const LoopResult& a, const LoopResult& b, const FrameKinds& kinds) {
  std::vector<double> shares(kinds.count(), 0);
  for (const LoopResult* r : {&a, &b})
    for (size_t i = 0; i < r->work.size(); ++i) shares[kinds.Of(*r, i)] += 1;
  const double all = std::max<size_t>(1, a.work.size() + b.work.size());
  for (double& s : shares) s /= all;
  return shares;
}

// Frame times of one kind, drawn one by one: from the frame's start to its picture shown, and apart
// from it the store's once-a-second write that follows a shown frame when it is due.
struct Frames {
  double total = 0, worst = 0, worstSave = 0;
  int count = 0;
  hz::SdlDraw::Stats worstWork;  // what the worst frame drew
  double average() const { return count ? total / count : 0; }
};

Frames Measure(hz::DesktopHost& host, int count, bool whole) {
  Frames f;
  for (int i = 0; i < count; ++i) {
    auto t = Clock::now();
    host.Step(1.0 / 60);
    if (whole) host.drawer().Invalidate();
    host.Draw();
    auto shown = Clock::now();
    host.SaveIfDue();
    double s = Seconds(t, shown);
    f.total += s;
    if (s > f.worst) f.worstWork = host.drawer().stats();
    f.worst = std::max(f.worst, s);
    f.worstSave = std::max(f.worstSave, Seconds(shown, Clock::now()));
    ++f.count;
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  double idleSeconds = 60;
  int samples = 600;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--idle-seconds") == 0 && i + 1 < argc)
      idleSeconds = std::atof(argv[++i]);
    else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
      samples = std::max(1, std::atoi(argv[++i]));
    else
      args.push_back(argv[i]);
  }
  int benchArgc = static_cast<int>(args.size());

  // The save file in this run's own folder: static, so a set-up script that fails (and exits the
  // program) has it removed too.
  static const RunFolder folder;
  if (!folder.made()) {
    std::fprintf(stderr, "desktop_bench: no folder for the save file could be made\n");
    return 1;
  }
  const std::filesystem::path store = folder.file("save.db");

  // Start-up as the game does it, to its first drawn frame (the main menu).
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
  const double startup = SinceExec();
  gHost = &host;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(SDL_GetRenderer(host.window()), &w, &h);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(SDL_GetRenderer(host.window()), &info);
  // A happy minister, so no bankruptcy stops the office's clock during the measurements.
  const char* happy = "set Mood.mood 100\n";

  // Idle first, as a player who opens the office and leaves it: the tablet down, nobody touching
  // anything, at the display's rate.
  Run(host, "load 1\nwait 1\n");
  Run(host, happy);
  hz::bench::StopLaying(*host.engine().scene());
  LoopResult idle = Loop(host, idleSeconds);
  const long rss0 = StatusKb("VmRSS:");
  bool idlePlaying = host.engine().time.timeScale > 0;

  // A player who taps a free point of the office four times a second while the minister walks.
  Run(host, happy);
  const hz::Vec2 tapAt = FreePoint(host);
  LoopResult taps = Loop(host, idleSeconds, &tapAt);
  idlePlaying = idlePlaying && host.engine().time.timeScale > 0;

  // The floor: a bare window that redraws only what changed, for as long.
  const double bare = BareWindowCpuShare(w, h, idleSeconds, host.refreshRate());
  host.drawer().Invalidate();

  // The office with the tablet up and the market open.
  Run(host, "call UIManager.TabletUp\nwait 1\ncall UIManager.MarketMenuButton\nwait 1\n");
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
  std::fflush(stdout);

  // Frame by frame: as the window draws them (what changed), and drawn whole.
  Run(host, happy);
  const Frames drawn = Measure(host, samples, false);
  Run(host, happy);
  const Frames whole = Measure(host, samples, true);
  Run(host, happy);
  LoopResult market = Loop(host, std::min(5.0, idleSeconds));
  bool stillPlaying = idlePlaying && host.engine().time.timeScale > 0;

  // The office left open for days: 10,000 eggs lying, the tablet down on its home screen as in the
  // first idle minute, nobody touching anything; beside it the same office without them.
  Run(host, "call UIManager.HomeButton\nwait 1\ncall UIManager.TabletDown\nwait 1\n");
  const EggBlocks blocks = IdleWithAndWithoutEggs(host, idleSeconds, happy);
  const LoopResult& idleEggs = blocks.eggs;
  const int eggs = blocks.eggCount;
  stillPlaying = stillPlaying && host.engine().time.timeScale > 0;
  const long rss = blocks.rss, peak = StatusKb("VmHWM:");

  // A changed frame of a renderer that keeps a canvas shows the whole canvas.
  const bool direct = host.drawer().direct();
  const double sent = idle.drawn ? (direct ? idle.sentShare / idle.drawn : 1.0) : 0.0;
  std::printf("\nHazine desktop figures (%dx%d, renderer %s%s, display rate %.0f Hz)\n", w, h, info.name,
              direct ? ", drawn straight into the window" : ", through a canvas", host.refreshRate());
  std::printf("start-up from exec to the first drawn frame = %.0f ms (target <= 300 ms)\n", startup * 1000);
  std::printf("idle office, processor share = %.1f %% (target <= 10 %%; %.0f s, %.1f frames per second)\n",
              100 * idle.cpu / idle.wall, idle.wall, idle.frames / idle.wall);
  std::printf("idle office, processor share / bare window's = %.2f x (target <= 2 x; bare window %.1f %%)\n",
              bare > 0 ? idle.cpu / idle.wall / bare : 0.0, 100 * bare);
  const FrameKinds kinds = KindsOf(blocks.none, idleEggs);
  const std::vector<double> shares = SharesOf(blocks.none, idleEggs, kinds);
  const double idleFrame = IdleFrameAt(blocks.none, kinds, shares);
  const double idleEggsFrame = IdleFrameAt(idleEggs, kinds, shares);
  std::printf(
      "idle office frame, median = %.3f ms (anchor; %d frames in blocks between those with eggs, the "
      "medians of undrawn frames and of four bands of drawn ones at %.0f %% undrawn)\n",
      idleFrame * 1000, blocks.none.frames, 100 * shares[0]);
  std::printf("idle office frame with %d eggs, median = %.3f ms (anchor; %d frames, likewise)\n", eggs,
              idleEggsFrame * 1000, idleEggs.frames);
  std::printf("idle office frame, 10000 eggs / 0 eggs = %.2f x (target <= 1.3 x)\n",
              idleFrame > 0 ? idleEggsFrame / idleFrame : 0.0);
  std::printf(
      "idle office with %d eggs, processor share = %.1f %% (target <= 12 %%; %.1f frames per second)\n", eggs,
      100 * idleEggs.cpu / idleEggs.wall, idleEggs.frames / idleEggs.wall);
  std::printf("idle office, resident memory = %.1f MB (anchor)\n", rss0 / 1024.0);
  std::printf(
      "idle office with %d eggs, resident memory = %.1f MB (target <= 60 MB; at most %.1f MB so far)\n", eggs,
      rss / 1024.0, peak / 1024.0);
  const double minutes = taps.wall / 60;
  const long slow = std::count_if(taps.work.begin(), taps.work.end(), [](double t) { return t > 1.0 / 60; });
  std::printf("taps and the walking minister, frame median = %.2f ms (anchor; %d frames)\n",
              Quantile(taps.work, 0.5) * 1000, taps.frames);
  std::printf("taps and the walking minister, frame p99 = %.2f ms (target <= 8 ms)\n",
              Quantile(taps.work, 0.99) * 1000);
  std::printf("taps and the walking minister, worst frame = %.2f ms (anchor)\n",
              Quantile(taps.work, 1) * 1000);
  std::printf(
      "taps and the walking minister, frames over 16.7 ms = %.1f per minute (target <= 1 per minute)\n",
      minutes > 0 ? static_cast<double>(slow) / minutes : 0.0);
  std::printf(
      "idle office, window area sent per changed frame = %.1f %% (target < 100 %%; %d of %d frames)\n",
      100 * sent, idle.drawn, idle.frames);
  std::printf("market frame as the window draws it, average = %.2f ms (target <= 8 ms)\n",
              drawn.average() * 1000);
  std::printf("market frame as the window draws it, worst of %d = %.2f ms (target <= 8 ms)\n", drawn.count,
              drawn.worst * 1000);
  const hz::SdlDraw::Stats& work = drawn.worstWork;
  std::printf(
      "(the worst of them drew %.0f %% of the window, %d pictures rasterised, %d texts rendered, %d "
      "bands of tinted copies, %d rows of the composed bottom)\n",
      100 * work.dirtyShare, work.rasterized, work.textsRendered, work.tintBands, work.composedRows);
  std::printf("market frame drawn whole, average = %.2f ms (target <= 8 ms)\n", whole.average() * 1000);
  std::printf("market frame drawn whole, worst of %d = %.2f ms (target <= 8 ms)\n", whole.count,
              whole.worst * 1000);
  std::printf("save file write after a shown frame, worst = %.2f ms (anchor: once a second)\n",
              std::max(drawn.worstSave, whole.worstSave) * 1000);
  std::printf("market main loop = %.1f fps (anchor: display rate %.0f Hz; %d of %d redrawn)\n",
              market.frames / market.wall, host.refreshRate(), market.drawn, market.frames);
  std::printf("textures and sound kept = %.1f MB (anchor)\n", host.cacheBytes() / 1048576.0);
  if (!stillPlaying) std::printf("(the office went bankrupt during the run: its clock stopped)\n");
  return 0;
}
