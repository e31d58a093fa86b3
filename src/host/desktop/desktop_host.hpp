// The desktop host: an SDL2 window with the engine in it. It turns window events into the engine's
// input, runs the engine's frames, has the engine's draw list and sound list executed, keeps the save
// file and offers what a script needs to drive the window.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "host/common/backup_folder.hpp"
#include "host/desktop/art_cache.hpp"
#include "host/desktop/audio.hpp"
#include "host/desktop/desktop_options.hpp"
#include "host/desktop/sdl_draw.hpp"
#include "host/desktop/text_cache.hpp"
#include "host/script/script_runner.hpp"
#include "platform/draw_list.hpp"
#include "platform/engine.hpp"

namespace hz {

// Links open in the user's browser through xdg-open, started without a shell.
class DesktopApp : public AppServices {
 public:
  void OpenURL(const std::string& url) override;
  // An exported save code goes to the clipboard and into a dated file beside the save.
  std::string KeepSaveCode(const std::string& code) override;
  bool NewestSaveCode(std::string& code, std::string& where) override;
  void Reap();
  std::string storePath;

 private:
  std::vector<pid_t> children_;
};

class DesktopHost : public ScriptHost {
 public:
  static constexpr struct { int w, h; } kSmallestWindow{800, 400};
  explicit DesktopHost(DesktopOptions options);
  ~DesktopHost() override;
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // Window, renderer, fonts, sound, store and engine, then the main menu.
  bool Init(std::string& error);

  // Update: window events into the engine's input (a scripted run takes only quitting from the window).
  void PollEvents(bool scripted);
  // One engine frame of the real seconds since the last (the engine's frame policy pays back a stall),
  // then its sound list.
  void Step(double seconds);
  // Draw: builds the frame's list and has it executed; false when nothing on the screen changed.
  bool Draw();
  // After a frame is shown: the store's once-a-second write when it is due, then sleep for the rest
  // of the frame at the display's rate.
  void WaitForNextFrame(Uint64 frameStartTicks);
  // The store's once-a-second write when it is due (the engine leaves it to the window).
  void SaveIfDue();

  bool quitting() const;
  // Writes what changed to the save file; false when the file refused it (it is retried).
  bool Flush();
  // The end of the game: writes and closes the save file; false, with a line on standard error, when
  // the last changes could not be saved.
  bool Finish();
  bool SaveScreenshot(const std::string& path, std::string& error);
  // Runs the script in the window; a line `screenshot FILE` pictures the window at that point.
  int RunScript(const std::string& path);

  // ScriptHost
  Engine& engine() override { return *engine_; }
  TestAdService& ads() override { return ads_; }
  void RunFrame(double seconds) override;
  void SetCulture(const Culture& culture) override { engine_->culture = &culture; }
  void SetScreen(float width, float height) override;
  // The window's own command: `screenshot FILE`.
  void AddCommands(ScriptRunner& runner) override;
  bool Stopping() const override { return quitting(); }
  Prefs& prefs() { return *prefs_; }
  // Init ended because another copy of the game has the save open.
  bool heldElsewhere() const { return heldElsewhere_; }
  // The window of such a copy: "Hazine başka bir pencerede açık." and nothing else; with wait, until the
  // player closes it or presses a key or a button.
  void ShowHeldElsewhere(bool wait);

  // For benchmarks and tests.
  DrawListBuilder& builder() { return *builder_; }
  SdlDraw& drawer() { return *draw_; }
  const DrawList& lastList() const { return list_; }
  size_t cacheBytes() const;
  SDL_Window* window() const { return window_; }
  double refreshRate() const { return refreshRate_; }

 private:
  // Opens the save, before the window: a second copy of the game on it must not flash a game at the player.
  void OpenStore();
  void AfterFrame();
  void UpdateScreenSize();
  void HandleKey(const SDL_KeyboardEvent& key);
  void HandleText(const char* text);
  Vec2 ToPixels(float x, float y) const;
  void FollowTextInput();

  DesktopOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  Log storeLog_;
  std::unique_ptr<Prefs> prefs_;
  TestAdService ads_;
  DesktopApp app_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<ArtCache> art_;
  std::unique_ptr<DrawListBuilder> builder_;
  std::unique_ptr<SdlDraw> draw_;
  Audio audio_;
  DrawList list_;
  bool exposed_ = true;
  bool textInput_ = false;
  bool quit_ = false;
  bool sdlStarted_ = false;
  bool heldElsewhere_ = false;
  double refreshRate_ = 60;
};

}  // namespace hz
