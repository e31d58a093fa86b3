// Less motion in the office, measured over frames with it off and on from the same seed: the walkers
// walk the very same way but no longer bob or rock.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "host/sim/sim_host.hpp"
#include "platform/animator.hpp"
#include "platform/scene.hpp"
#include "platform/scene_object.hpp"
#include "treasury/prefs_keys.hpp"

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

}  // namespace
}  // namespace hz
