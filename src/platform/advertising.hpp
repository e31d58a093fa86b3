// The advertising service as the game sees it: placements named by text, a listener with four
// notifications. A service that plays its video inside the game's own window (a stand-in for the
// network's player) says so, and the engine covers the game with the ad card while it plays.
#pragma once
#include <string>
#include <vector>

namespace hz {

enum class ShowResult { Failed, Skipped, Finished };

class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void OnAdReady(const std::string& placement) {}
  virtual void OnAdError(const std::string& message) {}
  virtual void OnAdStarted(const std::string& placement) {}
  virtual void OnAdFinished(const std::string& placement, ShowResult result) {}
};

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void AddListener(AdListener* listener) = 0;
  virtual void RemoveListener(AdListener* listener) = 0;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsReady(const std::string& placement) const = 0;
  virtual void Show(const std::string& placement) = 0;

  // A video playing inside the game's window: true, with the seconds it has left, while one plays. A
  // real network plays its own player over the game and never has one.
  virtual bool VideoInWindow(float& secondsLeft) const { return false; }
  // The player skips the video in the window (the card's skip button).
  virtual void SkipVideo() {}
  // Real seconds that passed in the frame, for a service that keeps its own time; the engine calls it
  // at the end of every frame.
  virtual void Tick(double realSeconds) {}
};

}  // namespace hz
