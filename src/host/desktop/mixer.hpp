// The window's own mixer, fed to SDL's audio device: clips of interleaved 16-bit stereo at the device's
// rate, one-shots on any free channel, looping clips on channels kept for them, each at its volume, all
// silenced together when muted. Plain C++ without SDL: the device's callback calls Mix, the game thread
// the rest, under the device's lock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hz {

struct SynthClip;

class Mixer {
 public:
  // Channels 0 to loopChannels - 1 are kept for loops; the rest take one-shots.
  Mixer(int channels, int loopChannels);

  // The channel a one-shot sounds on, or -1 when every one-shot channel is busy (the sound is dropped).
  int PlayOnce(const SynthClip& clip, float volume);
  // Loops the clip on a kept channel from its start.
  void PlayLoop(int loopChannel, const SynthClip& clip, float volume);
  void SetVolume(int channel, float volume);
  void Halt(int channel);
  void HaltAll();
  // Muted channels go on playing unheard, so a loop unmuted later is where it would have been.
  void SetMuted(bool muted) { muted_ = muted; }
  bool Playing(int channel) const;

  // Writes `frames` stereo frames of every sounding channel summed, clipped to 16 bits; a one-shot that
  // reaches its end frees its channel.
  void Mix(std::int16_t* out, std::size_t frames);

 private:
  struct Channel {
    const SynthClip* clip = nullptr;
    std::size_t frame = 0;
    float volume = 1;
    bool loop = false;
  };
  bool Valid(int channel) const { return channel >= 0 && channel < static_cast<int>(channels_.size()); }

  std::vector<Channel> channels_;
  int loopChannels_;
  bool muted_ = false;
  std::vector<float> sum_;
};

}  // namespace hz
