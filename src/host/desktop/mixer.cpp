// Sums the sounding channels into the device's buffer.
#include "host/desktop/mixer.hpp"

#include <algorithm>
#include <cmath>

#include "host/common/sound_synth.hpp"

namespace hz {

Mixer::Mixer(int channels, int loopChannels)
    : channels_(static_cast<std::size_t>(std::max(channels, 0))),
      loopChannels_(std::clamp(loopChannels, 0, channels)) {}

// Takes the first free channel past those kept for loops. The channel holds a pointer to the clip,
// so the clip must stay alive and in place until it ends or is halted.
int Mixer::PlayOnce(const SynthClip& clip, float volume) {
  for (int c = loopChannels_; c < static_cast<int>(channels_.size()); ++c) {
    Channel& channel = channels_[static_cast<std::size_t>(c)];
    if (channel.clip) continue;
    channel = {&clip, 0, std::clamp(volume, 0.0f, 1.0f), false};
    return c;
  }
  return -1;
}

// Replaces whatever the channel was playing; an index outside the kept channels does nothing, so a
// loop cannot land where PlayOnce looks.
void Mixer::PlayLoop(int loopChannel, const SynthClip& clip, float volume) {
  if (loopChannel < 0 || loopChannel >= loopChannels_) return;
  channels_[static_cast<std::size_t>(loopChannel)] = {&clip, 0, std::clamp(volume, 0.0f, 1.0f), true};
}

void Mixer::SetVolume(int channel, float volume) {
  if (Valid(channel)) channels_[static_cast<std::size_t>(channel)].volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::Halt(int channel) {
  if (Valid(channel)) channels_[static_cast<std::size_t>(channel)] = {};
}

void Mixer::HaltAll() {
  std::fill(channels_.begin(), channels_.end(), Channel{});
}

bool Mixer::Playing(int channel) const {
  return Valid(channel) && channels_[static_cast<std::size_t>(channel)].clip != nullptr;
}

void Mixer::Mix(std::int16_t* out, std::size_t frames) {
  sum_.assign(frames * 2, 0.0f);
  for (Channel& channel : channels_) {
    if (!channel.clip) continue;
    const std::vector<std::int16_t>& samples = channel.clip->samples;
    const std::size_t length = channel.clip->frames();
    for (std::size_t f = 0; f < frames && channel.clip; ++f) {
      // The end is tested before a frame is read, so a one-shot that ends exactly with the buffer
      // frees its channel at the next Mix. An empty loop is freed too, since going back to frame 0
      // would read past its samples.
      if (channel.frame >= length) {
        if (!channel.loop || length == 0) {
          channel = {};
          break;
        }
        channel.frame = 0;
      }
      sum_[2 * f] += channel.volume * samples[2 * channel.frame];
      sum_[2 * f + 1] += channel.volume * samples[2 * channel.frame + 1];
      ++channel.frame;
    }
  }
  // Clipping waits for the full sum: two channels at 30000 add up to 60000 and come out as 32767,
  // while 30000 and -30000 cancel.
  for (std::size_t i = 0; i < frames * 2; ++i)
    out[i] = muted_ ? 0 : static_cast<std::int16_t>(std::lround(std::clamp(sum_[i], -32768.0f, 32767.0f)));
}

}  // namespace hz
