// The advertising service as the game sees it: placements named by text, a listener with four
// notifications, and a test service that plays a pretend video (desktop) or waits for a script.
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
};

// The engine's test service. Scripts switch readiness and report a video's end themselves; the desktop
// turns on autoPlay, so a video becomes ready a few seconds after start-up and a shown video counts
// down on a full-screen card until the player skips it or it ends.
class TestAdService : public AdService {
 public:
  void AddListener(AdListener* listener) override;
  void RemoveListener(AdListener* listener) override;
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsReady(const std::string& placement) const override { return ready_ && showing_.empty(); }
  void Show(const std::string& placement) override;

  void SetReady(bool ready);
  // The video of a placement ended with this result (from a script, or the desktop card).
  void Finish(const std::string& placement, ShowResult result);

  // Desktop pretend videos, on real time.
  bool autoPlay = false;
  float readyAfterSeconds = 4;
  float videoSeconds = 5;
  void Tick(double realDelta);
  const std::string& showing() const { return showing_; }
  float remainingSeconds() const { return remaining_; }
  void Skip();

  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }
  int shows() const { return shows_; }

 private:
  std::vector<AdListener*> listeners_;
  std::string gameId_;
  bool testMode_ = false;
  bool ready_ = false;
  bool initialized_ = false;
  double sinceInit_ = 0;
  std::string showing_;
  float remaining_ = 0;
  int shows_ = 0;
};

}  // namespace hz
