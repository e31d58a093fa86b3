// A small engine for tests: scenes built from inline scene data with the engine's components and a few
// test components that record what happens to them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine.hpp"
#include "platform/scene_loader.hpp"

namespace hz::testing {

// An ad service for engine tests: no video is ever ready; a test puts one in the window by setting
// `inWindow`, and sees the skips and the ticks the engine sends.
class WindowAds : public AdService {
 public:
  void AddListener(AdListener*) override {}
  void RemoveListener(AdListener*) override {}
  void Initialize(const std::string&, bool) override {}
  bool IsReady(const std::string&) const override { return false; }
  void Show(const std::string&) override {}
  bool VideoInWindow(float& secondsLeft) const override {
    secondsLeft = secondsLeftInWindow;
    return inWindow;
  }
  void SkipVideo() override {
    ++skips;
    inWindow = false;
  }
  void Tick(double realSeconds) override { ticked += realSeconds; }

  bool inWindow = false;
  float secondsLeftInWindow = 0;
  int skips = 0;
  double ticked = 0;
};

// Records its hooks and runs a timed task on demand, so tests can see the engine's order.
class Recorder : public ComponentOf<Recorder> {
 public:
  static constexpr const char* kTypeName = "Recorder";
  std::vector<std::string>* journal = nullptr;
  std::string label;
  float waitSeconds = -1;  // >= 0: Start launches a task that waits this long, then records "task"
  int physicsTicks = 0;

  void Awake() override { Note("awake"); }
  void Start() override {
    Note("start");
    if (waitSeconds >= 0) handle = StartTask(Waiter());
  }
  void Update() override { Note("update"); }
  void FixedUpdate() override {
    ++physicsTicks;
    Note("fixed");
  }
  void LateUpdate() override { Note("late"); }
  void Bind(Binder& b) override {
    b.Field("label", &label);
    b.Field("waitSeconds", &waitSeconds);
  }
  Task Waiter() {
    co_await WaitSeconds{waitSeconds};
    Note("task");
    handle.Clear();
  }
  void Note(const std::string& what) {
    if (journal) journal->push_back(label + ":" + what);
  }
  TaskHandle handle;
};

// The engine with the test components, loading scene 1 from inline scene data. The scene data is
// parsed in engine_fixture.cpp, so the tests that use the fixture do not each compile the JSON parser.
class EngineFixture {
 public:
  EngineFixture();
  ~EngineFixture();
  bool Load(const std::string& json, std::string* error = nullptr);
  void Frames(int n, double fps = 60) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0 / fps);
  }
  SceneObject* Find(const std::string& path) { return engine.scene()->FindByPath(path); }

  Prefs prefs;
  WindowAds ads;
  AppServices app;
  Engine engine;
  ComponentRegistry registry;
  std::unique_ptr<nlohmann::json> sceneData;
  std::vector<std::string> journal;
};

}  // namespace hz::testing
