// The window's mixer: channels summed at their volumes, clipped to 16 bits, one-shots that end free their
// channel, loops that wrap, kept loop channels, a full mixer that drops a one-shot, muting that keeps time.
#include "host/desktop/mixer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/common/sound_synth.hpp"

namespace hz {
namespace {

// A clip of `frames` stereo frames whose left samples count up from `first` and right ones count down.
SynthClip Ramp(std::int16_t first, int frames) {
  SynthClip clip{"ramp", {}, false};
  for (int f = 0; f < frames; ++f) {
    clip.samples.push_back(static_cast<std::int16_t>(first + f));
    clip.samples.push_back(static_cast<std::int16_t>(-(first + f)));
  }
  return clip;
}

std::vector<std::int16_t> Mixed(Mixer& mixer, std::size_t frames) {
  std::vector<std::int16_t> out(frames * 2, 7);
  mixer.Mix(out.data(), frames);
  return out;
}

TEST(Mixer, SumsChannelsAtTheirVolumes) {
  SynthClip a = Ramp(100, 4), b = Ramp(1000, 4);
  Mixer mixer(6, 2);
  ASSERT_EQ(mixer.PlayOnce(a, 1.0f), 2);  // the first channel after the two kept for loops
  ASSERT_EQ(mixer.PlayOnce(b, 0.5f), 3);
  EXPECT_EQ(Mixed(mixer, 2), (std::vector<std::int16_t>{600, -600, 602, -602}));  // 101 + 500.5 rounds away
}

TEST(Mixer, OneShotEndsInSilenceAndFreesItsChannel) {
  SynthClip a = Ramp(10, 3);
  Mixer mixer(3, 1);
  int channel = mixer.PlayOnce(a, 1.0f);
  EXPECT_EQ(Mixed(mixer, 5), (std::vector<std::int16_t>{10, -10, 11, -11, 12, -12, 0, 0, 0, 0}));
  EXPECT_FALSE(mixer.Playing(channel));
}

TEST(Mixer, LoopWrapsToItsStartUntilHalted) {
  SynthClip a = Ramp(1, 2);
  Mixer mixer(2, 1);
  mixer.PlayLoop(0, a, 1.0f);
  EXPECT_EQ(Mixed(mixer, 5), (std::vector<std::int16_t>{1, -1, 2, -2, 1, -1, 2, -2, 1, -1}));
  EXPECT_TRUE(mixer.Playing(0));
  mixer.Halt(0);
  EXPECT_EQ(Mixed(mixer, 1), (std::vector<std::int16_t>{0, 0}));
}

TEST(Mixer, LoudChannelsClipAtSixteenBits) {
  SynthClip loud = Ramp(30000, 1);
  Mixer mixer(4, 0);
  mixer.PlayOnce(loud, 1.0f);
  mixer.PlayOnce(loud, 1.0f);
  EXPECT_EQ(Mixed(mixer, 1), (std::vector<std::int16_t>{32767, -32768}));
}

TEST(Mixer, FullMixerDropsAOneShotAndKeepsLoopChannelsForLoops) {
  SynthClip a = Ramp(5, 10);
  Mixer mixer(3, 2);
  EXPECT_EQ(mixer.PlayOnce(a, 1.0f), 2);
  EXPECT_EQ(mixer.PlayOnce(a, 1.0f), -1);
  EXPECT_FALSE(mixer.Playing(0));
  EXPECT_FALSE(mixer.Playing(1));
  mixer.PlayLoop(2, a, 1.0f);  // not a loop channel: nothing changes
  EXPECT_EQ(Mixed(mixer, 1), (std::vector<std::int16_t>{5, -5}));
}

TEST(Mixer, MutedChannelsKeepTheirPlaceAndVolumesApply) {
  SynthClip a = Ramp(100, 4);
  Mixer mixer(1, 1);
  mixer.PlayLoop(0, a, 1.0f);
  mixer.SetMuted(true);
  EXPECT_EQ(Mixed(mixer, 2), (std::vector<std::int16_t>{0, 0, 0, 0}));
  mixer.SetMuted(false);
  mixer.SetVolume(0, 0.5f);
  EXPECT_EQ(Mixed(mixer, 1), (std::vector<std::int16_t>{51, -51}));
}

}  // namespace
}  // namespace hz
