// hazine-soak: plays many game days of random play headless and checks the game after every game hour.
// A monkey picks what a player could do on the screen as it is: taps on the office, on eggs and other
// objects, presses on every shown button, amounts typed into input fields (good and bad ones), slider
// moves, long and short waits, scene reloads, trips to the menu; now and then it lets the mood fall to
// provoke a bankruptcy. Every action is written as a hazine-sim script line, so a failure replays with
// `hazine-soak --replay FILE` (or plainly with hazine-sim).
//
// After every game hour: no NaN or infinity in any float field of any component (vectors, colours and
// lists included) or in any float key of the store; no exchange rate below zero; the number of scene
// objects and of timed tasks stays bounded (floating texts, particles and eggs go away); memory stays
// flat from day to day.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/script/script_runner.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/binding.hpp"
#include "platform/button.hpp"
#include "platform/camera.hpp"
#include "platform/collider2d.hpp"
#include "platform/scene_object.hpp"
#include "store/sqlite/prefs_sqlite.hpp"
#include "treasury/prefs_keys.hpp"
#include "treasury/save_code.hpp"

namespace {

using WallClock = std::chrono::steady_clock;

struct Options {
  double days = 100;
  std::uint32_t seed = 1;
  std::string scriptOut;
  std::string replay;
  // The save file played on (a real SQLite file; on a memory disk when the machine has one, so its syncs
  // cost nothing), reopened at the end.
  std::string store;
  bool keepStore = false;
  bool quiet = false;
};

// Resident memory of this process in MB.
double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool Finite(const hz::InspectValue& v) {
  if (v.kind == hz::InspectValue::Kind::Float) return std::isfinite(v.f);
  if (v.kind == hz::InspectValue::Kind::Vector) {
    return std::all_of(v.vec.begin(), v.vec.end(), [](float x) { return std::isfinite(x); });
  }
  return true;
}

// Reads a float or int field of the first component of a type; false when there is none.
bool ReadNumber(hz::Scene* scene, const char* type, const char* field, float& out) {
  if (!scene) return false;
  for (auto* o : scene->objects()) {
    for (const auto& c : o->components()) {
      if (std::string_view(c->TypeName()) != type) continue;
      hz::SlotPtr s = hz::BindingsOf(*c).Field(*c, field);
      if (!s) return false;
      hz::InspectValue v = s->Get();
      if (v.kind == hz::InspectValue::Kind::Float)
        out = v.f;
      else if (v.kind == hz::InspectValue::Kind::Int)
        out = static_cast<float>(v.i);
      else if (v.kind == hz::InspectValue::Kind::Bool)
        out = v.b ? 1.f : 0.f;
      else
        return false;
      return true;
    }
  }
  return false;
}

class Soak {
 public:
  explicit Soak(const Options& o) : o_(o), rng_(o.seed), host_(o.store), runner_(host_, out_, err_) {
    // Written as it is played (kept in memory it would grow with the run and blur the memory figure).
    if (!o_.scriptOut.empty()) script_.open(o_.scriptOut);
  }

  int Run() {
    const auto start = WallClock::now();
    if (!o_.replay.empty()) {
      std::ifstream file(o_.replay);
      if (!file) {
        std::fprintf(stderr, "hazine-soak: cannot read %s\n", o_.replay.c_str());
        return 2;
      }
      for (std::string line; std::getline(file, line) && failures_ == 0;) Do(line);
    } else {
      Do("seed " + std::to_string(o_.seed));
      Do("culture " + std::string(rng_() % 2 ? "tr-TR" : "en-US"));
      Do("load 1");
      while (failures_ == 0 && hours_ < o_.days * 24) Step();
    }
    const double wall = std::chrono::duration<double>(WallClock::now() - start).count();
    script_.flush();
    ReopenSave();
    Summary(wall);
    return failures_ == 0 ? 0 : 1;
  }

 private:
  // ---- running lines ----

  // Runs one line and keeps it in the script. A refused line is a fault, except where the monkey only
  // tries (a free point may not exist while a panel covers the screen): then it is dropped.
  bool Do(const std::string& line, bool tryOnly = false) {
    const int status = runner_.RunLine(line, lines_ + 1);
    if (status == 2 && tryOnly) {
      err_.str({});
      return false;
    }
    if (script_.is_open()) script_ << line << '\n';
    ++lines_;
    if (status == 2) Fail("the script line was refused: " + err_.str());
    err_.str({});
    out_.str({});
    AfterLine();
    return true;
  }

  void Fail(const std::string& what) {
    ++failures_;
    std::printf("FAIL at line %d (game hour %ld): %s\n", lines_, hours_, what.c_str());
  }

  // ---- the monkey ----

  void Step() {
    hz::Scene* scene = host_.engine().scene();
    if (!scene) {
      Do("load 1");
      return;
    }
    // A stopped game (bankrupt, or a menu left open) gets a few presses, then the player restarts.
    if (scene->index() == 0 || host_.engine().time.timeScale == 0) {
      if (++stuck_ > 40) {
        stuck_ = 0;
        Do("load 1");
        ++reloads_;
        return;
      }
    } else {
      stuck_ = 0;
    }
    const int pick = static_cast<int>(rng_() % 1000);
    if (pick < 300) {
      if (Do("tap free", true))
        ++taps_;
      else
        PressWidget();
    } else if (pick < 550) {
      PressWidget();
    } else if (pick < 620) {
      TapObject();
    } else if (pick < 700) {
      TypeAmount();
    } else if (pick < 740) {
      OpenApp();
    } else if (pick < 996) {
      static const char* kWaits[] = {"0.2", "1", "3", "10", "30", "60", "120", "120"};
      Do(std::string("wait ") + kWaits[rng_() % 8]);
    } else if (pick < 998) {
      Do("load 1");
      ++reloads_;
    } else if (pick < 999) {
      Do("load 0");
      ++menus_;
    } else {
      // The mood drops to its last point: the next day's change can end the game.
      float mood = 0;
      if (ReadNumber(scene, "Mood", "mood", mood)) {
        Do("set Mood.mood 1");
        ++moodDrops_;
      }
    }
  }

  std::string Point(hz::Vec2 p) const {
    return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
  }

  // Presses a shown widget that takes presses: a button, a slider at some point of its length, a
  // dropdown and then one of its options, an input field.
  void PressWidget() {
    hz::Engine& e = host_.engine();
    std::vector<hz::Rect> rects;
    e.ui.Walk([&](const hz::UiNode& node) {
      if (!node.interactable || !node.blocks || node.alpha <= 0) return;
      auto* o = node.object;
      if (o->GetComponent<hz::Button>() || o->GetComponent<hz::Slider>() || o->GetComponent<hz::Dropdown>() ||
          o->GetComponent<hz::InputField>())
        rects.push_back(node.screenRect);
    });
    if (rects.empty()) {
      Do("wait 1");
      return;
    }
    const hz::Rect r = rects[rng_() % rects.size()];
    std::uniform_real_distribution<float> u(0.1f, 0.9f);
    Do("tap " + Point({r.x + r.w * u(rng_), r.y + r.h * u(rng_)}));
    ++presses_;
    if (e.ui.openDropdown()) {
      auto options = e.ui.DropdownOptionRects();
      if (!options.empty()) Do("tap " + Point(options[rng_() % options.size()].Center()));
    }
  }

  // Taps a shown object of the world that has a collider (eggs, walkers, the elevator).
  void TapObject() {
    hz::Engine& e = host_.engine();
    hz::Camera* cam = e.MainCamera();
    if (!cam) return;
    std::vector<hz::Vec2> points;
    for (auto* o : e.scene()->objects()) {
      auto* c = o->GetComponent<hz::Collider2D>();
      if (!c || !o->ActiveInHierarchy()) continue;
      hz::Vec3 w = o->LocalToWorld().Apply({c->offset.x, c->offset.y, 0});
      hz::Vec3 s = cam->WorldToScreenPoint(w);
      if (s.x >= 0 && s.y >= 0 && s.x < e.screen.x && s.y < e.screen.y) points.push_back({s.x, s.y});
    }
    if (points.empty()) {
      Do("tap free", true);
      return;
    }
    Do("tap " + Point(points[rng_() % points.size()]));
    ++objectTaps_;
  }

  // Raises the tablet and opens one of its apps, as the handle and an app icon would (the exchange,
  // the market and Feysbok most often, so their fields and buttons get played).
  void OpenApp() {
    static const char* kApps[] = {
        "BorsaMenuButton",   "BorsaMenuButton",   "MarketMenuButton",  "MarketMenuButton",
        "FeysbokMenuButton", "FeysbokMenuButton", "AyarlarMenuButton", "KaraMarketMenuButton",
        "WPMenuButton",      "DCMenuButton",      "RedditMenuButton",  "YutupMenuButton",
        "InstaMenuButton",   "HomeButton",        "TabletDown",        "ChangeRoom"};
    if (host_.engine().scene()->index() != 1) return;
    Do("call UIManager.TabletUp", true);
    Do("wait 1", true);
    if (Do(std::string("call UIManager.") + kApps[rng_() % std::size(kApps)], true)) ++apps_;
    Do("wait 0.5", true);
  }

  // Types an amount into a shown input field that a component reads, as the player types it.
  void TypeAmount() {
    static const char* kAmounts[] = {
        "1",   "5", "10",  "100",         "0",         "-5",    "2,5", "2.5",      "abc",   "1e39",
        "NaN", "",  " 3 ", "99999999999", "1.000.000", "0,001", "-0",  "\xd9\xa3", "1e-45", "Infinity"};
    std::vector<std::string> fields = ShownInputFields();
    if (fields.empty()) {
      PressWidget();
      return;
    }
    const std::string& path = fields[rng_() % fields.size()];
    Do("set " + path + ".text " + hz::ScriptRunner::Quote(kAmounts[rng_() % std::size(kAmounts)]));
    ++typed_;
  }

  // TARGET.PATH of every shown input field that a component refers to (fields and list elements).
  std::vector<std::string> ShownInputFields() {
    std::vector<std::string> paths;
    hz::Scene* scene = host_.engine().scene();
    std::map<std::string, int> seen;
    for (auto* o : scene->objects()) {
      for (const auto& c : o->components()) {
        const std::string type = c->TypeName();
        const int k = seen[type]++;
        const hz::Bindings& bindings = hz::BindingsOf(*c);
        std::string target = type + "#" + std::to_string(k);
        if (type == "MarketUrun") {
          hz::SlotPtr t = bindings.Field(*c, "type");
          if (!t) continue;
          target = type + "#" + std::to_string(t->Get().i);
        }
        for (const hz::BoundField& field : bindings.fields()) {
          const std::string& name = field.name;
          hz::SlotPtr slot = field.slot(*c);
          auto consider = [&](hz::Slot* s, const std::string& path) {
            if (s->kind() != hz::Slot::Kind::Ref) return;
            hz::SceneObject* ref = s->RefObject();
            if (ref && ref->ActiveInHierarchy() && ref->GetComponent<hz::InputField>()) paths.push_back(path);
          };
          if (slot->kind() == hz::Slot::Kind::List) {
            for (size_t i = 0; i < slot->Size(); ++i) {
              auto element = slot->At(i);
              if (element) consider(element.get(), target + "." + name + "[" + std::to_string(i) + "]");
            }
          } else {
            consider(slot.get(), target + "." + name);
          }
        }
      }
    }
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
  }

  // ---- checks ----

  // The game ends as a player closes it; the file must then hold exactly what the game held.
  void ReopenSave() {
    const auto played = host_.prefs().Entries();
    if (!host_.Finish()) Fail("the last changes could not be saved to " + o_.store);
    std::vector<std::string> errors;
    hz::Log log;
    log.SetSink([&](hz::LogLevel level, std::string_view text) {
      if (level == hz::LogLevel::Error) errors.emplace_back(text);
    });
    const auto reopened = hz::Prefs(hz::OpenSqlitePrefs(o_.store, &log), &log).Entries();
    if (!errors.empty()) Fail("reopening the save logged: " + errors.front());
    savedKeys_ = played.size();
    for (size_t i = 0; i < std::max(played.size(), reopened.size()); ++i) {
      const bool same = i < played.size() && i < reopened.size() && played[i].first == reopened[i].first &&
                        Same(played[i].second, reopened[i].second);
      if (same) continue;
      Fail("the reopened save differs at key \"" + (i < played.size() ? played[i].first : reopened[i].first) +
           "\"");
      return;
    }
    reopenedIdentical_ = true;
  }

  static bool Same(const hz::PrefValue& a, const hz::PrefValue& b) {
    if (a.type != b.type) return false;
    if (a.type == hz::PrefType::Int) return a.i == b.i;
    if (a.type == hz::PrefType::String) return a.s == b.s;
    return std::memcmp(&a.f, &b.f, sizeof a.f) == 0;
  }

  void AfterLine() {
    hz::Engine& e = host_.engine();
    hz::Scene* scene = e.scene();
    const int index = scene ? scene->index() : -1;
    if (index != sceneIndex_ || scene != scenePtr_) {
      if (index == 1 && sceneIndex_ == 0) ++officeFromMenu_;
      sceneIndex_ = index;
      scenePtr_ = scene;
      baseObjects_ = scene ? scene->ObjectCount() : 0;
      baseTasks_ = scene ? scene->scheduler().Count() : 0;
    }
    float bankrupt = 0;
    if (ReadNumber(scene, "Tap", "iflas", bankrupt)) {
      if (bankrupt != 0 && !wasBankrupt_) ++bankruptcies_;
      wasBankrupt_ = bankrupt != 0;
    }
    // The game hour: the clock's hour when it runs, else every 3660 s of game time.
    float hour = 0;
    bool newHour = false;
    if (index == 1 && ReadNumber(scene, "Saat", "saat", hour)) {
      newHour = hour != lastHour_;
      lastHour_ = hour;
    } else {
      newHour = e.time.time - lastHourTime_ >= 3660;
    }
    if (!newHour) return;
    lastHourTime_ = e.time.time;
    ++hours_;
    CheckNow();
    if (hours_ % 24 == 0) {
      const double mb = ResidentMb();
      if (hours_ / 24 == 1) firstDayMb_ = mb;
      lastDayMb_ = mb;
      peakMb_ = std::max(peakMb_, mb);
      if (!o_.quiet) {
        std::printf("day %ld: line %d, objects %zu, tasks %zu, resident %.1f MB\n", hours_ / 24, lines_,
                    scene ? scene->ObjectCount() : 0, scene ? scene->scheduler().Count() : 0, mb);
        std::fflush(stdout);
      }
    }
  }

  void CheckNow() {
    ++checks_;
    hz::Engine& e = host_.engine();
    hz::Scene* scene = e.scene();
    for (const auto& [key, value] : e.prefs.Entries()) {
      if (value.type == hz::PrefType::Float && !std::isfinite(value.f)) {
        ++nonFinite_;
        Fail("the float key \"" + key + "\" holds " + hz::ScriptRunner::FormatFloat(value.f));
      }
    }
    CheckSaveCode(e.prefs);
    if (!scene) return;
    for (auto* o : scene->objects()) {
      for (const auto& c : o->components()) {
        for (const hz::BoundField& field : hz::BindingsOf(*c).fields())
          CheckSlot(o, c.get(), field.name, *field.slot(*c));
      }
    }
    for (const char* rate : {"dolarKuru", "euroKuru", "poundKuru", "altınKuru"}) {
      float v = 0;
      if (ReadNumber(scene, "BorsaManager", rate, v) && v < 0) {
        ++negativeRates_;
        Fail(std::string("BorsaManager.") + rate + " is below zero: " + hz::ScriptRunner::FormatFloat(v));
      }
    }
    const size_t objects = scene->ObjectCount(), tasks = scene->scheduler().Count();
    maxObjects_ = std::max(maxObjects_, objects);
    maxTasks_ = std::max(maxTasks_, tasks);
    if (objects > baseObjects_ + kObjectSlack)
      Fail("scene objects grew from " + std::to_string(baseObjects_) + " to " + std::to_string(objects));
    if (tasks > baseTasks_ + kTaskSlack)
      Fail("timed tasks grew from " + std::to_string(baseTasks_) + " to " + std::to_string(tasks));
  }

  // Every value a game writes must be one a save code takes: a code that leaves one out brings back
  // another game.
  void CheckSaveCode(const hz::Prefs& prefs) {
    ++codes_;
    for (const auto& [key, value] : prefs.Entries()) {
      const int index = hz::keys::KnownKeyIndex(key);
      if (index >= 0 && !hz::keys::KnownKeys()[static_cast<size_t>(index)].Holds(value))
        Fail("the save code leaves out \"" + key + "\": " + Printed(value) + " is beyond its range");
    }
    if (!hz::savecode::Read(hz::savecode::Make(prefs)).ok()) Fail("the save code of the store is refused");
  }

  static std::string Printed(const hz::PrefValue& value) {
    switch (value.type) {
      case hz::PrefType::Int:
        return std::to_string(value.i);
      case hz::PrefType::Float:
        return hz::ScriptRunner::FormatFloat(value.f);
      case hz::PrefType::String:
        return hz::ScriptRunner::Quote(value.s);
    }
    return "";
  }

  void CheckSlot(hz::SceneObject* o, hz::Component* c, const std::string& name, hz::Slot& slot) {
    if (slot.kind() == hz::Slot::Kind::List) {
      for (size_t i = 0; i < slot.Size(); ++i) {
        auto element = slot.At(i);
        if (element) CheckSlot(o, c, name + "[" + std::to_string(i) + "]", *element);
      }
      return;
    }
    if (slot.kind() == hz::Slot::Kind::Ref || slot.kind() == hz::Slot::Kind::Event) return;
    const hz::InspectValue v = slot.Get();
    if (Finite(v)) return;
    ++nonFinite_;
    Fail(std::string(c->TypeName()) + "." + name + " on " + o->name + " is not a finite number");
  }

  void Summary(double wall) {
    const double days = static_cast<double>(hours_) / 24.0;
    std::printf("soak: %.1f game days, %ld hourly checks, %d script lines, seed %u\n", days, checks_, lines_,
                o_.seed);
    std::printf(
        "actions: %ld taps, %ld widget presses, %ld object taps, %ld typed amounts, %ld apps opened, %ld "
        "reloads, %ld menu trips, %ld office loads from the menu, %ld mood drops, %ld bankruptcies\n",
        taps_, presses_, objectTaps_, typed_, apps_, reloads_, menus_, officeFromMenu_, moodDrops_,
        bankruptcies_);
    std::printf("non-finite floats: %ld; rates below zero: %ld\n", nonFinite_, negativeRates_);
    std::printf("save codes: %ld exported, each holding every value of the store\n", codes_);
    std::printf("save file %s: %zu keys at the end, reopened %s\n", o_.store.c_str(), savedKeys_,
                reopenedIdentical_ ? "identical" : "DIFFERENT");
    std::printf("scene objects: at most %zu; timed tasks: at most %zu\n", maxObjects_, maxTasks_);
    std::printf("resident memory: %.1f MB after day 1, %.1f MB after the last day, peak %.1f MB\n",
                firstDayMb_, lastDayMb_, peakMb_);
    std::printf("wall time: %.1f s (%.2f game days per second)\n", wall, wall > 0 ? days / wall : 0);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory = %.1f MB (target < 30 MB)\n",
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::printf("resident memory growth from day 1 = %.1f MB (target < %.0f MB)\n", lastDayMb_ - firstDayMb_,
                kMemorySlackMb);
    // Flat: the last day holds no more than a few MB above the first.
    if (firstDayMb_ > 0 && lastDayMb_ - firstDayMb_ > kMemorySlackMb) {
      ++failures_;
      std::printf("FAIL: resident memory grew by %.1f MB\n", lastDayMb_ - firstDayMb_);
    }
    std::printf("%s\n", failures_ == 0 ? "soak passed" : "soak FAILED");
  }

  static constexpr size_t kObjectSlack = 400;
  static constexpr size_t kTaskSlack = 200;
  static constexpr double kMemorySlackMb = 8;

  Options o_;
  std::mt19937 rng_;
  hz::SimHost host_;
  std::ostringstream out_, err_;
  hz::ScriptRunner runner_;
  std::ofstream script_;
  int lines_ = 0;
  long failures_ = 0, hours_ = 0, checks_ = 0, codes_ = 0, nonFinite_ = 0, negativeRates_ = 0;
  long taps_ = 0, presses_ = 0, objectTaps_ = 0, typed_ = 0, apps_ = 0, reloads_ = 0, menus_ = 0,
       officeFromMenu_ = 0, moodDrops_ = 0, bankruptcies_ = 0;
  int stuck_ = 0;
  int sceneIndex_ = -2;
  hz::Scene* scenePtr_ = nullptr;
  size_t baseObjects_ = 0, baseTasks_ = 0, maxObjects_ = 0, maxTasks_ = 0;
  bool wasBankrupt_ = false;
  float lastHour_ = -1;
  double lastHourTime_ = 0;
  double firstDayMb_ = 0, lastDayMb_ = 0, peakMb_ = 0;
  size_t savedKeys_ = 0;
  bool reopenedIdentical_ = false;
};

void Usage() {
  std::puts(
      "usage: hazine-soak [--days N] [--seed S] [--store FILE] [--script FILE] [--replay FILE] [--quiet]\n"
      "Plays N game days (100 by default) of random play and checks the game after every game hour.\n"
      "  --store FILE   play on this save file (kept; by default a new file that is removed)\n"
      "  --script FILE  write the played script (replays with --replay FILE, or with hazine-sim)\n"
      "  --replay FILE  play a script written before, with the same checks");
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--days" && i + 1 < argc)
      o.days = std::atof(argv[++i]);
    else if (a == "--seed" && i + 1 < argc)
      o.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--script" && i + 1 < argc)
      o.scriptOut = argv[++i];
    else if (a == "--replay" && i + 1 < argc)
      o.replay = argv[++i];
    else if (a == "--store" && i + 1 < argc) {
      o.store = argv[++i];
      o.keepStore = true;
    } else if (a == "--quiet")
      o.quiet = true;
    else {
      Usage();
      return 2;
    }
  }
  namespace fs = std::filesystem;
  if (o.store.empty()) {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    o.store = (base / ("hazine-soak-" + std::to_string(getpid()) + ".db")).string();
  }
  int status = 0;
  {
    Soak soak(o);
    status = soak.Run();
  }
  if (!o.keepStore) {
    std::error_code ec;
    for (const char* side : {"", "-wal", "-shm"}) fs::remove(o.store + side, ec);
  }
  return status;
}
