// xorshift128: fast, small state, the same sequence on every machine for the same seed.
#include "platform/random.hpp"

namespace hz {

void Random::Seed(std::uint32_t seed) {
  // Spread the seed over the state with the constants of a linear congruential step, so small seeds
  // still give well-mixed states.
  std::uint32_t x = seed;
  for (auto& word : s_) {
    x = 1812433253u * (x ^ (x >> 30)) + 1;
    word = x;
  }
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::Next() {
  std::uint32_t t = s_[0] ^ (s_[0] << 11);
  s_[0] = s_[1];
  s_[1] = s_[2];
  s_[2] = s_[3];
  s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
  return s_[3];
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  return static_cast<int>(min + static_cast<std::int64_t>((Next() * span) >> 32));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable, as the game's draws need.
  return static_cast<float>(Next() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
  float u = Value();
  if (u >= 1.0f) return max;
  return min + (max - min) * u;
}

}  // namespace hz
