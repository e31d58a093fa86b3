// Less motion in the office, measured over frames with it off and on from the same seed: the walkers
// walk the very same way but no longer bob or rock, the first hint stays where it points, and a quick
// run of taps shows the banknotes of its first tap only, while the game itself plays exactly the same.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/borsa_manager.hpp"
#include "host/script/script_runner.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/animator.hpp"
#include "platform/particle_system.hpp"
#include "platform/scene.hpp"
#include "platform/scene_object.hpp"
#include "treasury/prefs_keys.hpp"
#include "treasury/tap.hpp"

namespace hz {
namespace {

// What one walker did on each frame.
struct Walk {
  std::vector<float> x;    // where it stood
  std::vector<float> bob;  // its body's lift (the minister) or tilt (the chicken) while walking
  int walkingFrames = 0;
  int strideChanges = 0;  // its two walking pictures taking turns
};

struct Office {
  Walk minister, chicken;
};

// Ten seconds of the office from seed 7, with less motion saved as the player would have chosen it.
Office Watch(bool reduced) {
  SimHost host;
  host.prefs().SetInt(keys::kHareketiAzalt, reduced ? 1 : 0);
  host.engine().random.Seed(7);
  EXPECT_TRUE(host.engine().LoadScene(1));
  EXPECT_EQ(host.engine().reducedMotion, reduced);
  Scene& scene = *host.engine().scene();
  struct Watched {
    SceneObject* walker;
    SceneObject* body;
    SceneObject* stride;
    bool tilts;
    Walk* walk;
  };
  Office office;
  const Watched watched[] = {
      {scene.FindByPath("Ofis/UstKat/Bakan"), scene.FindByPath("Ofis/UstKat/Bakan/Govde"),
       scene.FindByPath("Ofis/UstKat/Bakan/Govde/Kare1"), false, &office.minister},
      {scene.FindByPath("Ofis/AltKat/Tavuk"), scene.FindByPath("Ofis/AltKat/Tavuk/Govde"),
       scene.FindByPath("Ofis/AltKat/Tavuk/Govde/Kare1"), true, &office.chicken},
  };
  for (const Watched& w : watched) {
    EXPECT_TRUE(w.walker && w.body && w.stride);
    if (!(w.walker && w.body && w.stride)) return office;
  }
  std::vector<bool> lastStride(2, false);
  for (int frame = 0; frame < 600; ++frame) {
    host.RunFrame(1.0 / 60);
    for (size_t i = 0; i < 2; ++i) {
      const Watched& w = watched[i];
      w.walk->x.push_back(w.walker->WorldPosition().x);
      if (w.walker->GetComponent<Animator>()->state() != "Yuru") continue;
      ++w.walk->walkingFrames;
      w.walk->bob.push_back(w.tilts ? w.body->rotationZ : w.body->localPosition.y);
      const bool stride = w.stride->activeSelf();
      if (stride != lastStride[i]) ++w.walk->strideChanges;
      lastStride[i] = stride;
    }
  }
  return office;
}

float Largest(const std::vector<float>& values) {
  float most = 0;
  for (float v : values) most = std::max(most, std::fabs(v));
  return most;
}

TEST(ReducedMotion, WalkersWalkTheSameWayWithoutBobbing) {
  const Office moving = Watch(false);
  const Office still = Watch(true);
  // Both walkers walked for a good part of the ten seconds.
  for (const Office* o : {&moving, &still}) {
    EXPECT_GT(o->minister.walkingFrames, 60);
    EXPECT_GT(o->chicken.walkingFrames, 60);
  }
  EXPECT_GT(Largest(moving.minister.bob), 0.04f);  // the minister's lift, in world units
  EXPECT_GT(Largest(moving.chicken.bob), 3.0f);    // the chicken's rocking, in degrees
  EXPECT_EQ(Largest(still.minister.bob), 0.0f);
  EXPECT_EQ(Largest(still.chicken.bob), 0.0f);
  // Walking is not decoration: the same steps to the same places, and the legs still take turns.
  EXPECT_EQ(still.minister.x, moving.minister.x);
  EXPECT_EQ(still.chicken.x, moving.chicken.x);
  EXPECT_EQ(still.minister.walkingFrames, moving.minister.walkingFrames);
  EXPECT_GT(still.minister.strideChanges, 10);
  EXPECT_GT(still.chicken.strideChanges, 10);
}

// What a quick run of taps showed and did.
struct TapRun {
  std::vector<size_t> inAir;  // banknotes and coins shown, frame by frame
  size_t runFrames = 0;       // the frames of the whole run, after which the office rests
  float balance = 0;
  float dollar = 0;
  float nextDraw = 0;  // the game's next random number after everything
};

size_t ParticlesShown(Scene& scene) {
  size_t shown = 0;
  for (SceneObject* o : scene.objects())
    if (o->ActiveInHierarchy())
      if (auto* p = o->GetComponent<ParticleSystem>()) shown += p->particles().size();
  return shown;
}

// Twenty taps on the office a tenth of a second apart, two seconds of rest, then one more tap.
TapRun TapQuickly(bool reduced) {
  SimHost host;
  host.prefs().SetInt(keys::kHareketiAzalt, reduced ? 1 : 0);
  std::ostringstream out, err;
  ScriptRunner runner(host, out, err);
  int line = 0;
  TapRun run;
  auto play = [&](const std::string& command) {
    EXPECT_EQ(runner.RunLine(command, ++line), 0) << command << ": " << err.str();
  };
  auto frame = [&] {
    play("frames 1");
    run.inAir.push_back(ParticlesShown(*host.engine().scene()));
  };
  play("seed 7");
  play("load 1");
  const Vec2 free = runner.FreePoint();
  const std::string press = "press " + std::to_string(free.x) + " " + std::to_string(free.y);
  auto tap = [&] {
    play(press);
    frame();
    play("release");
    for (int i = 0; i < 5; ++i) frame();
  };
  for (int i = 0; i < 20; ++i) tap();
  run.runFrames = run.inAir.size();
  for (int i = 0; i < 120; ++i) frame();
  tap();
  for (int i = 0; i < 60; ++i) frame();
  Scene& scene = *host.engine().scene();
  run.balance = scene.FindWithTag("TapManager")->GetComponent<Tap>()->mainMoney;
  run.dollar = scene.FindWithTag("BorsaManager")->GetComponent<BorsaManager>()->dolarKuru;
  run.nextDraw = host.engine().random.Range(0.0f, 1.0f);
  return run;
}

TEST(ReducedMotion, AQuickRunOfTapsShowsTheFirstBurstOnly) {
  const TapRun moving = TapQuickly(false);
  const TapRun still = TapQuickly(true);
  ASSERT_EQ(moving.inAir.size(), still.inAir.size());
  // A burst flies 0.8 seconds: 48 frames, in which seven more taps come.
  constexpr size_t kFlight = 48;
  const auto most = [](const std::vector<size_t>& v, size_t from, size_t to) {
    size_t m = 0;
    for (size_t i = from; i < to && i < v.size(); ++i) m = std::max(m, v[i]);
    return m;
  };
  // The first tap's banknotes fly either way.
  EXPECT_GT(still.inAir[0], 0u);
  EXPECT_EQ(still.inAir[0], moving.inAir[0]);
  // Without less motion the bursts pile up into a fountain that lasts the whole run; with it, the run
  // shows its first burst alone, and nothing once that has landed.
  EXPECT_GT(most(moving.inAir, 0, moving.runFrames), 9u);  // more than one burst (at most 5 + 4) at once
  EXPECT_GT(most(moving.inAir, moving.runFrames - 12, moving.runFrames), 0u);
  EXPECT_LE(most(still.inAir, 0, kFlight + 2), 9u);
  EXPECT_EQ(most(still.inAir, kFlight + 2, still.runFrames + 120), 0u);
  // After a rest the next tap starts a run of its own, and its burst shows.
  EXPECT_GT(most(still.inAir, still.runFrames + 120, still.inAir.size()), 0u);
  // The game is the same: the same credits, the same push on the rates, the same random numbers.
  EXPECT_EQ(still.balance, moving.balance);
  EXPECT_EQ(still.balance, 21.0f);
  EXPECT_EQ(still.dollar, moving.dollar);
  EXPECT_EQ(still.nextDraw, moving.nextDraw);
}

// The first hint of a new game ("tap the office") bobs to catch the eye; with less motion it stays put.
TEST(ReducedMotion, TheFirstHintStaysWhereItPoints) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "less motion" : "full motion");
    SimHost host;
    host.prefs().SetInt(keys::kHareketiAzalt, reduced ? 1 : 0);
    ASSERT_TRUE(host.engine().LoadScene(1));
    SceneObject* hint = host.engine().scene()->FindByPath("HUD/IpucuDokun/Govde");
    ASSERT_NE(hint, nullptr);
    float lowest = hint->localPosition.y, highest = lowest;
    for (int frame = 0; frame < 90; ++frame) {
      host.RunFrame(1.0 / 60);
      ASSERT_TRUE(hint->ActiveInHierarchy()) << "frame " << frame;
      lowest = std::min(lowest, hint->localPosition.y);
      highest = std::max(highest, hint->localPosition.y);
    }
    if (reduced)
      EXPECT_EQ(highest - lowest, 0.0f);
    else
      EXPECT_GT(highest - lowest, 8.0f);
  }
}

}  // namespace
}  // namespace hz
