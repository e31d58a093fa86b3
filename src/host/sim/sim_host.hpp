// The headless host: an engine with the game's scenes, an in-memory store (or a save file), the test
// advertising service and an app that only records what it was asked to do.
#pragma once
#include <memory>
#include <string>

#include "host/script/script_runner.hpp"

namespace hz {

// An exported save code is recorded; with a save file (--store) it is also written beside it, as the
// window does, and the newest such file is what "Son Yedek" reads back (without one, the last code
// recorded).
class SimApp : public AppServices {
 public:
  std::string KeepSaveCode(const std::string& code) override;
  bool NewestSaveCode(std::string& code, std::string& where) override;
  void SetBackupFolder(std::string folder) { folder_ = std::move(folder); }

 private:
  std::string folder_;
};

// --store :memory: names the in-memory store, as without --store (no file of that name is made).
inline constexpr const char* kMemoryStore = ":memory:";

class SimHost : public ScriptHost {
 public:
  // storePath empty or kMemoryStore: the store lives in memory only.
  explicit SimHost(const std::string& storePath = "");
  ~SimHost() override;

  Engine& engine() override { return *engine_; }
  TestAdService& ads() override { return ads_; }
  // One frame; a stop signal that came meanwhile saves the store and ends the process here.
  void RunFrame(double seconds) override;
  void SetCulture(const Culture& culture) override { engine_->culture = &culture; }
  // A window of that size, laid out as the desktop window and the page lay theirs out.
  void SetScreen(float width, float height) override { engine_->SetWindowSize({width, height}); }
  Prefs& prefs() { return *prefs_; }
  // The end of a run: the scene ends, the store writes what changed and closes its file. False (with a
  // line on standard error) when changes could not be saved.
  bool Finish();
  AppServices& app() { return app_; }

 private:
  Log storeLog_;
  std::unique_ptr<Prefs> prefs_;
  TestAdService ads_;
  SimApp app_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace hz
