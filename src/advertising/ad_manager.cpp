// The elevator offer: a reward of twice the treasury for watching a video.
#include "advertising/ad_manager.hpp"

namespace hz {

void AdManager::Bind(Binder& b) {}

}  // namespace hz
