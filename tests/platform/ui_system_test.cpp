// The widget system's view of an object: which of its parts catch pointer hits, the parts found again
// when its components change, and a mirrored widget's rectangle on the screen.
#include <memory>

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
  for (const Case& c : {Case{{1600, 800}, 1}, Case{{800, 800}, 1}, Case{{1, 1}, 800}, Case{{0.5f, 2}, 400},
                        Case{{0, 800}, 1}, Case{{1600, 0}, 1}}) {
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

}  // namespace
}  // namespace hz::testing
