// Game time: the frame's scaled and unscaled steps, the fixed physics step, the time scale, and the
// scaled time since the application started (it goes on across scene loads). The store's flushes run
// on real time instead and never read these.
#pragma once
#include <cstdint>

namespace hz {

struct GameTime {
  float deltaTime = 0;           // scaled seconds of this frame
  float unscaledDeltaTime = 0;   // real seconds of this frame
  float fixedDeltaTime = 0.02f;  // scaled seconds of one physics tick
  float timeScale = 1;           // 0 freezes every wait and physics tick
  double time = 0;               // scaled seconds since start, kept in double so hours of play stay exact
  double unscaledTime = 0;
  std::uint64_t frameCount = 0;
  double fixedAccumulator = 0;

  float Time() const { return static_cast<float>(time); }
};

}  // namespace hz
