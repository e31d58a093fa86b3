// The widget system's view of an object: which of its parts catch pointer hits, the parts found again
// when its components change, and a mirrored widget's rectangle on the screen.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "platform/button.hpp"
#include "platform/label.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui_system.hpp"

namespace hz::testing {
namespace {

// A 1600 x 800 canvas with an image, a label and a dropdown side by side, each 100 x 50 around its centre.
constexpr const char* kTwoWidgets = R"({"objects": [
  {"name": "UI", "components": [{"type": "Canvas"}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
   "children": [
     {"name": "Picture", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [100, 50]}, "position": [300, 200],
      "components": [{"type": "Image"}]},
     {"name": "Caption", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [100, 50]}, "position": [800, 200],
      "components": [{"type": "Label", "text": "Kasa", "raycastTarget": true}]},
     {"name": "Choice", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [100, 50]}, "position": [1300, 200],
      "components": [{"type": "Image"}, {"type": "Dropdown"}]}
   ]}]})";

class UiSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.engine.screen = {1600, 800};
    ASSERT_TRUE(f.Load(kTwoWidgets));
  }
  EngineFixture f;
};

TEST_F(UiSystemTest, ALabelThatIsARaycastTargetCatchesHits) {
  EXPECT_TRUE(f.engine.ui.IsOverWidget({800, 200}));
  f.Find("UI/Caption")->GetComponent<Label>()->raycastTarget = false;
  EXPECT_FALSE(f.engine.ui.IsOverWidget({800, 200}));
}

TEST_F(UiSystemTest, AnObjectsPartsAreFoundAgainWhenItGainsAComponent) {
  SceneObject* picture = f.Find("UI/Picture");
  ASSERT_EQ(WidgetPartsOf(*picture).graphics.size(), 1u);
  picture->AddComponent(std::make_unique<Label>());
  EXPECT_EQ(WidgetPartsOf(*picture).graphics.size(), 2u);
  EXPECT_EQ(WidgetPartsOf(*picture).drawn.size(), 2u);
}

bool TakesPresses(const UiSystem& ui, const SceneObject* object) {
  for (const auto& p : ui.Pressables())
    if (p.object == object) return true;
  return false;
}

TEST_F(UiSystemTest, ADropdownTakesPressesOnlyWhileInteractable) {
  SceneObject* choice = f.Find("UI/Choice");
  EXPECT_TRUE(TakesPresses(f.engine.ui, choice));
  choice->GetComponent<Dropdown>()->interactable = false;
  EXPECT_FALSE(TakesPresses(f.engine.ui, choice));
  EXPECT_TRUE(f.engine.ui.IsOverWidget({1300, 200}));  // it still hides what lies below it
}

// The reference rectangle fits inside the screen, however small it is; one of no size is not scaled.
TEST_F(UiSystemTest, TheCanvasScaleFitsAnyReferenceInsideTheScreen) {
  struct Case {
    Vec2 reference;
    float scale;
  };
  // The sides of no size are paired with ones that alone would scale by other than 1.
  for (const Case& c :
       {Case{{1600, 800}, 1}, Case{{800, 800}, 1}, Case{{1, 1}, 800}, Case{{0.5f, 2}, 400}, Case{{0, 800}, 1},
        Case{{1600, 0}, 1}, Case{{0, 400}, 1}, Case{{400, 0}, 1}, Case{{-800, 400}, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.reference.x << " x " << c.reference.y);
    EXPECT_FLOAT_EQ(f.engine.ui.CanvasScale(c.reference), c.scale);
  }
  // The game's canvases are 1600 x 800: on a screen twice as wide the height decides.
  f.engine.screen = {3200, 800};
  EXPECT_FLOAT_EQ(f.engine.ui.CanvasScale(), 1);
}

// A negative scale mirrors a widget about its pivot; its rectangle on the screen stays the same.
TEST_F(UiSystemTest, AMirroredWidgetKeepsItsRectangle) {
  for (Vec3 scale : {Vec3{-1, 1, 1}, Vec3{1, -1, 1}, Vec3{-1, -1, 1}}) {
    SCOPED_TRACE(::testing::Message() << scale.x << ", " << scale.y);
    f.Find("UI/Picture")->SetLocalScale(scale);
    Rect r;
    ASSERT_TRUE(f.engine.ui.ScreenRect(f.Find("UI/Picture"), r));
    EXPECT_FLOAT_EQ(r.x, 250);
    EXPECT_FLOAT_EQ(r.y, 175);
    EXPECT_FLOAT_EQ(r.w, 100);
    EXPECT_FLOAT_EQ(r.h, 50);
  }
}

// How often each object is visited by one walk of the widgets, and the screen rectangle of each.
struct Walked {
  std::map<std::string, int> visits;
  std::map<std::string, int> depths;  // below the canvas at the top of the tree
  std::map<std::string, Rect> rects;
  std::vector<std::string> order;
};

Walked WalkOf(const UiSystem& ui) {
  Walked w;
  ui.Walk([&](const UiNode& node) {
    ++w.visits[node.object->name];
    w.depths[node.object->name] = node.depth;
    w.rects[node.object->name] = node.screenRect;
    w.order.push_back(node.object->name);
  });
  return w;
}

// An object's parts are the first of each kind among its components: its first rectangle (wherever it
// stands among them), its first canvas. One without a rectangle lies where its parent does, and a
// canvas below another canvas is part of that one's tree, not a tree of its own.
TEST(UiSystemPartsTest, TheFirstRectangleAndTheFirstCanvasOfAnObjectCount) {
  EngineFixture f;
  f.engine.screen = {1600, 800};
  ASSERT_TRUE(f.Load(R"({"objects": [
    {"name": "UI", "components": [{"type": "Canvas", "referenceResolution": [800, 400]},
                                  {"type": "Canvas", "referenceResolution": [1600, 800]}],
     "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "children": [
       {"name": "Late", "position": [10, 20], "components": [{"type": "Image"},
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 50]}]},
       {"name": "Plain", "components": [{"type": "SoundPlayer"}, {"type": "Image"}]},
       {"name": "Inner", "components": [{"type": "Canvas"}],
        "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [50, 50]},
        "children": [{"name": "Dot", "components": [{"type": "Image"}]}]}
     ]}]})"));
  const Walked w = WalkOf(f.engine.ui);
  for (const char* name : {"UI", "Late", "Plain", "Inner", "Dot"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(w.visits.count(name) ? w.visits.at(name) : 0, 1);
  }
  // The first canvas's 800 x 400 reference doubles every size on the 1600 x 800 screen.
  const Rect late = w.rects.at("Late");
  EXPECT_FLOAT_EQ(late.x, 20);
  EXPECT_FLOAT_EQ(late.y, 40);
  EXPECT_FLOAT_EQ(late.w, 200);
  EXPECT_FLOAT_EQ(late.h, 100);
  const Rect plain = w.rects.at("Plain");
  EXPECT_FLOAT_EQ(plain.x, 0);
  EXPECT_FLOAT_EQ(plain.y, 0);
  EXPECT_FLOAT_EQ(plain.w, 1600);
  EXPECT_FLOAT_EQ(plain.h, 800);
  EXPECT_FLOAT_EQ(w.rects.at("Dot").w, 100);
  EXPECT_EQ(w.depths,
            (std::map<std::string, int>{{"UI", 0}, {"Late", 1}, {"Plain", 1}, {"Inner", 1}, {"Dot", 2}}));
}

// Canvases draw by their sorting order, the lower first; those of the same order in scene order.
TEST(UiSystemPartsTest, CanvasesWalkBySortingOrderThenSceneOrder) {
  EngineFixture f;
  f.engine.screen = {1600, 800};
  ASSERT_TRUE(f.Load(R"({"objects": [
    {"name": "A", "components": [{"type": "Canvas", "sortingOrder": 1}]},
    {"name": "B", "components": [{"type": "Canvas", "sortingOrder": 0}]},
    {"name": "C", "components": [{"type": "Canvas", "sortingOrder": 1}]},
    {"name": "D", "components": [{"type": "Canvas", "sortingOrder": 0}]},
    {"name": "E", "components": [{"type": "Canvas", "sortingOrder": -3}]},
    {"name": "F", "components": [{"type": "Canvas", "sortingOrder": 1}]}]})"));
  EXPECT_EQ(WalkOf(f.engine.ui).order, (std::vector<std::string>{"E", "B", "D", "A", "C", "F"}));
}

}  // namespace
}  // namespace hz::testing
