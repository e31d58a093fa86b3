// Egg pickup: a pressed egg pays its own value with a bonus of up to a half, once, and disappears; the
// other eggs stay as they are, and a press that is not on an egg collects nothing.
#include "actors/yumurta_topla.hpp"

#include <gtest/gtest.h>

#include "host/sim/sim_host.hpp"
#include "platform/camera.hpp"
#include "platform/collider2d.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"
#include "shell/ui_manager.hpp"
#include "treasury/tap.hpp"

namespace hz {
namespace {

class EggTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.engine().random.Seed(11);
    ASSERT_TRUE(host.engine().LoadScene(1));
    scene = host.engine().scene();
    tap = scene->FindWithTag("TapManager")->GetComponent<Tap>();
    ASSERT_NE(scene->FindPrefab("Yumurta"), nullptr);
  }
  // An egg as the chicken lays it, here on the upper floor where the camera looks.
  SceneObject* Lay(float x, float value) {
    SceneObject* egg = scene->Instantiate(*scene->FindPrefab("Yumurta"), {x, 1, 0}, 0);
    egg->GetComponent<YumurtaTopla>()->verilcekPara = value;
    return egg;
  }
  Vec2 ScreenOf(Vec3 world) {
    Vec3 p = host.engine().MainCamera()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  void Frame() { host.RunFrame(1.0 / 60); }
  int Eggs() {
    int n = 0;
    for (auto* o : scene->objects())
      if (o->tag == "Yumurta" && !o->destroyed()) ++n;
    return n;
  }
  bool Alive(SceneObject* egg) {
    for (auto* o : scene->objects())
      if (o == egg) return !o->destroyed();
    return false;
  }

  SimHost host;
  Scene* scene = nullptr;
  Tap* tap = nullptr;
};

// Whichever egg is pressed pays once from its own value; the other stays with its value.
TEST_F(EggTest, APressedEggPaysOnceAndOnlyItDisappears) {
  struct Case {
    float pressed, other, multiplier;
  };
  const Case cases[] = {{1000, 40000, 1}, {40000, 1000, 1.201f}, {50000, 50000, 1}, {0, 500, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pressed);
    host.prefs().DeleteAll();
    ASSERT_TRUE(host.engine().LoadScene(1));
    scene = host.engine().scene();
    tap = scene->FindWithTag("TapManager")->GetComponent<Tap>();
    tap->haliEtkisi = c.multiplier;
    SceneObject* egg = Lay(-2, c.pressed);
    SceneObject* other = Lay(2, c.other);
    Frame();  // the eggs start
    const int coins = tap->managerUI->TapMoney->plays();
    host.engine().input.QueuePointerDown(ScreenOf(egg->WorldPosition()));
    Frame();
    EXPECT_GE(tap->mainMoney, c.pressed * c.multiplier);
    EXPECT_LE(tap->mainMoney, c.pressed * 1.5f * c.multiplier);
    EXPECT_FALSE(Alive(egg));
    EXPECT_TRUE(Alive(other));
    EXPECT_EQ(other->GetComponent<YumurtaTopla>()->verilcekPara, c.other);
    EXPECT_EQ(Eggs(), 1);
    // The money effects play even for an egg worth nothing.
    EXPECT_EQ(tap->managerUI->TapMoney->plays(), coins + 1);
    // Holding on where the egg was collects nothing more, and earns nothing by tap.
    const float paid = tap->mainMoney;
    for (int i = 0; i < 10; ++i) Frame();
    host.engine().input.QueuePointerUp();
    Frame();
    EXPECT_EQ(tap->mainMoney, paid);
    EXPECT_EQ(Eggs(), 1);
  }
}

TEST_F(EggTest, HoldingThePressCollectsEachEggThatComesUnderIt) {
  SceneObject* first = Lay(-2, 100);
  SceneObject* second = Lay(2, 10000);
  Frame();
  host.engine().input.QueuePointerDown(ScreenOf(first->WorldPosition()));
  Frame();
  EXPECT_FALSE(Alive(first));
  const float afterFirst = tap->mainMoney;
  host.engine().input.QueuePointerMove(ScreenOf(second->WorldPosition()));
  Frame();
  EXPECT_FALSE(Alive(second));
  EXPECT_GE(tap->mainMoney - afterFirst, 10000);
  EXPECT_LE(tap->mainMoney - afterFirst, 15000);
}

TEST_F(EggTest, APressBesideTheEggsOrOnAnotherColliderCollectsNothing) {
  SceneObject* egg = Lay(-2, 1000);
  Lay(2, 1000);
  // A box of another tag lying over the first egg takes the press.
  SceneObject* box = scene->CreateObject("Kutu");
  box->SetLocalPosition({-2, 1, 0});
  box->AddComponent(std::make_unique<Collider2D>());
  Frame();
  for (Vec3 at : {Vec3{-2, 1, 0}, Vec3{0, 1, 0}}) {
    host.engine().input.QueuePointerDown(ScreenOf(at));
    Frame();
    host.engine().input.QueuePointerUp();
    Frame();
  }
  EXPECT_EQ(Eggs(), 2);
  EXPECT_TRUE(Alive(egg));
  // Both presses were taps on the treasury, not egg pickups.
  EXPECT_EQ(tap->mainMoney, 2 * tap->addedMoney);
}

}  // namespace
}  // namespace hz
