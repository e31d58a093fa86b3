// The frame loop and the engine's services.
#include "platform/engine.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/camera.hpp"
#include "platform/collider2d.hpp"
#include "platform/scene_object.hpp"

namespace hz {

Engine::Engine(Prefs& prefs, AdService& ads, AppServices& app, const Culture& culture)
    : effectsRandom(977), prefs(prefs), ads(ads), app(app), culture(&culture) {}

Engine::~Engine() {
  scene_.reset();
  prefs.Flush();
}

void Engine::SetWindowSize(Vec2 window) {
  viewport_ = Viewport::Fit(window);
  screen = {viewport_.area.w, viewport_.area.h};
  input.SetViewport(viewport_);
}

Viewport Engine::viewport() const {
  if (screen == Vec2{viewport_.area.w, viewport_.area.h}) return viewport_;
  return Viewport::Whole(screen);
}

bool Engine::LoadScene(int index, std::string* error) {
  std::string why;
  if (!builder_) {
    if (error) *error = "no scene builder";
    return false;
  }
  // Nothing of the old scene may run while the new one loads.
  prefs.Flush();
  ui.Reset();
  scene_.reset();
  ++sceneLoads_;
  // A bankrupt game stopped time; a scene that loads runs again at the normal pace.
  time.timeScale = 1;
  time.fixedAccumulator = 0;
  prefs.Seal(false);
  deleteStoreAtFrameEnd_ = false;
  replaceStore_ = false;
  replacement_.clear();
  pendingScene_ = -1;
  scene_ = builder_(*this, index, why);
  if (!scene_) {
    log.Warning("scene " + std::to_string(index) + " could not be loaded: " + why);
    if (error) *error = why;
    return false;
  }
  scene_->scheduler().SetClock(time.time, time.frameCount);
  scene_->AwakeAll();
  scene_->StartPending();
  return true;
}

void Engine::Frame(double unscaledSeconds) {
  // Negative or not-a-number seconds (a clock that went back) count as none.
  double seconds = unscaledSeconds > 0 ? std::min(unscaledSeconds, kLongestFrame) : 0;
  FrameOf(seconds, kMostFixedSteps);
}

void Engine::ExactFrame(double unscaledSeconds) {
  FrameOf(unscaledSeconds, std::numeric_limits<int>::max());
}

void Engine::FrameOf(double unscaledSeconds, int mostFixedSteps) {
  ++time.frameCount;
  time.unscaledDeltaTime = static_cast<float>(unscaledSeconds);
  time.unscaledTime += unscaledSeconds;
  time.deltaTime = static_cast<float>(unscaledSeconds) * time.timeScale;
  time.time += static_cast<double>(time.deltaTime);
  RunFrame(mostFixedSteps);
  sounds_.muted = muted;
  // A stand-in video counts down on real time, after the frame, as a video player beside the game would.
  ads.Tick(unscaledSeconds);
}

// As many physics ticks as scaled time allows, up to mostSteps; time scale 0 runs none.
void Engine::RunFixedSteps(Scene& s, int mostSteps) {
  time.fixedAccumulator += static_cast<double>(time.deltaTime);
  int steps = 0;
  while (time.fixedDeltaTime > 0 && time.fixedAccumulator >= time.fixedDeltaTime - 1e-7) {
    if (steps == mostSteps) {
      // The ticks beyond the cap are dropped: only the part of a step that is not yet due is kept.
      time.fixedAccumulator = std::fmod(time.fixedAccumulator, static_cast<double>(time.fixedDeltaTime));
      break;
    }
    time.fixedAccumulator -= time.fixedDeltaTime;
    s.FixedUpdateAll();
    ++steps;
  }
}

void Engine::RunFrame(int mostFixedSteps) {
  AdCard::TakeInput(input, ads, screen);
  input.BeginFrame();
  if (!scene_) {
    soundBuilder_.Build(nullptr, sceneLoads_, sounds_);
    EndOfFrame();
    return;
  }
  Scene& s = *scene_;
  s.scheduler().SetClock(time.time, time.frameCount);
  ui.ProcessPointer();
  s.StartPending();

  RunFixedSteps(s, mostFixedSteps);

  s.UpdateAll();
  s.scheduler().ResumeDue();
  s.AdvanceAnimations(time.deltaTime);
  s.LateUpdateAll();
  // Before destruction: a player destroyed at the end of this frame is still heard.
  soundBuilder_.Build(&s, sceneLoads_, sounds_);
  s.ProcessDestroys(time.time);
  EndOfFrame();
}

void Engine::EndOfFrame() {
  if (deleteStoreAtFrameEnd_) {
    deleteStoreAtFrameEnd_ = false;
    prefs.DeleteAll();
    prefs.Flush();
    prefs.Seal(true);
  }
  if (replaceStore_) {
    replaceStore_ = false;
    prefs.Seal(false);
    prefs.ReplaceAll(replacement_);
    replacement_.clear();
    prefs.Flush();
  }
  if (flushWhenDue) prefs.FlushIfDue(time.unscaledTime);
  if (pendingScene_ >= 0) {
    int index = pendingScene_;
    pendingScene_ = -1;
    LoadScene(index);
  }
}

Camera* Engine::MainCamera() const {
  return scene_ ? scene_->MainCamera() : nullptr;
}

Collider2D* Engine::OverlapPoint(Vec2 world) const {
  return scene_ ? scene_->OverlapPoint(world) : nullptr;
}

Collider2D* Engine::ColliderUnderPointer() const {
  if (!scene_) return nullptr;
  Vec2 p = input.mousePosition();
  PointerHit& hit = pointerHit_;
  if (hit.frame == time.frameCount && hit.scene == scene_.get() &&
      hit.version == scene_->structureVersion() && hit.point == p)
    return hit.collider;
  Camera* cam = MainCamera();
  Collider2D* found = nullptr;
  if (cam) {
    Vec3 world = cam->ScreenToWorldPoint({p.x, p.y, 0});
    found = OverlapPoint({world.x, world.y});
  }
  hit = {time.frameCount, scene_.get(), scene_->structureVersion(), p, found};
  return found;
}

bool Engine::IsPointerOverWidget(int fingerId) const {
  if (ui.IsOverWidgetSincePress(input.PointerPosition(fingerId))) return true;
  // A sign pressed in the world is part of the interface too.
  Collider2D* under = input.GetMouseButton() ? ColliderUnderPointer() : nullptr;
  return under && under->pressable;
}

}  // namespace hz
