// The game's sounds, made in code when the game starts: short effects (coin, clicks, the tablet's
// whoosh, chicken, egg, fall, buy, sell, news) and two music loops, as 16-bit stereo samples.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hz {

inline constexpr int kSampleRate = 44100;

struct SynthClip {
  std::string name;
  std::vector<std::int16_t> samples;  // interleaved left, right
  bool loop = false;
  size_t frames() const { return samples.size() / 2; }
};

// The effects, mixed so that none reaches full scale.
std::vector<SynthClip> SynthesizeEffects();
// The office music and the elevator's dance music, whole bars that loop without a seam, about 10 dB
// quieter than the effects.
std::vector<SynthClip> SynthesizeMusic();

// Loudness helpers (also used by the tests): the largest sample and the root mean square over the
// samples that are not silent, both as fractions of full scale.
float PeakLevel(const SynthClip& clip);
float RmsLevel(const SynthClip& clip);

}  // namespace hz
