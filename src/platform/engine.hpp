// The engine: time, input, random numbers, the log, the store, the culture, the services of the app,
// the current scene and the frame loop in its fixed order. Hosts (desktop window, hazine-sim, tests)
// own one engine and call Frame once per frame.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ad_card.hpp"
#include "platform/advertising.hpp"
#include "platform/culture.hpp"
#include "platform/game_time.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/random.hpp"
#include "platform/scene.hpp"
#include "platform/scene_cache.hpp"
#include "platform/sound_list.hpp"
#include "platform/ui_system.hpp"
#include "platform/viewport.hpp"

namespace hz {

class Camera;
class Collider2D;

// What the app offers beyond the scene: quitting and opening links. The desktop opens links with the
// system's browser (without a shell); the headless runner only records them.
class AppServices {
 public:
  virtual ~AppServices() = default;
  virtual void Quit() { quitRequested = true; }
  virtual void OpenURL(const std::string& url) { openedUrls.push_back(url); }
  // A save code the player exported: the host keeps a copy where the player can find it (the desktop
  // a file in the data folder and the clipboard, the browser a download and the clipboard) and says
  // where, in a sentence for the player; the headless runner only records it.
  virtual std::string KeepSaveCode(const std::string& code) {
    keptSaveCodes.push_back(code);
    return "";
  }
  // The newest save code the host kept and can read back (the desktop's newest backup file), with the
  // place it came from for the player; false when there is none.
  virtual bool NewestSaveCode(std::string& code, std::string& where) { return false; }
  // A line for the settings on how safely the host keeps the save (the page: whether the browser
  // promised to keep it, else a reminder to export the code); empty where there is nothing to say.
  virtual std::string SaveKeepingNote() { return ""; }
  bool quitRequested = false;
  // False where the game cannot end itself (a browser page cannot close its tab): no quit is offered.
  bool canQuit = true;
  // The system asks for less motion (the browser's prefers-reduced-motion): the game starts so until the
  // player chooses in the settings.
  bool prefersReducedMotion = false;
  std::vector<std::string> openedUrls;
  std::vector<std::string> keptSaveCodes;
};

class Engine {
 public:
  using SceneBuilder = std::function<std::unique_ptr<Scene>(Engine&, int index, std::string& error)>;

  Engine(Prefs& prefs, AdService& ads, AppServices& app, const Culture& culture);
  ~Engine();

  GameTime time;
  Input input;
  Random random;         // the game's draws: seeded runs replay exactly
  Random effectsRandom;  // particles and other looks, so effects never change the game's draws
  Log log;
  Prefs& prefs;
  AdService& ads;
  AppServices& app;
  const Culture* culture;
  // The size the game is laid out, drawn and pressed in: the UI, the camera and the draw list all use it.
  Vec2 screen{1920, 1080};
  // A host reports its window's size here: the game takes the window's part of a supported shape
  // (screen becomes that part's size), the draw list puts bars beside it and input is taken there.
  void SetWindowSize(Vec2 window);
  // Where screen lies in the window; the whole window when screen was set directly (tests, tools).
  Viewport viewport() const;
  bool muted = false;  // the player silenced every sound; the host plays nothing while it is set
  // The player asked for less motion: the looping decorative motion stands still (animation tracks
  // marked decorative hold their first key, quick taps show one burst of banknotes), the rules do not.
  bool reducedMotion = false;
  UiSystem ui{*this};
  // The sounds of the last frame, for the host to execute (see sound_list.hpp).
  const SoundList& sounds() const { return sounds_; }
  AdCard adCard;  // covers the game while the ad service plays a video in the window; the game sets its look
  // The scene files this engine has read, kept parsed; a host may give it a reader of its system.
  SceneCache sceneCache;

  void SetSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }
  // Ends the current scene and loads scene index now: every load hook, then every start hook.
  bool LoadScene(int index, std::string* error = nullptr);
  // Loads the scene at the end of this frame (a button's request).
  void RequestLoadScene(int index) { pendingScene_ = index; }
  Scene* scene() const { return scene_.get(); }

  // How a frame that a host measured is paid back, the same for the window and the page: a frame longer
  // than kLongestFrame (a dragged window, a suspended laptop, a hidden tab) counts as kLongestFrame, so
  // the game never leaps ahead; and at most kMostFixedSteps physics ticks run in one frame, the steps
  // beyond them dropped rather than owed to the next frames. At the 50 Hz physics step the clamp allows
  // 12 ticks, so the cap bites only when the step or the time scale is changed.
  static constexpr double kLongestFrame = 0.25;
  static constexpr int kMostFixedSteps = 16;

  // One frame of the real seconds a host measured since the last, under the policy above.
  void Frame(double unscaledSeconds);
  // One frame of exactly these seconds with every physics tick that is due: a script's frames (`fps N`,
  // `wait`), which must play the same whatever their length.
  void ExactFrame(double unscaledSeconds);

  Camera* MainCamera() const;
  Collider2D* OverlapPoint(Vec2 world) const;
  // The collider under the pointer's screen position, through the main camera.
  Collider2D* ColliderUnderPointer() const;
  bool IsPointerOverWidget(int fingerId) const;

  // Deletes the whole store at the end of this frame, after everything the frame wrote, and seals it
  // until the next scene load (a bankrupt game saves nothing more).
  void DeleteSavedStateAtEndOfFrame() { deleteStoreAtFrameEnd_ = true; }
  // Whether the end of a frame writes the store's changes once a second is due. A window turns it off
  // and writes after it has shown the frame, so waiting for the disk never delays a picture.
  bool flushWhenDue = true;
  // Puts a whole other save in place of the store at the end of this frame, after a bankruptcy's
  // delete of the same frame (the player asked for that save, so it is not sealed), and then loads
  // scene index from it.
  void ReplaceSavedStateAtEndOfFrame(std::vector<std::pair<std::string, PrefValue>> entries, int index) {
    replacement_ = std::move(entries);
    replaceStore_ = true;
    pendingScene_ = index;
  }
  // Real seconds since the engine started, for the store's flush schedule.
  double realTime() const { return time.unscaledTime; }

 private:
  Viewport viewport_;
  void FrameOf(double unscaledSeconds, int mostFixedSteps);
  void RunFrame(int mostFixedSteps);
  void RunFixedSteps(Scene& scene, int mostSteps);
  void EndOfFrame();
  // The collider under the pointer, sampled once a frame: the treasury, every egg and the ad sign all
  // ask the same question in the same frame, between physics ticks, and get the same answer.
  struct PointerHit {
    std::uint64_t frame = ~0ull;
    const Scene* scene = nullptr;
    std::uint64_t version = 0;
    Vec2 point;
    Collider2D* collider = nullptr;
  };
  mutable PointerHit pointerHit_;
  SoundListBuilder soundBuilder_;
  SoundList sounds_;
  std::uint64_t sceneLoads_ = 0;
  SceneBuilder builder_;
  std::unique_ptr<Scene> scene_;
  int pendingScene_ = -1;
  bool deleteStoreAtFrameEnd_ = false;
  bool replaceStore_ = false;
  std::vector<std::pair<std::string, PrefValue>> replacement_;
};

}  // namespace hz
