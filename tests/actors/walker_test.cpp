// The walkers of the office: the minister and the chicken walk towards their targets, turn to face
// them, rest on arrival and choose a new target; the chicken lays its eggs at least 30 seconds apart.
#include "actors/character_controller.hpp"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "actors/tavuk_controller.hpp"
#include "actors/yumurta_topla.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/animator.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"
#include "shell/ui_manager.hpp"

namespace hz {
namespace {

class WalkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.engine().random.Seed(7);
    ASSERT_TRUE(host.engine().LoadScene(1));
    scene = host.engine().scene();
    minister = scene->FindByPath("Ofis/UstKat/Bakan")->GetComponent<CharacterController>();
    chicken = scene->FindByPath("Ofis/AltKat/Tavuk")->GetComponent<TavukController>();
    ASSERT_NE(minister, nullptr);
    ASSERT_NE(chicken, nullptr);
  }
  // One physics tick per frame.
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) host.RunFrame(host.engine().time.fixedDeltaTime);
  }
  bool Waiting(Component* walker) { return BindingsOf(*walker).Field(*walker, "bekliyor")->Get().b; }
  std::vector<SceneObject*> Eggs() {
    std::vector<SceneObject*> eggs;
    for (auto* o : scene->objects())
      if (o->tag == "Yumurta" && !o->destroyed()) eggs.push_back(o);
    return eggs;
  }

  SimHost host;
  Scene* scene = nullptr;
  CharacterController* minister = nullptr;
  TavukController* chicken = nullptr;
};

TEST_F(WalkerTest, TheSceneGivesEveryWalkerRoomToTurnAround) {
  EXPECT_GE(minister->maxX - minister->minX, 2);
  EXPECT_GE(chicken->maxX - chicken->minX, 2);
  EXPECT_LE(minister->minDistanceToNextPoint, 1);
  EXPECT_LE(chicken->minDistanceToNextPoint, 1);
  // The henhouse raises the value of the eggs of this very chicken.
  EXPECT_TRUE(Eggs().empty());
}

TEST_F(WalkerTest, AWalkerFacesItsTargetAndStepsTowardsIt) {
  struct Case {
    float from, target, scaleX, step;
  };
  const float dt = host.engine().time.fixedDeltaTime;
  const Case cases[] = {{3, 0, -1, -dt}, {-2, 1, 1, dt}, {0.5f, 4, 1, dt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    SceneObject* body = minister->gameObject;
    body->SetLocalPosition({c.from, body->localPosition.y, body->localPosition.z});
    minister->selectedX = c.target;
    minister->speed = 1;
    minister->minDistanceToNextPoint = 1;
    Tick();
    EXPECT_FLOAT_EQ(body->localPosition.x, c.from + c.step);
    EXPECT_EQ(body->localScale.x, c.scaleX);
    EXPECT_EQ(body->localScale.y, 1);
    EXPECT_TRUE(body->GetComponent<Animator>()->GetBool("isWalking"));
    EXPECT_EQ(body->GetComponent<Animator>()->state(), "Yuru");
  }
}

TEST_F(WalkerTest, OnArrivalItRestsOneToThreeSecondsFacingATargetAUnitAway) {
  SceneObject* body = minister->gameObject;
  body->SetLocalPosition({3, body->localPosition.y, body->localPosition.z});
  minister->selectedX = 0;
  minister->speed = 1;
  minister->minDistanceToNextPoint = 1;
  // From 3 to within 1 unit of 0 at 1 unit per second: just over two seconds of ticks.
  int ticks = 0;
  while (!Waiting(minister) && ticks < 1000) {
    Tick();
    ++ticks;
  }
  // 100 steps of 0.02 bring it to 1 unit from the target, give or take the float sums; the tick that
  // finds it within reach does not move it.
  EXPECT_GE(ticks, 101);
  EXPECT_LE(ticks, 102);
  float stopX = body->localPosition.x;
  EXPECT_LT(std::fabs(stopX), 1);
  EXPECT_FALSE(body->GetComponent<Animator>()->GetBool("isWalking"));
  EXPECT_EQ(body->GetComponent<Animator>()->state(), "Dur");
  EXPECT_GE(std::fabs(minister->selectedX - stopX), 1);
  EXPECT_GE(minister->selectedX, minister->minX);
  EXPECT_LE(minister->selectedX, minister->maxX);
  EXPECT_EQ(body->localScale.x, stopX > minister->selectedX ? -1 : 1);
  // It stands still while it rests, at most three seconds.
  int rest = 0;
  while (Waiting(minister) && rest < 1000) {
    EXPECT_EQ(body->localPosition.x, stopX);
    Tick();
    ++rest;
  }
  EXPECT_GE(rest, 50);
  EXPECT_LE(rest, 151);
}

// Eggs come at the end of a rest, at least 30 seconds of game time apart, each worth the egg value of
// the moment it was laid, turned by whole degrees from -30 to 29.
TEST_F(WalkerTest, TheChickenLaysAtMostOneEggEveryThirtySeconds) {
  UIManager* sounds = chicken->manager_UI;
  ASSERT_NE(sounds, nullptr);
  ASSERT_NE(sounds->Tavuk, nullptr);
  ASSERT_NE(sounds->TavukSicis, nullptr);
  std::vector<double> laidAt;
  std::vector<float> values;
  size_t seen = 0;
  for (int frame = 0; frame < 60 * 900; ++frame) {
    if (frame == 60 * 300) chicken->tavukPara = 50000;
    host.RunFrame(1.0 / 60);
    auto eggs = Eggs();
    if (eggs.size() > seen) {
      ASSERT_EQ(eggs.size(), seen + 1);
      SceneObject* egg = eggs.back();
      laidAt.push_back(host.engine().time.time);
      values.push_back(egg->GetComponent<YumurtaTopla>()->verilcekPara);
      EXPECT_EQ(egg->rotationZ, std::round(egg->rotationZ));
      EXPECT_GE(egg->rotationZ, -30);
      EXPECT_LE(egg->rotationZ, 29);
      EXPECT_TRUE(Waiting(chicken));
      EXPECT_EQ(chicken->gameObject->GetComponent<Animator>()->state(), "Yumurtla");
      seen = eggs.size();
      // The cluck comes with the squat, the plop with the egg.
      EXPECT_EQ(sounds->Tavuk->plays(), static_cast<int>(seen));
      EXPECT_EQ(sounds->TavukSicis->plays(), static_cast<int>(seen));
    }
  }
  ASSERT_GE(laidAt.size(), 4u);
  for (size_t i = 1; i < laidAt.size(); ++i) EXPECT_GE(laidAt[i] - laidAt[i - 1], 30) << i;
  for (size_t i = 0; i < laidAt.size(); ++i) EXPECT_EQ(values[i], laidAt[i] < 300 ? 0 : 50000) << i;
}

TEST_F(WalkerTest, AChickenThatKeepsWalkingLaysNothing) {
  chicken->minX = -1000;
  chicken->maxX = 1000;
  chicken->selectedX = 900;
  for (int frame = 0; frame < 60 * 200; ++frame) host.RunFrame(1.0 / 60);
  EXPECT_TRUE(Eggs().empty());
  EXPECT_FALSE(Waiting(chicken));
}

TEST_F(WalkerTest, TheChickenReadsItsEggValueFromTheSavedGame) {
  host.prefs().SetFloat("tavukPara", 62500);
  ASSERT_TRUE(host.engine().LoadScene(1));
  auto* again = host.engine().scene()->FindByPath("Ofis/AltKat/Tavuk")->GetComponent<TavukController>();
  EXPECT_EQ(again->tavukPara, 62500);
}

}  // namespace
}  // namespace hz
