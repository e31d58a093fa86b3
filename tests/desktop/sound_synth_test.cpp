// The synthesized sounds: every clip the scenes name exists, nothing clips, the music sits about 10 dB
// under the effects and loops without a click.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "host/common/sound_synth.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"

namespace hz {
namespace {

class SoundSynthTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    effects = SynthesizeEffects();
    music = SynthesizeMusic();
  }
  static inline std::vector<SynthClip> effects, music;
};

TEST_F(SoundSynthTest, EveryClipOfTheGameIsMadeAsShortStereo) {
  std::set<std::string> names;
  for (const auto& c : effects) {
    names.insert(c.name);
    EXPECT_FALSE(c.loop) << c.name;
    EXPECT_EQ(c.samples.size() % 2, 0u);
    EXPECT_GT(c.frames(), kSampleRate / 500u) << c.name;  // at least 2 ms
    EXPECT_LT(c.frames(), kSampleRate * 1u) << c.name;    // effects are short
  }
  for (const auto& c : music) {
    names.insert(c.name);
    EXPECT_TRUE(c.loop);
    EXPECT_GT(c.frames(), kSampleRate * 4u) << c.name;
  }
  // Every clip a sound player of the two scenes names, read from the scene data as the game loads it.
  std::set<std::string> named;
  for (int index : {0, 1}) {
    SimHost host;
    ASSERT_TRUE(host.engine().LoadScene(index)) << index;
    for (SceneObject* o : host.engine().scene()->objects())
      for (const auto& component : o->components())
        if (auto* player = dynamic_cast<SoundPlayer*>(component.get())) {
          EXPECT_FALSE(player->clip.empty()) << o->name << " plays no clip";
          named.insert(player->clip);
        }
  }
  EXPECT_GE(named.size(), 10u) << "the scenes name the game's sounds";
  for (const std::string& wanted : named) EXPECT_TRUE(names.count(wanted)) << wanted << " is not made";
}

TEST_F(SoundSynthTest, NoClipReachesFullScaleAndTheMusicSitsUnderTheEffects) {
  double effectLoudness = 0;
  for (const auto& c : effects) {
    EXPECT_LE(PeakLevel(c), 0.51f) << c.name;
    EXPECT_GE(PeakLevel(c), 0.49f) << c.name;  // one peak level for every effect
    effectLoudness += RmsLevel(c);
  }
  effectLoudness /= static_cast<double>(effects.size());
  for (const auto& c : music) {
    EXPECT_LE(PeakLevel(c), 0.51f) << c.name;
    double under = 20 * std::log10(effectLoudness / RmsLevel(c));
    EXPECT_GT(under, 8.5) << c.name;
    EXPECT_LT(under, 13) << c.name;
  }
}

TEST_F(SoundSynthTest, LoopsJoinWithoutAJumpAndTheEffectsEndInSilence) {
  for (const auto& c : music) {
    int first = c.samples.front(), last = c.samples[c.samples.size() - 2];
    EXPECT_LT(std::abs(first - last), 2000) << c.name;  // about 3% of full scale from one sample to the next
  }
  for (const auto& c : effects) {
    int tail = std::abs(static_cast<int>(c.samples[c.samples.size() - 2]));
    EXPECT_LT(tail, 1200) << c.name;
  }
}

}  // namespace
}  // namespace hz
