// Synthesis of the game's sounds: oscillators, noise and envelopes on a mono float buffer, then levels
// set so the effects share one peak and the music sits under them.
#include "host/common/sound_synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hz {
namespace {

constexpr double kTau = 6.283185307179586;
constexpr float kEffectPeak = 0.5f;           // -6 dB: two effects at once still do not clip
constexpr float kMusicUnderEffects = 0.316f;  // -10 dB in loudness

using Buffer = std::vector<float>;

size_t Frames(double seconds) {
  return static_cast<size_t>(seconds * kSampleRate + 0.5);
}

// A small deterministic noise source, so every start makes the same sounds.
class Noise {
 public:
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  std::uint32_t state_ = 0x9E3779B9u;
};

// A sine whose pitch glides exponentially from f0 to f1 over the length, with an exponential decay.
void AddGlide(Buffer& b, double start, double length, double f0, double f1, float amp, double decay) {
  size_t s = Frames(start), n = Frames(length);
  if (b.size() < s + n) b.resize(s + n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double f = f0 * std::pow(f1 / f0, t / length);
    phase += kTau * f / kSampleRate;
    // A few milliseconds of fade at both ends keep the cut from clicking.
    double edge = std::min(1.0, std::min(t, length - t) / 0.004);
    b[s + i] += static_cast<float>(amp * edge * std::exp(-t * decay) * std::sin(phase));
  }
}

void AddTone(Buffer& b, double start, double length, double f, float amp, double decay) {
  AddGlide(b, start, length, f, f, amp, decay);
}

// A note with a few harmonics (a soft bell or organ colour), attack and release in seconds.
void AddNote(Buffer& b, double start, double length, double f, float amp, double attack, double release,
             std::initializer_list<float> harmonics, double decay = 0) {
  size_t s = Frames(start), n = Frames(length + release);
  if (b.size() < s + n) b.resize(s + n);
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double env = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    if (t > length) env *= std::max(0.0, 1 - (t - length) / release);
    env *= std::exp(-t * decay);
    double v = 0;
    int k = 1;
    for (float h : harmonics) v += h * std::sin(kTau * f * k++ * t);
    b[s + i] += static_cast<float>(amp * env * v);
  }
}

// Noise through a low-pass filter whose cutoff glides from c0 to c1, under a rise-and-fall envelope.
void AddWhoosh(Buffer& b, double start, double length, double c0, double c1, float amp, Noise& noise) {
  size_t s = Frames(start), n = Frames(length);
  if (b.size() < s + n) b.resize(s + n);
  float low = 0, low2 = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / n;
    double cutoff = c0 * std::pow(c1 / c0, t);
    float k = static_cast<float>(1 - std::exp(-kTau * cutoff / kSampleRate));
    low += k * (noise.Next() - low);
    low2 += k * (low - low2);
    float env = static_cast<float>(std::sin(3.14159265 * t));
    b[s + i] += amp * env * env * low2 * 3;
  }
}

void AddNoiseBurst(Buffer& b, double start, double length, float amp, double decay, double cutoff,
                   Noise& noise) {
  size_t s = Frames(start), n = Frames(length);
  if (b.size() < s + n) b.resize(s + n);
  float k = static_cast<float>(1 - std::exp(-kTau * cutoff / kSampleRate));
  float low = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    low += k * (noise.Next() - low);
    double edge = std::min(1.0, (length - t) / 0.003);
    b[s + i] += static_cast<float>(amp * edge * std::exp(-t * decay)) * low;
  }
}

// High-passed noise ticks (hi-hats).
void AddHat(Buffer& b, double start, float amp, Noise& noise) {
  size_t s = Frames(start), n = Frames(0.05);
  if (b.size() < s + n) b.resize(s + n);
  float prev = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    float x = noise.Next();
    b[s + i] += static_cast<float>(amp * std::exp(-t * 90)) * (x - prev);
    prev = x;
  }
}

double Midi(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

float Peak(const Buffer& b) {
  float p = 0;
  for (float v : b) p = std::max(p, std::fabs(v));
  return p;
}

SynthClip ToClip(std::string name, const Buffer& mono, float gain, bool loop) {
  SynthClip clip{std::move(name), {}, loop};
  clip.samples.resize(mono.size() * 2);
  for (size_t i = 0; i < mono.size(); ++i) {
    float v = std::clamp(mono[i] * gain, -1.0f, 1.0f);
    auto s = static_cast<std::int16_t>(std::lround(v * 32767));
    clip.samples[2 * i] = clip.samples[2 * i + 1] = s;
  }
  return clip;
}

// A loop's tail (release of its last notes) wraps onto its start, so the loop has no seam.
void WrapTail(Buffer& b, size_t loopFrames) {
  for (size_t i = loopFrames; i < b.size(); ++i) b[i % loopFrames] += b[i];
  b.resize(loopFrames);
}

float MonoRms(const Buffer& b) {
  double sum = 0;
  size_t n = 0;
  for (float v : b)
    if (std::fabs(v) > 1e-4f) {
      sum += static_cast<double>(v) * v;
      ++n;
    }
  return n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0;
}

Buffer OfficeMusic() {
  // Four bars at 84 beats a minute: a soft pad over Cmaj7 - Am7 - Fmaj7 - G6 and a light melody.
  const double beat = 60.0 / 84, bar = 4 * beat;
  const size_t loop = Frames(4 * bar);
  Buffer b(loop);
  const int chords[4][4] = {{48, 55, 59, 64}, {45, 52, 55, 60}, {41, 48, 52, 57}, {43, 50, 55, 59}};
  for (int c = 0; c < 4; ++c)
    for (int note : chords[c])
      AddNote(b, c * bar, bar * 0.9, Midi(note), 0.08f, 0.6, 0.8, {1.0f, 0.25f, 0.08f});
  const int melody[] = {76, 74, 72, 74, 72, 71, 69, -1, 72, 74, 76, 77, 79, 77, 74, -1};
  for (int i = 0; i < 16; ++i)
    if (melody[i] > 0)
      AddNote(b, i * beat, beat * 0.7, Midi(melody[i]), 0.09f, 0.03, 0.25, {1.0f, 0.12f}, 1.2);
  WrapTail(b, loop);
  return b;
}

Buffer DanceMusic(Noise& noise) {
  // Four bars at 124 beats a minute: a kick on every beat, hats between, an octave bass and a stab.
  const double beat = 60.0 / 124, bar = 4 * beat;
  const size_t loop = Frames(4 * bar);
  Buffer b(loop);
  const int roots[4] = {45, 45, 41, 43};  // A, A, F, G
  for (int barIndex = 0; barIndex < 4; ++barIndex) {
    for (int k = 0; k < 4; ++k) {
      double t = barIndex * bar + k * beat;
      AddGlide(b, t, 0.22, 140, 45, 0.5f, 14);
      AddHat(b, t + beat / 2, 0.25f, noise);
      for (int e = 0; e < 2; ++e) {
        int note = roots[barIndex] - 12 + (e ? 12 : 0);
        AddNote(b, t + e * beat / 2, beat * 0.35, Midi(note), 0.16f, 0.005, 0.05, {1.0f, 0.5f, 0.33f, 0.25f},
                6);
      }
    }
    for (int note : {roots[barIndex] + 12, roots[barIndex] + 19, roots[barIndex] + 24})
      AddNote(b, barIndex * bar + beat * 1.5, beat * 0.25, Midi(note), 0.06f, 0.004, 0.08, {1.0f, 0.4f, 0.2f},
              5);
  }
  WrapTail(b, loop);
  return b;
}

std::vector<std::pair<std::string, Buffer>> EffectBuffers() {
  Noise noise;
  std::vector<std::pair<std::string, Buffer>> out;
  auto add = [&](const char* name, Buffer b) { out.emplace_back(name, std::move(b)); };
  {
    Buffer b;  // two bright partials, the second a moment later: a coin
    AddTone(b, 0, 0.12, 1600, 0.6f, 30);
    AddTone(b, 0.025, 0.095, 2100, 0.5f, 34);
    add("coin", std::move(b));
  }
  {
    Buffer b;
    AddNoiseBurst(b, 0, 0.005, 0.8f, 600, 6000, noise);
    AddTone(b, 0, 0.005, 3000, 0.3f, 500);
    add("click", std::move(b));
  }
  {
    Buffer b;
    AddWhoosh(b, 0, 0.25, 300, 3500, 0.8f, noise);
    add("tabletOn", std::move(b));
  }
  {
    Buffer b;
    AddWhoosh(b, 0, 0.25, 3500, 300, 0.8f, noise);
    add("tabletOff", std::move(b));
  }
  {
    Buffer b;
    AddNote(b, 0, 0.05, 880, 0.5f, 0.003, 0.02, {1.0f, 0.2f});
    AddNote(b, 0.07, 0.06, 1320, 0.5f, 0.003, 0.03, {1.0f, 0.2f});
    add("home", std::move(b));
  }
  {
    Buffer b;  // an arpeggio that goes up
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
      AddNote(b, i * 0.07, 0.07, Midi(notes[i]), 0.4f, 0.004, 0.08, {1.0f, 0.0f, 0.11f});
    add("buy", std::move(b));
  }
  {
    Buffer b;  // a short low buzz
    AddNote(b, 0, 0.16, 110, 0.45f, 0.005, 0.04, {1.0f, 0.5f, 0.33f, 0.25f, 0.2f}, 4);
    add("sell", std::move(b));
  }
  {
    Buffer b;  // a three-note jingle
    const int notes[] = {79, 84, 88};
    for (int i = 0; i < 3; ++i)
      AddNote(b, i * 0.12, 0.11, Midi(notes[i]), 0.4f, 0.003, 0.25, {1.0f, 0.3f, 0.1f}, 3);
    add("news", std::move(b));
  }
  {
    Buffer b;  // two clucks: a quick drop in pitch with a little noise
    for (int i = 0; i < 2; ++i) {
      AddGlide(b, i * 0.14, 0.09, 950, 420, 0.5f, 18);
      AddNoiseBurst(b, i * 0.14, 0.06, 0.2f, 40, 2500, noise);
    }
    add("chicken", std::move(b));
  }
  {
    Buffer b;
    AddGlide(b, 0, 0.09, 600, 150, 0.7f, 28);
    add("egg", std::move(b));
  }
  {
    Buffer b;  // a low thud
    AddGlide(b, 0, 0.3, 90, 38, 0.8f, 11);
    AddNoiseBurst(b, 0, 0.08, 0.35f, 45, 500, noise);
    add("fall", std::move(b));
  }
  {
    Buffer b;  // the lift's two-tone chime for a change of floor
    AddNote(b, 0, 0.15, Midi(76), 0.4f, 0.003, 0.35, {1.0f, 0.25f, 0.05f}, 3);
    AddNote(b, 0.18, 0.15, Midi(72), 0.4f, 0.003, 0.4, {1.0f, 0.25f, 0.05f}, 3);
    add("floor", std::move(b));
  }
  {
    Buffer b;  // a purchase: the till's bell over a falling pair of coins
    AddNote(b, 0, 0.35, Midi(88), 0.4f, 0.002, 0.3, {1.0f, 0.35f, 0.12f}, 4);
    AddNote(b, 0.05, 0.3, Midi(95), 0.3f, 0.002, 0.25, {1.0f, 0.3f}, 4);
    AddTone(b, 0.12, 0.1, 1700, 0.35f, 32);
    AddTone(b, 0.18, 0.09, 2150, 0.3f, 36);
    add("purchase", std::move(b));
  }
  return out;
}

// The loudness the music is set against: the average of the effects after their peak was set.
float EffectsLoudness(const std::vector<std::pair<std::string, Buffer>>& effects) {
  double sum = 0;
  for (const auto& [name, b] : effects) sum += MonoRms(b) * (kEffectPeak / Peak(b));
  return static_cast<float>(sum / static_cast<double>(effects.size()));
}

}  // namespace

std::vector<SynthClip> SynthesizeEffects() {
  std::vector<SynthClip> clips;
  for (auto& [name, b] : EffectBuffers()) clips.push_back(ToClip(name, b, kEffectPeak / Peak(b), false));
  return clips;
}

std::vector<SynthClip> SynthesizeMusic() {
  float target = EffectsLoudness(EffectBuffers()) * kMusicUnderEffects;
  Noise noise;
  std::vector<SynthClip> clips;
  for (auto& [name, b] : std::vector<std::pair<std::string, Buffer>>{{"officeMusic", OfficeMusic()},
                                                                     {"danceMusic", DanceMusic(noise)}}) {
    float gain = std::min(target / MonoRms(b), kEffectPeak / Peak(b));
    clips.push_back(ToClip(name, b, gain, true));
  }
  return clips;
}

float PeakLevel(const SynthClip& clip) {
  int peak = 0;
  for (auto s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return static_cast<float>(peak) / 32767;
}

float RmsLevel(const SynthClip& clip) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = 0; i < clip.samples.size(); i += 2) {
    float v = static_cast<float>(clip.samples[i]) / 32767;
    if (std::fabs(v) > 1e-4f) {
      sum += static_cast<double>(v) * v;
      ++n;
    }
  }
  return n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0;
}

}  // namespace hz
