// The elevator offer: a reward of twice the treasury for watching a video.
#pragma once
#include "platform/component.hpp"

namespace hz {

class AdManager : public ComponentOf<AdManager> {
 public:
  static constexpr const char* kTypeName = "AdManager";
  void Bind(Binder& b) override;
};

}  // namespace hz
