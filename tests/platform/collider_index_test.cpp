// The scene's point query through its index of colliders always gives what a test of every collider in
// scene order gives, as colliders move, turn, grow, change parents, hide, join and leave the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "engine_fixture.hpp"
#include "platform/collider2d.hpp"
#include "platform/scene_object.hpp"

namespace hz::testing {
namespace {

// The answer without an index: the last usable collider in scene order that holds the point.
Collider2D* EveryCollider(const Scene& scene, Vec2 p) {
  Collider2D* found = nullptr;
  for (auto* o : scene.objects())
    for (const auto& c : o->components())
      if (auto* collider = dynamic_cast<Collider2D*>(c.get()))
        if (collider->enabled && !o->destroyed() && o->ActiveInHierarchy() && collider->OverlapPoint(p))
          found = collider;
  return found;
}

// Points on a grid over the area where the test's colliders lie, and a few far away.
int Mismatches(const Scene& scene, std::string& where) {
  int wrong = 0;
  auto check = [&](Vec2 p) {
    Collider2D* want = EveryCollider(scene, p);
    Collider2D* got = scene.OverlapPoint(p);
    if (got == want) return;
    if (++wrong == 1)
      where = "at " + std::to_string(p.x) + " " + std::to_string(p.y) + ": " +
              (got ? got->gameObject->name : "nothing") + " instead of " +
              (want ? want->gameObject->name : "nothing");
  };
  for (float x = -7; x <= 7; x += 0.23f)
    for (float y = -4; y <= 4; y += 0.23f) check({x, y});
  for (Vec2 far : {Vec2{3e6f, 0}, Vec2{-1e7f, 5}, Vec2{0, 2.5e6f}}) check(far);
  return wrong;
}

// Copies made after the index is built join it in their scene order, wherever the collider stands among
// their components.
TEST(ColliderIndexTest, CopiesMadeWhilePlayingJoinTheIndexInSceneOrder) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"templates": [
      {"name": "Deep", "components": [{"type": "Recorder"}, {"type": "Recorder"}, {"type": "Recorder"},
                                      {"type": "Collider2D", "size": [2, 2]}]},
      {"name": "Flat", "components": [{"type": "Collider2D", "size": [2, 2]}]}],
    "objects": [{"name": "Floor", "components": [{"type": "Collider2D", "size": [40, 0.5]}]}]})"));
  Scene& scene = *f.engine.scene();
  ASSERT_NE(scene.OverlapPoint({0, 0}), nullptr);  // the index is built
  for (int i = 0; i < 6; ++i) {
    SceneObject* copy = scene.Instantiate(*scene.FindPrefab(i % 2 ? "Deep" : "Flat"), {0.1f * i, 0, 0}, 0);
    copy->name = "copy" + std::to_string(i);
    std::string where;
    EXPECT_EQ(Mismatches(scene, where), 0) << "after copy " << i << " " << where;
  }
}

TEST(ColliderIndexTest, APointQueryAnswersAsTestingEveryColliderInSceneOrder) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"templates": [
      {"name": "Egg", "tag": "Yumurta", "components": [{"type": "Collider2D", "circle": true, "radius": 0.34}]},
      {"name": "Box", "components": [{"type": "Collider2D", "size": [1.5, 0.6], "offset": [0.3, -0.2]}]}],
    "objects": [
      {"name": "Sign", "position": [1, 1], "components": [{"type": "Collider2D", "size": [2.7, 1.0]}]},
      {"name": "Holder", "position": [-2, 0], "children": [
        {"name": "Child", "position": [0.5, 0.5], "components": [{"type": "Collider2D", "circle": true, "radius": 0.6}]}]},
      {"name": "Wall", "components": [{"type": "Collider2D", "size": [40, 0.5]}]}]})"));
  Scene& scene = *f.engine.scene();
  std::mt19937 random(11);
  std::uniform_real_distribution<float> x(-6, 6), y(-3, 3), turn(-180, 180), grow(0.2f, 2.5f);
  std::vector<SceneObject*> made;
  for (int i = 0; i < 60; ++i)
    made.push_back(
        scene.Instantiate(*scene.FindPrefab(i % 3 ? "Egg" : "Box"), {x(random), y(random), 0}, turn(random)));
  for (size_t i = 0; i < made.size(); ++i) made[i]->name = "made" + std::to_string(i);
  std::string where;
  EXPECT_EQ(Mismatches(scene, where), 0) << where;

  SceneObject* holder = f.Find("Holder");
  SceneObject* sign = f.Find("Sign");
  for (int round = 0; round < 12; ++round) {
    for (int k = 0; k < 8; ++k) {
      SceneObject* o = made[random() % made.size()];
      switch (random() % 7) {
        case 0:
          o->SetLocalPosition({x(random), y(random), 0});
          break;
        case 1:
          o->SetRotationZ(turn(random));
          break;
        case 2:
          o->SetLocalScale({grow(random), random() % 2 ? grow(random) : -grow(random), 1});
          break;
        case 3:
          scene.SetParent(o, o->parent() ? nullptr : holder);  // into the moving holder and out again
          break;
        case 4:
          o->SetActive(!o->activeSelf());
          break;
        case 5:
          o->GetComponent<Collider2D>()->enabled = !o->GetComponent<Collider2D>()->enabled;
          break;
        default:
          o->SetLocalScale({0, 1, 1});  // flat
          break;
      }
    }
    holder->SetLocalPosition({x(random), y(random), 0});
    sign->SetRotationZ(turn(random));
    // A batch leaves and new ones come, in one frame.
    std::vector<SceneObject*> doomed;
    for (int k = 0; k < 5; ++k) doomed.push_back(made[random() % made.size()]);
    for (auto* o : doomed) scene.Destroy(o);
    for (int k = 0; k < 4; ++k) {
      made.push_back(scene.Instantiate(*scene.FindPrefab("Egg"), {x(random), y(random), 0}, 0));
      made.back()->name = "made" + std::to_string(made.size() - 1);
    }
    EXPECT_EQ(Mismatches(scene, where), 0) << "round " << round << " before the frame's end, " << where;
    f.Frames(1);
    for (auto* o : doomed) made.erase(std::remove(made.begin(), made.end(), o), made.end());
    EXPECT_EQ(Mismatches(scene, where), 0) << "round " << round << ", " << where;
  }
}

// Two colliders of one object answer as they stand among its components, the later on top: when the
// index is built, and for a copy that joins it afterwards.
TEST(ColliderIndexTest, CollidersOfOneObjectAnswerInComponentOrder) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"templates": [{"name": "Twin", "components": [
      {"type": "Collider2D", "size": [2, 2]}, {"type": "Recorder"}, {"type": "Collider2D", "size": [1, 1]}]}],
    "objects": [{"name": "Twin", "position": [3, -2], "components": [
      {"type": "Collider2D", "size": [2, 2]}, {"type": "Recorder"}, {"type": "Collider2D", "size": [1, 1]}]}]})"));
  Scene& scene = *f.engine.scene();
  auto colliders = [](const SceneObject* o) {
    std::vector<Collider2D*> found;
    for (const auto& c : o->components())
      if (auto* collider = dynamic_cast<Collider2D*>(c.get())) found.push_back(collider);
    return found;
  };
  const auto loaded = colliders(f.Find("Twin"));
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(scene.OverlapPoint({3, -2}), loaded[1]);
  EXPECT_EQ(scene.OverlapPoint({3.8f, -2}), loaded[0]);  // within the larger one only
  SceneObject* copy = scene.Instantiate(*scene.FindPrefab("Twin"), {-3, 2, 0}, 0);
  const auto copied = colliders(copy);
  EXPECT_EQ(scene.OverlapPoint({-3, 2}), copied[1]);
  EXPECT_EQ(scene.OverlapPoint({-3.8f, 2}), copied[0]);
  std::string where;
  EXPECT_EQ(Mismatches(scene, where), 0) << where;
}

// A collider moved while the scene grew (its hook lists made anew before the next query) is found where it
// went and nowhere else, also after it is destroyed (the sanitized build sees any read of it then).
TEST(ColliderIndexTest, AColliderMovedWhileTheSceneGrewLeavesNothingWhereItWas) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"templates": [{"name": "Coin", "components": [{"type": "Collider2D"}]}],
    "objects": [{"name": "Egg", "components": [{"type": "Collider2D"}]}]})"));
  Scene& scene = *f.engine.scene();
  SceneObject* egg = f.Find("Egg");
  ASSERT_EQ(scene.OverlapPoint({0, 0}), egg->GetComponent<Collider2D>());  // the index is built
  egg->SetLocalPosition({5, 0, 0});
  scene.CreateObject("Grown");
  f.Frames(1);
  EXPECT_EQ(scene.OverlapPoint({0, 0}), nullptr);
  EXPECT_EQ(scene.OverlapPoint({5, 0}), egg->GetComponent<Collider2D>());
  scene.Destroy(egg);
  f.Frames(1);
  for (int i = 0; i < 8; ++i) scene.Instantiate(*scene.FindPrefab("Coin"), {20, 20, 0}, 0);
  EXPECT_EQ(scene.OverlapPoint({0, 0}), nullptr);
  EXPECT_EQ(scene.OverlapPoint({5, 0}), nullptr);
  std::string where;
  EXPECT_EQ(Mismatches(scene, where), 0) << where;
}

}  // namespace
}  // namespace hz::testing
