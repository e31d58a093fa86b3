// The sound list: one-shots start once per frame that played them, loops start, change volume and stop
// with their player, a player destroyed in the frame it played is still heard and never looked at
// again, and another scene stops every sound of the old one.
#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"

namespace hz::testing {
namespace {

const char* kScene = R"({
"templates": [{"name": "Coin", "components": [{"type": "SoundPlayer", "clip": "coin"}]}],
"objects": [
  {"name": "Click", "components": [{"type": "SoundPlayer", "clip": "click"}]},
  {"name": "Music", "components": [{"type": "SoundPlayer", "clip": "officeMusic", "loop": true}]},
  {"name": "Egg", "components": [{"type": "SoundPlayer", "clip": "egg"}, {"type": "SoundPlayer", "clip": "cluck", "loop": true}]}
]})";

SoundCommand Start(std::uint32_t voice, const char* clip, float volume, bool loop) {
  return {SoundOp::Start, voice, clip, volume, loop};
}
SoundCommand Volume(std::uint32_t voice, float volume) {
  return {SoundOp::Volume, voice, {}, volume, false};
}
SoundCommand Stop(std::uint32_t voice) {
  return {SoundOp::Stop, voice, {}, 1, false};
}

class SoundListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(f.Load(kScene, &error)) << error;
  }
  SoundPlayer* Player(const char* object, int index = 0) {
    int seen = 0;
    for (const auto& c : f.Find(object)->components())
      if (auto* p = dynamic_cast<SoundPlayer*>(c.get()); p && seen++ == index) return p;
    return nullptr;
  }
  std::vector<SoundCommand> Frame() {
    f.Frames(1);
    return f.engine.sounds().commands;
  }
  EngineFixture f;
};

TEST_F(SoundListTest, AOneShotStartsOnceForTheFrameThatPlayedItWhileShown) {
  SoundPlayer* click = Player("Click");
  click->SetVolume(0.5f);
  click->Play();
  click->Play();
  EXPECT_EQ(Frame(), (std::vector<SoundCommand>{Start(1, "click", 0.5f, false)}));
  EXPECT_TRUE(Frame().empty());
  // Played while hidden: heard as played, never sounded, not sounded later either.
  f.Find("Click")->SetActive(false);
  click->Play();
  EXPECT_TRUE(Frame().empty());
  f.Find("Click")->SetActive(true);
  EXPECT_TRUE(Frame().empty());
  click->Play();
  EXPECT_EQ(Frame(), (std::vector<SoundCommand>{Start(2, "click", 0.5f, false)}));
}

TEST_F(SoundListTest, ALoopSoundsWhilePlayingAndShownAndTellsEachVolumeChange) {
  SoundPlayer* music = Player("Music");
  music->SetVolume(0);
  music->Play();
  EXPECT_EQ(Frame(), (std::vector<SoundCommand>{Start(1, "officeMusic", 0, true)}));
  EXPECT_TRUE(Frame().empty());
  music->SetVolume(0.25f);
  EXPECT_EQ(Frame(), (std::vector<SoundCommand>{Volume(1, 0.25f)}));
  // Hidden, the voice stops; shown again, it starts as a new voice at the volume of now.
  f.Find("Music")->SetActive(false);
  EXPECT_EQ(Frame(), (std::vector<SoundCommand>{Stop(1)}));
  music->SetVolume(0.5f);
  f.Find("Music")->SetActive(true);
  EXPECT_EQ(Frame(), (std::vector<SoundCommand>{Start(2, "officeMusic", 0.5f, true)}));
  music->Stop();
  EXPECT_EQ(Frame(), (std::vector<SoundCommand>{Stop(2)}));
  EXPECT_TRUE(Frame().empty());
}

// The object goes at the end of the frame in which it played, and a template's copy comes in the same
// frame, so the scene has as many objects as before: the list carries the clip by value, and the next
// frames notice the player's absence by its voice, without touching the freed player (the sanitizer
// build runs this too).
TEST_F(SoundListTest, APlayerDestroyedInTheFrameItPlayedIsHeardAndNeverReachedAgain) {
  Player("Egg", 1)->Play();
  EXPECT_EQ(Frame(), (std::vector<SoundCommand>{Start(1, "cluck", 1, true)}));
  Scene& scene = *f.engine.scene();
  const size_t objects = scene.ObjectCount();
  Player("Egg", 0)->Play();
  Player("Egg", 1)->SetVolume(0.5f);
  scene.Destroy(f.Find("Egg"));
  scene.Instantiate(*scene.FindPrefab("Coin"), {}, 0);
  EXPECT_EQ(Frame(), (std::vector<SoundCommand>{Start(2, "egg", 1, false), Volume(1, 0.5f)}));
  EXPECT_EQ(scene.ObjectCount(), objects);
  EXPECT_EQ(Frame(), (std::vector<SoundCommand>{Stop(1)}));
  // The copy plays on a voice of its own; its template never played.
  SoundPlayer* coin = nullptr;
  for (auto* o : scene.objects())
    if (o->name == "Coin") coin = o->GetComponent<SoundPlayer>();
  ASSERT_NE(coin, nullptr);
  coin->Play();
  EXPECT_EQ(Frame(), (std::vector<SoundCommand>{Start(3, "coin", 1, false)}));
}

TEST_F(SoundListTest, AnotherSceneStopsEverySoundOfTheOldOne) {
  Player("Music")->Play();
  Frame();
  ASSERT_TRUE(f.Load(kScene));
  SoundCommand stopAll{SoundOp::StopAll, 0, {}, 1, false};
  EXPECT_EQ(Frame(), (std::vector<SoundCommand>{stopAll}));
  EXPECT_TRUE(Frame().empty());
}

}  // namespace
}  // namespace hz::testing
