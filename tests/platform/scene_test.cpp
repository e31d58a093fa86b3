// The scene's own bookkeeping: finding objects by tag, objects made while the scene plays, and the
// order in which a scene's end lets go of its tasks and its objects.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "platform/collider2d.hpp"
#include "platform/scene_object.hpp"

namespace hz::testing {
namespace {

TEST(SceneTest, FindWithTagFindsOnlyShownObjectsOfThatTag) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [
    {"name": "HiddenEgg", "tag": "Yumurta", "active": false},
    {"name": "Chicken", "tag": "Tavuk"},
    {"name": "Egg", "tag": "Yumurta"}]})"));
  Scene& scene = *f.engine.scene();
  struct Case {
    const char* tag;
    SceneObject* want;
  };
  for (const Case& c :
       {Case{"Yumurta", f.Find("Egg")}, Case{"Tavuk", f.Find("Chicken")}, Case{"Kasa", nullptr}}) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(scene.FindWithTag(c.tag), c.want);
  }
  f.Find("Chicken")->SetActive(false);
  EXPECT_EQ(scene.FindWithTag("Tavuk"), nullptr);
}

TEST(SceneTest, FindByNameOrTagSkipsHiddenObjectsOnlyWhenAsked) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [
    {"name": "Safe", "tag": "Kasa", "active": false},
    {"name": "Desk", "tag": "Masa"}]})"));
  Scene& scene = *f.engine.scene();
  EXPECT_EQ(scene.FindByNameOrTag("Desk", true), f.Find("Desk"));
  EXPECT_EQ(scene.FindByNameOrTag("Masa", true), f.Find("Desk"));
  EXPECT_EQ(scene.FindByNameOrTag("Kasa", true), nullptr);
  EXPECT_EQ(scene.FindByNameOrTag("Kasa", false), f.Find("Safe"));
  EXPECT_EQ(scene.FindByNameOrTag("Safe", false), f.Find("Safe"));
  EXPECT_EQ(scene.FindByNameOrTag("Chair", false), nullptr);
}

// Made in a component's start hook, as outlines of a text are: the object is in the scene at once.
TEST(SceneTest, AnObjectMadeWhileTheScenePlaysCanBeHit) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(
      R"({"objects": [{"name": "Far", "position": [50, 50, 0], "components": [{"type": "Collider2D"}]}]})"));
  f.Frames(1);
  ASSERT_EQ(f.engine.OverlapPoint({0, 0}), nullptr);
  SceneObject* made = f.engine.scene()->CreateObject("Made");
  Collider2D* collider = made->AddComponent(std::make_unique<Collider2D>());
  f.Frames(1);
  EXPECT_EQ(f.engine.OverlapPoint({0, 0}), collider);
}

// Notes in a journal when it goes, so a test sees what a scene lets go of first.
class Noted : public ComponentOf<Noted> {
 public:
  static constexpr const char* kTypeName = "Noted";
  ~Noted() override {
    if (journal) journal->push_back("component gone");
  }
  std::vector<std::string>* journal = nullptr;
};

struct NoteWhenGone {
  std::vector<std::string>& journal;
  ~NoteWhenGone() { journal.push_back("task gone"); }
};

Task HoldsUntilStopped(std::vector<std::string>& journal) {
  NoteWhenGone note{journal};
  co_await WaitSeconds{100};
}

// A task may still refer to the components of its scene while it is let go.
TEST(SceneTest, AScenesEndStopsItsTasksBeforeItsObjectsGo) {
  std::vector<std::string> journal;
  {
    EngineFixture f;
    ASSERT_TRUE(f.Load(R"({"objects": []})"));
    SceneObject* holder = f.engine.scene()->CreateObject("Holder");
    auto* noted = holder->AddComponent(std::make_unique<Noted>());
    noted->journal = &journal;
    f.engine.scene()->scheduler().Start(HoldsUntilStopped(journal), noted);
    f.Frames(1);
    ASSERT_TRUE(journal.empty());
  }
  EXPECT_EQ(journal, (std::vector<std::string>{"task gone", "component gone"}));
}

}  // namespace
}  // namespace hz::testing
