// The stand-in advertising service: scripts switch readiness and report a video's end themselves; the
// desktop turns on autoPlay, so a video becomes ready a few seconds after start-up and a shown video
// counts down on the engine's ad card until the player skips it or it ends.
#pragma once
#include <string>
#include <vector>

#include "platform/advertising.hpp"

namespace hz {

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
  void Tick(double realDelta) override;
  const std::string& showing() const { return showing_; }
  float remainingSeconds() const { return remaining_; }
  void Skip();
  bool VideoInWindow(float& secondsLeft) const override;
  void SkipVideo() override { Skip(); }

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
