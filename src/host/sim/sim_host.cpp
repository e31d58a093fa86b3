// The headless host.
#include "host/sim/sim_host.hpp"

#include <ctime>
#include <filesystem>
#include <iostream>

#include "host/common/backup_folder.hpp"
#include "host/posix/regular_file.hpp"
#include "host/posix/stop_signal.hpp"
#include "scenes/game_scenes.hpp"
#ifndef __EMSCRIPTEN__
#include "store/sqlite/background_writer.hpp"
#include "store/sqlite/prefs_sqlite.hpp"
#endif

namespace hz {

// The code goes to the base class before any file is tried, so a failed write still leaves it
// recorded. The returned text is empty when no folder is set.
std::string SimApp::KeepSaveCode(const std::string& code) {
  AppServices::KeepSaveCode(code);
  if (folder_.empty()) return "";
  std::string error;
  const std::string file = BackupFolder(folder_).Keep(code, std::time(nullptr), error);
  if (file.empty()) {
    std::cerr << "hazine-sim: the save code was not written to a file: " << error << '\n';
    return "Dosyaya yazılamadı.";
  }
  return "Dosyası: " + file;
}

// With a backup folder set, its answer is final: codes recorded in memory are not tried when it
// finds none.
bool SimApp::NewestSaveCode(std::string& code, std::string& where) {
  if (!folder_.empty()) return BackupFolder(folder_).Newest(code, where);
  if (keptSaveCodes.empty()) return false;
  // The newest code is the last one; after three codes, where becomes "kod 3".
  code = keptSaveCodes.back();
  where = "kod " + std::to_string(keptSaveCodes.size());
  return true;
}

SimHost::SimHost(const std::string& storePath) {
  // The store speaks before any script can switch the log on; its messages go to standard error.
  storeLog_.SetSink([](LogLevel, std::string_view text) { std::cerr << "hazine-sim: " << text << '\n'; });
  if (storePath.empty() || storePath == kMemoryStore) {
    prefs_ = std::make_unique<Prefs>(&storeLog_);
  } else {
#ifdef __EMSCRIPTEN__
    // Under node there is no SQLite: the game is kept in memory, as without --store.
    storeLog_.Error("a save file needs the native hazine-sim; this run keeps the game in memory");
    prefs_ = std::make_unique<Prefs>(&storeLog_);
#else
    prefs_ = std::make_unique<Prefs>(
        WriteInBackground(OpenSqlitePrefs(storePath, &storeLog_), WriterPace::WaitForEachBatch), &storeLog_);
    // Made absolute first: a bare "game.db" has an empty parent path, which SimApp would take as
    // no folder.
    app_.SetBackupFolder(std::filesystem::absolute(storePath).parent_path().string());
#endif
  }
  engine_ = std::make_unique<Engine>(*prefs_, ads_, app_, *Culture::Find("en-US"));
  engine_->SetSceneBuilder(BuildGameScene);
  engine_->sceneCache.SetReader(ReadRegularFile);
}

void SimHost::RunFrame(double seconds) {
  engine_->ExactFrame(seconds);
  // Checked after the frame, so a stop never saves a half-run one.
  StopIfSignalled(*prefs_);
}

// The engine goes first, while the store it refers to is still open; engine() must not be used
// afterwards.
bool SimHost::Finish() {
  engine_.reset();
  if (prefs_->Close()) return true;
  std::cerr
      << "hazine-sim: the last changes of this game were not saved (the save file could not be written)\n";
  return false;
}

SimHost::~SimHost() {
  // A null engine_ means Finish already ran, so the store is not closed twice.
  if (engine_) Finish();
}

}  // namespace hz
