// The stand-in advertising service: readiness, shows, the pretend video's countdown and its end.
#include "advertising/test_ad_service.hpp"

#include <algorithm>

namespace hz {

void TestAdService::AddListener(AdListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void TestAdService::RemoveListener(AdListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void TestAdService::Initialize(const std::string& gameId, bool testMode) {
  gameId_ = gameId;
  testMode_ = testMode;
  initialized_ = true;
  sinceInit_ = 0;
}

void TestAdService::SetReady(bool ready) {
  bool was = ready_;
  ready_ = ready;
  if (ready && !was) {
    auto copy = listeners_;
    for (auto* l : copy) {
      l->OnAdReady("video");
      l->OnAdReady("rewardedVideo");
    }
  }
}

void TestAdService::Show(const std::string& placement) {
  if (!IsReady(placement)) {
    auto copy = listeners_;
    for (auto* l : copy) l->OnAdError("no video ready for " + placement);
    return;
  }
  ++shows_;
  showing_ = placement;
  remaining_ = videoSeconds;
  auto copy = listeners_;
  for (auto* l : copy) l->OnAdStarted(placement);
}

void TestAdService::Finish(const std::string& placement, ShowResult result) {
  // The skip and the countdown pass the placement being shown itself, so it is copied before the
  // video stops showing: the listeners must hear which placement ended.
  const std::string ended = placement;
  if (showing_ == ended) showing_.clear();
  auto copy = listeners_;
  for (auto* l : copy) l->OnAdFinished(ended, result);
}

void TestAdService::Skip() {
  if (showing_.empty()) return;
  Finish(showing_, ShowResult::Skipped);
}

bool TestAdService::VideoInWindow(float& secondsLeft) const {
  if (showing_.empty()) return false;
  secondsLeft = remaining_;
  return true;
}

void TestAdService::Tick(double realDelta) {
  if (!autoPlay) return;
  if (initialized_ && !ready_) {
    sinceInit_ += realDelta;
    if (sinceInit_ >= readyAfterSeconds) SetReady(true);
  }
  if (!showing_.empty()) {
    remaining_ -= static_cast<float>(realDelta);
    if (remaining_ <= 0) Finish(showing_, ShowResult::Finished);
  }
}

}  // namespace hz
