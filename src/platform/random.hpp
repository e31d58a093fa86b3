// The game's random numbers: a small seeded generator, so a seeded run of hazine-sim replays exactly.
#pragma once
#include <cstdint>

namespace hz {

class Random {
 public:
  explicit Random(std::uint32_t seed = 20261223) { Seed(seed); }
  void Seed(std::uint32_t seed);
  // A whole number from min up to max, max excluded; min when the range is empty.
  int Range(int min, int maxExclusive);
  // A float from min to max, both ends included.
  float Range(float min, float max);
  // A float from 0 to 1, both ends included.
  float Value();

 private:
  std::uint32_t Next();
  std::uint32_t s_[4];
};

}  // namespace hz
