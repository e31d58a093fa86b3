// Widgets: layout and hit tests, clicks, text fields, sliders, dropdowns and animation clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine_fixture.hpp"
#include "platform/animator.hpp"
#include "platform/button.hpp"
#include "platform/canvas_group.hpp"
#include "platform/label.hpp"
#include "platform/rect_transform.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"
#include "platform/utf8.hpp"

namespace hz::testing {
namespace {

// A 1600 x 800 canvas with a panel and a button on it; a click plays a sound, so clicks can be counted.
constexpr const char* kPanel = R"({"objects": [
  {"name": "UI", "components": [{"type": "Canvas"}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
   "children": [
     {"name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 200]}, "position": [100, 100],
      "components": [{"type": "Image"}, {"type": "CanvasGroup"}],
      "children": [
        {"name": "Ok", "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [100, 50]},
         "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "@UI/Counter", "component": "SoundPlayer", "op": "Play"}]}]}
      ]},
     {"name": "Counter", "components": [{"type": "SoundPlayer"}, {"type": "Slider"}]}
   ]}]})";

class WidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.engine.screen = {1600, 800};
    ASSERT_TRUE(f.Load(kPanel));
  }
  EngineFixture f;
};

TEST_F(WidgetsTest, LayoutPlacesRectanglesInScreenPixels) {
  Rect r;
  ASSERT_TRUE(f.engine.ui.ScreenRect(f.Find("UI/Panel/Ok"), r));
  EXPECT_FLOAT_EQ(r.x, 250);
  EXPECT_FLOAT_EQ(r.y, 175);
  EXPECT_FLOAT_EQ(r.w, 100);
  // The 1600 x 800 canvas fits inside the screen: the narrower side of the two decides.
  struct Fit {
    Vec2 screen;
    float width;
  };
  for (Fit fit :
       {Fit{{1920, 1080}, 120}, Fit{{2400, 1000}, 125}, Fit{{1280, 960}, 80}, Fit{{800, 400}, 50}}) {
    f.engine.screen = fit.screen;
    ASSERT_TRUE(f.engine.ui.ScreenRect(f.Find("UI/Panel/Ok"), r));
    EXPECT_FLOAT_EQ(r.w, fit.width) << fit.screen.x << " x " << fit.screen.y;
  }
  // A parent's scale applies about its pivot to everything below it.
  f.engine.screen = {1600, 800};
  f.Find("UI/Panel")->SetLocalScale({0.5f, 0.5f, 1});
  ASSERT_TRUE(f.engine.ui.ScreenRect(f.Find("UI/Panel/Ok"), r));
  EXPECT_FLOAT_EQ(r.x, 175);
  EXPECT_FLOAT_EQ(r.w, 50);
}

TEST_F(WidgetsTest, HitTestFollowsShownStateAndCanvasGroups) {
  EXPECT_TRUE(f.engine.ui.IsOverWidget({120, 120}));
  EXPECT_FALSE(f.engine.ui.IsOverWidget({900, 600}));
  auto* group = f.Find("UI/Panel")->GetComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_FALSE(f.engine.ui.IsOverWidget({120, 120}));
  group->blocksRaycasts = true;
  f.Find("UI/Panel")->SetActive(false);
  EXPECT_FALSE(f.engine.ui.IsOverWidget({120, 120}));
}

// The answer of a press on nothing that acts serves the rest of its frame only while nothing that could
// change it has happened: an object shown or hidden, a key pressed, another frame.
TEST_F(WidgetsTest, ThePressAnswerHoldsOnlyWhileNothingChanged) {
  const Vec2 onPanel{120, 120};
  SceneObject* panel = f.Find("UI/Panel");
  panel->SetActive(false);
  f.engine.input.QueuePointerDown(onPanel);
  f.Frames(1);
  EXPECT_FALSE(f.engine.ui.IsOverWidgetSincePress(onPanel));
  panel->SetActive(true);  // shown later in the same frame
  EXPECT_TRUE(f.engine.ui.IsOverWidgetSincePress(onPanel));
  f.engine.input.QueuePointerUp();
  f.Frames(1);

  auto* group = panel->GetComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  f.engine.input.QueueKey(Key::Tab);
  f.engine.input.QueuePointerDown(onPanel);
  f.Frames(1);
  EXPECT_FALSE(f.engine.ui.IsOverWidgetSincePress(onPanel));
  group->blocksRaycasts = true;  // as a key's action might do in the same frame
  EXPECT_TRUE(f.engine.ui.IsOverWidgetSincePress(onPanel));
  group->blocksRaycasts = false;
  f.Frames(1);  // still held, no new press
  group->blocksRaycasts = true;
  EXPECT_TRUE(f.engine.ui.IsOverWidgetSincePress(onPanel));
  f.engine.input.QueuePointerUp();
  f.Frames(1);

  // A widget made in the press's frame (a new layer of its own, so nothing is shown, hidden or moved).
  const Vec2 onNothing{900, 600};
  f.engine.input.QueuePointerDown(onNothing);
  f.Frames(1);
  EXPECT_FALSE(f.engine.ui.IsOverWidgetSincePress(onNothing));
  EXPECT_TRUE(f.engine.ui.IsOverWidgetSincePress(onPanel)) << "another point than the press's";
  SceneObject* layer = f.engine.scene()->CreateObject("Layer");
  layer->AddComponent(std::make_unique<Canvas>());
  auto* whole = layer->AddComponent(std::make_unique<RectTransform>());
  whole->anchorMin = {0, 0};
  whole->anchorMax = {1, 1};
  whole->sizeDelta = {0, 0};
  layer->AddComponent(std::make_unique<Image>());
  EXPECT_TRUE(f.engine.ui.IsOverWidgetSincePress(onNothing));
}

TEST_F(WidgetsTest, ClickNeedsPressAndReleaseOverTheSameButton) {
  auto* counter = f.Find("UI/Counter")->GetComponent<SoundPlayer>();
  f.engine.input.QueuePointerDown({300, 200});
  f.Frames(1);
  EXPECT_EQ(counter->plays(), 0);  // a click happens at the release
  f.engine.input.QueuePointerUp();
  f.Frames(1);
  EXPECT_EQ(counter->plays(), 1);
  f.engine.input.QueuePointerDown({300, 200});
  f.Frames(1);
  f.engine.input.QueuePointerMove({900, 600});
  f.engine.input.QueuePointerUp();
  f.Frames(1);
  EXPECT_EQ(counter->plays(), 1);
  // A canvas group that does not let its widgets interact keeps the button from clicking.
  f.Find("UI/Panel")->GetComponent<CanvasGroup>()->interactable = false;
  f.engine.input.QueuePointerDown({300, 200});
  f.Frames(1);
  f.engine.input.QueuePointerUp();
  f.Frames(1);
  EXPECT_EQ(counter->plays(), 1);
}

// On a small touch screen a control drawn smaller than a finger still takes a press within its touch
// area: the nearest such control wins, a press on a control itself stays there, and nothing is reached
// through a panel drawn above it.
TEST(TouchAreaTest, SmallControlsTakePressesWithinTheirTouchArea) {
  constexpr const char* kSmall = R"({"objects": [
    {"name": "UI", "components": [{"type": "Canvas"}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "children": [
       {"name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [600, 400]}, "position": [0, 0],
        "components": [{"type": "Image"}],
        "children": [
          {"name": "A", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [20, 10]}, "position": [100, 100],
           "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "@UI/A", "component": "SoundPlayer", "op": "Play"}]}]},
          {"name": "B", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [20, 10]}, "position": [150, 100],
           "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "@UI/B", "component": "SoundPlayer", "op": "Play"}]}]},
          {"name": "Under", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [20, 10]}, "position": [300, 100],
           "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "@UI/Under", "component": "SoundPlayer", "op": "Play"}]}]},
          {"name": "Cover", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 150]}, "position": [250, 0],
           "components": [{"type": "Image"}]},
          {"name": "C", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [20, 10]}, "position": [400, 100],
           "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "@UI/C", "component": "SoundPlayer", "op": "Play"}]}]},
          {"name": "D", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [20, 10]}, "position": [430, 100],
           "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "@UI/D", "component": "SoundPlayer", "op": "Play"}]}]},
          {"name": "Locked", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [20, 10]}, "position": [100, 250],
           "components": [{"type": "Image"}, {"type": "CanvasGroup", "interactable": false},
                          {"type": "Button", "onClick": [{"target": "@UI/Locked", "component": "SoundPlayer", "op": "Play"}]}]},
          {"name": "E", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [20, 10]}, "position": [200, 100],
           "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "@UI/E", "component": "SoundPlayer", "op": "Play"}]}]},
          {"name": "F", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [20, 10]}, "position": [226, 100],
           "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "@UI/F", "component": "SoundPlayer", "op": "Play"}]}]}
        ]},
     {"name": "Speck", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [0.25, 0.25]}, "position": [700, 300],
      "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "@UI/Dot", "component": "SoundPlayer", "op": "Play"}]}]},
     {"name": "A", "components": [{"type": "SoundPlayer"}]},
     {"name": "B", "components": [{"type": "SoundPlayer"}]},
     {"name": "Under", "components": [{"type": "SoundPlayer"}]},
     {"name": "C", "components": [{"type": "SoundPlayer"}]},
     {"name": "D", "components": [{"type": "SoundPlayer"}]},
     {"name": "Locked", "components": [{"type": "SoundPlayer"}]},
     {"name": "E", "components": [{"type": "SoundPlayer"}]},
     {"name": "F", "components": [{"type": "SoundPlayer"}]},
     {"name": "Dot", "components": [{"type": "SoundPlayer"}]}
   ]}]})";
  struct Case {
    float touch;  // the smallest touch area, screen pixels
    Vec2 at;
    const char* clicked;  // nullptr: none
    bool over = true;     // over a widget (the panel holds every point but the last ones)
  };
  const Case cases[] = {
      {0, {110, 105}, "A"},                   // on the control itself
      {0, {110, 120}, nullptr},               // 15 px below it, without a touch area
      {44, {110, 120}, "A"},                  // within its 44 x 44 area
      {44, {110, 128}, nullptr},              // beyond it (the area reaches 22 px from the centre)
      {44, {128, 105}, "A"},                  // between A and B: A is nearer
      {44, {142, 105}, "B"},                  // B is nearer
      {44, {160, 105}, "B"},                  // on B itself
      {44, {310, 115}, nullptr},              // Under's area, but the cover is drawn above it
      {44, {310, 105}, nullptr},              // on Under, under the cover
      {44, {425, 105}, "D"},                  // as near to C as to D: the one drawn later, above
      {44, {110, 265}, nullptr},              // the area of a control whose group does not interact
      {44, {110, 255}, nullptr},              // on that control itself
      {44, {219, 105}, "E"},                  // on E, in the area of F drawn after it: E keeps it
      {1, {700.5f, 300.1f}, "Dot"},           // a touch area of a pixel around a dot smaller than one
      {0, {700.5f, 300.1f}, nullptr, false},  // without a touch area the dot alone is pressable
      {1, {702, 300.1f}, nullptr, false},     // beyond the dot's pixel
  };
  for (const auto& c : cases) {
    EngineFixture f;
    f.engine.screen = {1600, 800};
    ASSERT_TRUE(f.Load(kSmall));
    f.engine.ui.SetMinimumTouchSize(c.touch);
    f.engine.input.QueuePointerDown(c.at);
    f.Frames(1);
    f.engine.input.QueuePointerUp();
    f.Frames(1);
    std::string clicked;
    for (const char* name : {"A", "B", "Under", "C", "D", "Locked", "E", "F", "Dot"})
      if (f.Find(std::string("UI/") + name)->GetComponent<SoundPlayer>()->plays() > 0) clicked += name;
    EXPECT_EQ(clicked, c.clicked ? c.clicked : "") << c.touch << " px at " << c.at.x << ", " << c.at.y;
    // The rectangles that tell where a press is over a widget hold the touch areas too.
    bool inRects = false;
    for (const Rect& r : f.engine.ui.HitRects()) inRects = inRects || r.Contains(c.at);
    EXPECT_EQ(inRects, c.over) << c.touch << " px at " << c.at.x << ", " << c.at.y;
    EXPECT_EQ(f.engine.ui.IsOverWidget(c.at), c.over) << c.touch << " px at " << c.at.x << ", " << c.at.y;
  }
  // The touch area of the control whose group does not interact is its own rectangle.
  {
    EngineFixture f;
    f.engine.screen = {1600, 800};
    ASSERT_TRUE(f.Load(kSmall));
    f.engine.ui.SetMinimumTouchSize(44);
    f.Find("UI/Panel")->GetComponent<Image>()->raycastTarget = false;
    const Vec2 nearLocked{110, 265};
    bool inRects = false;
    for (const Rect& r : f.engine.ui.HitRects()) inRects = inRects || r.Contains(nearLocked);
    EXPECT_FALSE(inRects);
    EXPECT_FALSE(f.engine.ui.IsOverWidget(nearLocked));
    f.Find("UI/Panel/Locked")->GetComponent<CanvasGroup>()->interactable = true;  // control
    inRects = false;
    for (const Rect& r : f.engine.ui.HitRects()) inRects = inRects || r.Contains(nearLocked);
    EXPECT_TRUE(inRects);
    EXPECT_TRUE(f.engine.ui.IsOverWidget(nearLocked));
  }
  EngineFixture f;
  f.engine.screen = {1600, 800};
  ASSERT_TRUE(f.Load(kSmall));
  f.engine.ui.SetMinimumTouchSize(44);
  Rect area = f.engine.ui.TouchArea({100, 100, 20, 10});
  EXPECT_FLOAT_EQ(area.x, 88);
  EXPECT_FLOAT_EQ(area.y, 83);
  EXPECT_FLOAT_EQ(area.w, 44);
  EXPECT_FLOAT_EQ(area.h, 44);
  area = f.engine.ui.TouchArea({0, 0, 100, 60});
  EXPECT_FLOAT_EQ(area.w, 100) << "a control larger than the area keeps its own rectangle";
}

// A field focused by a press takes typed text as its content type allows: an amount keeps digits and
// one separator, turning either separator key into the culture's decimal separator, up to its limit; a
// plain field keeps what is typed.
TEST(InputFieldTest, TypedTextIsFilteredByTheContentTypeInTheCulture) {
  constexpr const char* kField = R"({"objects": [
    {"name": "UI", "components": [{"type": "Canvas"}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "children": [
       {"name": "Amount", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 60]}, "position": [100, 100],
        "components": [{"type": "Image"}, {"type": "InputField", "contentType": "DecimalNumber", "characterLimit": 15}]},
       {"name": "Name", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 60]}, "position": [100, 300],
        "components": [{"type": "Image"}, {"type": "InputField"}]}
     ]}]})";
  struct Case {
    const char* culture;
    const char* field;
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {"tr-TR", "Amount", "12,5", "12,5"},
      {"tr-TR", "Amount", "12.5", "12,5"},
      {"en-US", "Amount", "12,5", "12.5"},
      {"en-US", "Amount", "1a2b-3 ", "123"},
      {"tr-TR", "Amount", "abc", ""},
      {"tr-TR", "Amount", "1e5", "15"},
      {"tr-TR", "Amount", "1.234,56", "1,23456"},
      {"en-US", "Amount", "1,234.56", "1.23456"},
      {"tr-TR", "Amount", ",5,", ",5"},
      {"tr-TR", "Amount", "123456789012345678901234567890", "123456789012345"},
      {"tr-TR", "Amount", "12345678901234,56", "12345678901234,"},
      {"tr-TR", "Name", "Ayşe 1,5", "Ayşe 1,5"},
  };
  for (const auto& c : cases) {
    EngineFixture f;
    f.engine.screen = {1600, 800};
    f.engine.culture = Culture::Find(c.culture);
    ASSERT_TRUE(f.Load(kField));
    SceneObject* object = f.Find(std::string("UI/") + c.field);
    auto* field = object->GetComponent<InputField>();
    Vec2 at{150, std::string(c.field) == "Amount" ? 120.f : 320.f};
    f.engine.input.QueuePointerDown(at);
    f.Frames(1);
    f.engine.input.QueuePointerUp();
    f.Frames(1);
    ASSERT_EQ(f.engine.ui.focused(), field) << c.field;
    f.engine.input.QueueText(c.typed);
    f.Frames(1);
    EXPECT_EQ(field->text(), c.kept) << c.culture << " " << c.field << " '" << c.typed << "'";
  }
}

// Text and keys typed within one frame (a fast typist, a phone keyboard's burst) reach the field in the
// order they happened, and every Backspace removes a letter; a separator typed again after the first was
// removed is kept.
TEST(InputFieldTest, TypingWithinOneFrameKeepsItsOrder) {
  constexpr const char* kField = R"({"objects": [
    {"name": "UI", "components": [{"type": "Canvas"}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "children": [
       {"name": "Amount", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 60]}, "position": [100, 100],
        "components": [{"type": "Image"}, {"type": "InputField", "contentType": "DecimalNumber", "characterLimit": 15}]},
       {"name": "Name", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 60]}, "position": [100, 300],
        "components": [{"type": "Image"}, {"type": "InputField"}]}
     ]}]})";
  const std::string kBackspace = "\b";  // stands for the key among the texts
  struct Case {
    const char* field;
    std::vector<std::string> typed;
    const char* kept;
  };
  const std::vector<std::string> twentyBackspaces(20, kBackspace);
  std::vector<std::string> longWordThenTwenty{"abcdefghijklmnopqrstuvwxyz"};
  longWordThenTwenty.insert(longWordThenTwenty.end(), twentyBackspaces.begin(), twentyBackspaces.end());
  const Case cases[] = {
      {"Name", {"ab", kBackspace, "c"}, "ac"},
      {"Name", {"a", "b", kBackspace, kBackspace, kBackspace, "d"}, "d"},
      {"Name", longWordThenTwenty, "abcdef"},
      {"Name", {"Ay", "ş", "e", kBackspace, kBackspace, "se"}, "Ayse"},
      {"Amount", {"1,2", kBackspace, kBackspace, ".5"}, "1,5"},
      {"Amount", {"1234567890123456", kBackspace, "9"}, "123456789012349"},
  };
  for (const auto& c : cases) {
    EngineFixture f;
    f.engine.screen = {1600, 800};
    f.engine.culture = Culture::Find("tr-TR");
    ASSERT_TRUE(f.Load(kField));
    auto* field = f.Find(std::string("UI/") + c.field)->GetComponent<InputField>();
    f.engine.input.QueuePointerDown({150, std::string(c.field) == "Amount" ? 120.f : 320.f});
    f.Frames(1);
    f.engine.input.QueuePointerUp();
    f.Frames(1);
    ASSERT_EQ(f.engine.ui.focused(), field);
    for (const std::string& t : c.typed) {
      if (t == kBackspace)
        f.engine.input.QueueKey(Key::Backspace);
      else
        f.engine.input.QueueText(t);
    }
    f.Frames(1);
    EXPECT_EQ(field->text(), c.kept) << c.field << " after " << c.typed.size() << " events";
  }
}

// A widget destroyed between the press and the release (or while it has the focus) is let go when it
// leaves the scene: the release clicks nothing and typing goes nowhere, and nothing reaches the freed
// widget (the sanitizer build runs this too).
// Typing as a text field types: at the caret, which Left/Right and Home/End move; Ctrl+A selects the
// whole text, which the next letter replaces; Backspace and Delete on either side of the caret.
TEST(InputFieldTest, TextIsEditedAtTheCaret) {
  constexpr const char* kField = R"({"objects": [
    {"name": "UI", "components": [{"type": "Canvas"}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "children": [
       {"name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [600, 400]},
        "components": [{"type": "Image"}],
        "children": [
          {"name": "Name", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 60]}, "position": [100, 100],
           "components": [{"type": "Image"}, {"type": "InputField", "characterLimit": 8}]},
          {"name": "Amount", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 60]}, "position": [100, 200],
           "components": [{"type": "Image"}, {"type": "InputField", "contentType": "DecimalNumber"}]}
        ]}
     ]}]})";
  // A step is a text, or a key named by a single control letter below.
  struct Case {
    const char* field;
    std::vector<std::string> steps;
    const char* text;
    size_t caret;
  };
  const std::map<std::string, Key> keys = {{"<", Key::Left},     {">", Key::Right},     {"^", Key::Home},
                                           {"$", Key::End},      {"B", Key::Backspace}, {"D", Key::Delete},
                                           {"A", Key::SelectAll}};
  const Case cases[] = {
      {"Name", {"Ali", "<", "<", "y"}, "Ayli", 2},
      {"Name", {"Ali", "^", "V", "$", "!"}, "VAli!", 5},
      {"Name", {"Ali", "^", "D"}, "li", 0},
      {"Name", {"Ali", "<", "B"}, "Ai", 1},
      {"Name", {"Ali", "^", "B", "<", "D", "D", "D", "D"}, "", 0},
      {"Name", {"Ali", "A", "Zeki"}, "Zeki", 4},
      {"Name", {"Ali", "A", "B"}, "", 0},
      {"Name", {"Ali", "A", "<", "x"}, "xAli", 1},
      {"Name", {"Şükrü", "<", "<", "B"}, "Şürü", 2},
      {"Name", {"Şükrü", "^", ">", ">", "ğ"}, "Şüğkrü", 3},
      {"Name", {"abcdefgh", "^", "x"}, "abcdefgh", 0},
      {"Name", {"abcdefg", "^", "xyz"}, "xabcdefg", 1},
      {"Name", {"ab", "<", "<", "<", ">", ">", ">", ">", "c"}, "abc", 3},
      {"Amount", {"1,5", "<", "<", ","}, "1,5", 1},
      {"Amount", {"15", "<", ",", "0"}, "1,05", 3},
  };
  for (const Case& c : cases) {
    EngineFixture f;
    f.engine.screen = {1600, 800};
    f.engine.culture = Culture::Find("tr-TR");
    ASSERT_TRUE(f.Load(kField));
    auto* field = f.Find(std::string("UI/Panel/") + c.field)->GetComponent<InputField>();
    f.engine.ui.Focus(field);
    std::string what = c.field;
    for (const std::string& step : c.steps) {
      auto key = keys.find(step);
      if (key != keys.end())
        f.engine.input.QueueKey(key->second);
      else
        f.engine.input.QueueText(step);
      what += " [" + step + "]";
    }
    f.Frames(1);
    EXPECT_EQ(field->text(), c.text) << what;
    EXPECT_EQ(field->caret(), c.caret) << what;
  }
}

// While a field has the keyboard the game hears no key but the Enter or Escape that ends the edit; a
// press on the field's own panel keeps the keyboard there, a press elsewhere lets it go.
TEST(InputFieldTest, AFocusedFieldKeepsTheKeysAndItsPanelKeepsTheFocus) {
  constexpr const char* kPanels = R"({"objects": [
    {"name": "UI", "components": [{"type": "Canvas"}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "children": [
       {"name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [600, 300]},
        "components": [{"type": "Image"}],
        "children": [
          {"name": "Field", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 60]}, "position": [10, 10],
           "components": [{"type": "Image"}, {"type": "InputField"}]},
          {"name": "Ok", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 50]}, "position": [10, 200],
           "components": [{"type": "Image"}, {"type": "Button"}]}
        ]},
       {"name": "Other", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 50]}, "position": [900, 500],
        "components": [{"type": "Image"}, {"type": "Button"}]}
     ]}]})";
  EngineFixture f;
  f.engine.screen = {1600, 800};
  ASSERT_TRUE(f.Load(kPanels));
  auto* field = f.Find("UI/Panel/Field")->GetComponent<InputField>();
  auto click = [&](Vec2 at) {
    f.engine.input.QueuePointerDown(at);
    f.engine.input.QueuePointerUp();
    f.Frames(1);
  };
  click({50, 30});
  ASSERT_EQ(f.engine.ui.focused(), field);
  for (Key key : {Key::Tab, Key::M, Key::Space}) {
    f.engine.input.QueueKey(key);
    f.Frames(1);
    EXPECT_FALSE(f.engine.input.GetKeyDown(key)) << static_cast<int>(key);
  }
  // Up (and Down) leave the field for the focus ring, and the game does not hear them either.
  f.engine.input.QueueKey(Key::Up);
  f.Frames(1);
  EXPECT_FALSE(f.engine.input.GetKeyDown(Key::Up));
  EXPECT_EQ(f.engine.ui.focused(), nullptr);
  click({50, 30});
  ASSERT_EQ(f.engine.ui.focused(), field);
  click({50, 220});  // the panel's button
  EXPECT_EQ(f.engine.ui.focused(), field);
  click({300, 150});  // the panel itself
  EXPECT_EQ(f.engine.ui.focused(), field);
  f.engine.input.QueueKey(Key::Return);
  f.Frames(1);
  EXPECT_TRUE(f.engine.input.GetKeyDown(Key::Return)) << "the Enter that ends the edit goes on";
  EXPECT_EQ(f.engine.ui.focused(), nullptr);
  click({50, 30});
  click({950, 520});  // another panel's button
  EXPECT_EQ(f.engine.ui.focused(), nullptr);
  f.engine.input.QueueKey(Key::Tab);
  f.Frames(1);
  EXPECT_TRUE(f.engine.input.GetKeyDown(Key::Tab))
      << "control: without a focused field the key reaches the game";
}

TEST_F(WidgetsTest, AWidgetDestroyedWhilePressedOrFocusedIsLetGo) {
  auto* counter = f.Find("UI/Counter")->GetComponent<SoundPlayer>();
  f.engine.input.QueuePointerDown({300, 200});
  f.Frames(1);
  f.engine.scene()->Destroy(f.Find("UI/Panel"));
  f.Frames(1);
  f.engine.input.QueuePointerUp();
  f.Frames(1);
  EXPECT_EQ(counter->plays(), 0);
}

TEST(InputFieldTest, AFocusedFieldDestroyedIsLetGo) {
  EngineFixture f;
  f.engine.screen = {1600, 800};
  ASSERT_TRUE(f.Load(R"({"objects": [
    {"name": "UI", "components": [{"type": "Canvas"}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "children": [{"name": "Name", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 60]},
                   "position": [100, 100], "components": [{"type": "Image"}, {"type": "InputField"}]}]}]})"));
  f.engine.input.QueuePointerDown({150, 120});
  f.Frames(1);
  f.engine.input.QueuePointerUp();
  f.Frames(1);
  ASSERT_NE(f.engine.ui.focused(), nullptr);
  f.engine.scene()->Destroy(f.Find("UI/Name"));
  f.Frames(1);
  EXPECT_EQ(f.engine.ui.focused(), nullptr);
  f.engine.input.QueueText("x");
  f.engine.input.QueueKey(Key::Return);
  f.Frames(1);
  EXPECT_EQ(f.engine.ui.focused(), nullptr);
}

// The game gives the keyboard only to a field that is shown and interactable; a scene that loads
// takes it from whatever field had it.
TEST(InputFieldTest, OnlyAShownInteractableFieldTakesTheKeyboardAndANewSceneTakesItBack) {
  constexpr const char* kFields = R"({"objects": [
    {"name": "UI", "components": [{"type": "Canvas"}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "children": [
       {"name": "Open", "components": [{"type": "Image"}, {"type": "InputField"}]},
       {"name": "Locked", "components": [{"type": "Image"}, {"type": "InputField", "interactable": false}]},
       {"name": "Hidden", "active": false, "components": [{"type": "Image"}, {"type": "InputField"}]}
     ]}]})";
  EngineFixture f;
  f.engine.screen = {1600, 800};
  ASSERT_TRUE(f.Load(kFields));
  auto field = [&](const char* name) {
    return f.Find(std::string("UI/") + name)->GetComponent<InputField>();
  };
  for (const char* name : {"Locked", "Hidden"}) {
    f.engine.ui.Focus(field(name));
    EXPECT_EQ(f.engine.ui.focused(), nullptr) << name;
  }
  f.engine.ui.Focus(field("Open"));
  EXPECT_EQ(f.engine.ui.focused(), field("Open"));
  ASSERT_TRUE(f.Load(kFields));
  EXPECT_EQ(f.engine.ui.focused(), nullptr);
}

// Enter ends the edit, telling the field's end-of-edit calls; Escape leaves the field and tells nothing;
// either key goes on to the game. A field whose object is hidden lets go of the keyboard, and what is
// typed then goes nowhere.
TEST(InputFieldTest, EnterEndsTheEditEscapeLeavesAndAHiddenFieldLetsGo) {
  constexpr const char* kField = R"({"objects": [
    {"name": "UI", "components": [{"type": "Canvas"}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "children": [
       {"name": "Panel", "children": [{"name": "Name", "components": [{"type": "Image"},
         {"type": "InputField", "onEndEdit": [{"target": "@UI/Done", "component": "SoundPlayer", "op": "Play"}]}]}]},
       {"name": "Done", "components": [{"type": "SoundPlayer"}]}
     ]}]})";
  EngineFixture f;
  f.engine.screen = {1600, 800};
  ASSERT_TRUE(f.Load(kField));
  auto* field = f.Find("UI/Panel/Name")->GetComponent<InputField>();
  auto* done = f.Find("UI/Done")->GetComponent<SoundPlayer>();
  struct Case {
    Key key;
    int endings;
  };
  for (Case c : {Case{Key::Return, 1}, Case{Key::Escape, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.key));
    const int before = done->plays();
    f.engine.ui.Focus(field);
    f.engine.input.QueueText("a");
    f.engine.input.QueueKey(c.key);
    f.Frames(1);
    EXPECT_EQ(f.engine.ui.focused(), nullptr);
    EXPECT_EQ(done->plays() - before, c.endings);
    EXPECT_TRUE(f.engine.input.GetKeyDown(c.key));
  }
  EXPECT_EQ(field->text(), "aa");
  f.engine.ui.Focus(field);
  f.Find("UI/Panel")->SetActive(false);
  f.Frames(1);
  EXPECT_EQ(f.engine.ui.focused(), nullptr);
  f.Find("UI/Panel")->SetActive(true);
  f.engine.input.QueueText("b");
  f.Frames(1);
  EXPECT_EQ(field->text(), "aa");
}

// A scene that loads lets go of what the old one held: an open list, a press in progress (whose release
// clicks nothing in the new scene), the keyboard and the focus ring.
TEST(InputFieldTest, ANewSceneLetsGoOfThePressTheKeyboardAndTheRing) {
  constexpr const char* kScene = R"({"objects": [
    {"name": "UI", "components": [{"type": "Canvas"}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "children": [
       {"name": "Ok", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 50]}, "position": [100, 100],
        "components": [{"type": "Image"}, {"type": "SoundPlayer"},
                       {"type": "Button", "onClick": [{"target": "@UI/Ok", "component": "SoundPlayer", "op": "Play"}]}]},
       {"name": "Name", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 60]}, "position": [100, 300],
        "components": [{"type": "Image"}, {"type": "InputField"}]},
       {"name": "Choice", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 40]}, "position": [700, 100],
        "components": [{"type": "Image"}, {"type": "Dropdown", "options": ["Bir", "İki"]}]}
     ]}]})";
  EngineFixture f;
  f.engine.screen = {1600, 800};
  ASSERT_TRUE(f.Load(kScene));
  // An open list first.
  f.engine.input.QueuePointerDown({750, 120});
  f.engine.input.QueuePointerUp();
  f.Frames(1);
  ASSERT_NE(f.engine.ui.openDropdown(), nullptr);
  ASSERT_TRUE(f.Load(kScene));
  EXPECT_EQ(f.engine.ui.openDropdown(), nullptr);
  f.engine.input.QueuePointerDown({150, 120});
  f.Frames(1);
  f.engine.ui.ring().Step(1);  // after the press, which takes the ring away
  ASSERT_NE(f.engine.ui.ring().placed(), nullptr);
  f.engine.ui.Focus(f.Find("UI/Name")->GetComponent<InputField>());
  ASSERT_NE(f.engine.ui.focused(), nullptr);
  ASSERT_TRUE(f.Load(kScene));
  EXPECT_EQ(f.engine.ui.focused(), nullptr);
  EXPECT_EQ(f.engine.ui.ring().placed(), nullptr);
  f.engine.input.QueuePointerUp();
  f.Frames(1);
  EXPECT_EQ(f.Find("UI/Ok")->GetComponent<SoundPlayer>()->plays(), 0);
  // Control: a press and release within the new scene clicks.
  f.engine.input.QueuePointerDown({150, 120});
  f.Frames(1);
  f.engine.input.QueuePointerUp();
  f.Frames(1);
  EXPECT_EQ(f.Find("UI/Ok")->GetComponent<SoundPlayer>()->plays(), 1);
}

TEST(UtfTest, SanitizeKeepsValidTextWithoutControlsUpToTheLimit) {
  struct Case {
    std::string in;
    size_t limit;
    std::string out;
  };
  const Case cases[] = {
      {"Ayşe", 0, "Ayşe"},
      {"a\nb\tc\x7f", 0, "abc"},
      {"ok\xff\xfe!", 0, "ok!"},          // invalid bytes
      {"\xc0\xaf", 0, ""},                // an overlong slash
      {"\xed\xa0\x80x", 0, "x"},          // a surrogate
      {"<b>bold</b>", 0, "<b>bold</b>"},  // tags are text like any other
      {"שלום", 2, "של"},                  // right-to-left text, cut by characters
      {std::string(10000, 'x'), 24, std::string(24, 'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8::Sanitize(c.in, c.limit), c.out) << c.in.substr(0, 20);
}

TEST_F(WidgetsTest, SliderKeepsItsValueInRangeAndReportsChanges) {
  auto* slider = f.Find("UI/Counter")->GetComponent<Slider>();
  slider->SetValue(100);
  EXPECT_EQ(slider->value(), 1);
  slider->SetValue(-3);
  EXPECT_EQ(slider->value(), 0);
  slider->SetMax(10);
  slider->SetValue(7.5f);
  slider->SetMax(5);
  EXPECT_EQ(slider->value(), 5);
}

// A press on a slider sets it where the pointer is along its track, and it follows the held pointer,
// held at its ends beyond them, until the release; one that does not interact, or has no width to
// follow, keeps its value.
TEST(SliderTest, APressedSliderFollowsThePointerAlongItsTrack) {
  EngineFixture f;
  f.engine.screen = {1600, 800};
  ASSERT_TRUE(f.Load(R"({"objects": [
    {"name": "UI", "components": [{"type": "Canvas"}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "children": [
       {"name": "Volume", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 20]}, "position": [100, 100],
        "components": [{"type": "Image"}, {"type": "Slider"}]},
       {"name": "Locked", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 20]}, "position": [100, 200],
        "components": [{"type": "Image"}, {"type": "Slider", "interactable": false}]},
       {"name": "Flat", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [0, 20]}, "position": [100, 300],
        "components": [{"type": "Image"}, {"type": "Slider"}]}
     ]}]})"));
  // A touch area lets a press reach the slider of no width.
  f.engine.ui.SetMinimumTouchSize(44);
  auto* volume = f.Find("UI/Volume")->GetComponent<Slider>();
  f.engine.input.QueuePointerDown({200, 110});
  f.Frames(1);
  EXPECT_FLOAT_EQ(volume->value(), 0.25f);
  struct Step {
    float x;
    float value;
  };
  for (Step step :
       {Step{400, 0.75f}, Step{50, 0}, Step{300, 0.5f}, Step{900, 1}, Step{500, 1}, Step{100, 0}}) {
    f.engine.input.QueuePointerMove({step.x, 110});
    f.Frames(1);
    EXPECT_FLOAT_EQ(volume->value(), step.value) << "held at x " << step.x;
  }
  f.engine.input.QueuePointerUp();
  f.Frames(1);
  f.engine.input.QueuePointerMove({300, 110});
  f.Frames(1);
  EXPECT_FLOAT_EQ(volume->value(), 0) << "released";

  for (const char* name : {"Locked", "Flat"}) {
    SCOPED_TRACE(name);
    SceneObject* object = f.Find(std::string("UI/") + name);
    auto* slider = object->GetComponent<Slider>();
    const float y = object->localPosition.y + 10;
    f.engine.input.QueuePointerDown({110, y});
    f.Frames(1);
    f.engine.input.QueuePointerMove({450, y});
    f.Frames(1);
    f.engine.input.QueuePointerUp();
    f.Frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 0);
  }
  // Control: the same press on the first slider does move it.
  f.engine.input.QueuePointerDown({110, 110});
  f.engine.input.QueuePointerMove({450, 110});
  f.Frames(1);
  EXPECT_GT(volume->value(), 0.5f);
}

// A press on a dropdown opens its list below it, one row per option; a press on a row chooses that
// option and closes the list without reaching what lies under the row; a press elsewhere closes it
// and chooses nothing.
TEST(DropdownTest, APressOnARowChoosesItsOptionAndElsewhereClosesTheList) {
  EngineFixture f;
  f.engine.screen = {1600, 800};
  ASSERT_TRUE(f.Load(R"({"objects": [
    {"name": "UI", "components": [{"type": "Canvas"}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "children": [
       {"name": "Behind", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 40]}, "position": [100, 180],
        "components": [{"type": "Image"}, {"type": "SoundPlayer"},
                       {"type": "Button", "onClick": [{"target": "@UI/Behind", "component": "SoundPlayer", "op": "Play"}]}]},
       {"name": "Choice", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 40]}, "position": [100, 100],
        "components": [{"type": "Image"}, {"type": "Dropdown", "options": ["Bir", "İki", "Üç"]}]},
       {"name": "Solo", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 40]}, "position": [600, 100],
        "components": [{"type": "Image"}, {"type": "Dropdown", "options": ["Tek"]}]}
     ]}]})"));
  auto* choice = f.Find("UI/Choice")->GetComponent<Dropdown>();
  auto* behind = f.Find("UI/Behind")->GetComponent<SoundPlayer>();
  auto press = [&](Vec2 at) {
    f.engine.input.QueuePointerDown(at);
    f.Frames(1);
    f.engine.input.QueuePointerUp();
    f.Frames(1);
  };
  press({150, 120});
  ASSERT_EQ(f.engine.ui.openDropdown(), choice);
  EXPECT_TRUE(choice->expanded);
  const std::vector<Rect> rows = f.engine.ui.DropdownOptionRects();
  ASSERT_EQ(rows.size(), 3u);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_FLOAT_EQ(rows[i].x, 100);
    EXPECT_FLOAT_EQ(rows[i].y, 140 + 40 * static_cast<float>(i));
    EXPECT_FLOAT_EQ(rows[i].w, 200);
    EXPECT_FLOAT_EQ(rows[i].h, 40);
  }
  press({150, 195});  // the second row, over the button behind it
  EXPECT_EQ(choice->value(), 1);
  EXPECT_EQ(f.engine.ui.openDropdown(), nullptr);
  EXPECT_FALSE(choice->expanded);
  EXPECT_EQ(behind->plays(), 0);
  press({150, 120});
  ASSERT_EQ(f.engine.ui.openDropdown(), choice);
  press({900, 600});
  EXPECT_EQ(f.engine.ui.openDropdown(), nullptr);
  EXPECT_FALSE(choice->expanded);
  EXPECT_EQ(choice->value(), 1);
  press({150, 195});  // control: with the list closed the button behind takes the press
  EXPECT_EQ(behind->plays(), 1);
  EXPECT_EQ(choice->value(), 1);
  // A list of one row, closed by a press below it (where a second row would be).
  auto* solo = f.Find("UI/Solo")->GetComponent<Dropdown>();
  press({650, 120});
  ASSERT_EQ(f.engine.ui.openDropdown(), solo);
  ASSERT_EQ(f.engine.ui.DropdownOptionRects().size(), 1u);
  press({650, 195});
  EXPECT_EQ(f.engine.ui.openDropdown(), nullptr);
  EXPECT_EQ(solo->value(), 0);
}

TEST(AnimatorTest, BoolsSwitchStatesAndClipsEndOnTheirLastKey) {
  EngineFixture f;
  ASSERT_TRUE(
      f.Load(R"({"objects": [{"name": "Door", "components": [{"type": "Animator", "defaultState": "Closed",
    "states": [{"name": "Closed", "length": 0}, {"name": "Open", "length": 0.5, "tracks": [{"property": "x", "keys": [[0, 0], [0.5, 2]]}]}],
    "transitions": [{"param": "acil", "value": true, "to": "Open"}]}]}]})"));
  auto* animator = f.Find("Door")->GetComponent<Animator>();
  EXPECT_EQ(animator->state(), "Closed");
  animator->SetBool("acil", true);
  EXPECT_EQ(animator->state(), "Open");
  f.Frames(15);
  EXPECT_NEAR(f.Find("Door")->localPosition.x, 1.0f, 0.01f);
  f.Frames(30);
  EXPECT_EQ(f.Find("Door")->localPosition.x, 2.0f);
}

// Bool parameters are kept by name: those the data gives, those set later, and any other reads false.
// Setting one again changes only that one, and a transition reads the value it was last given.
TEST(AnimatorTest, BoolParametersAreKeptByName) {
  EngineFixture f;
  ASSERT_TRUE(
      f.Load(R"({"objects": [{"name": "Lift", "components": [{"type": "Animator", "defaultState": "Idle",
    "params": {"acil": true, "kapan": false},
    "states": [{"name": "Idle", "length": 0}, {"name": "Shut", "length": 0}, {"name": "Run", "length": 0}],
    "transitions": [{"param": "kapan", "value": true, "to": "Shut"}, {"param": "kos", "value": true, "to": "Run"}]}]}]})"));
  auto* animator = f.Find("Lift")->GetComponent<Animator>();
  struct Case {
    const char* name;
    bool value;
  };
  for (const Case& c : {Case{"acil", true}, Case{"kapan", false}, Case{"kos", false}, Case{"yok", false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(animator->GetBool(c.name), c.value);
  }
  EXPECT_EQ(animator->state(), "Idle");
  animator->SetBool("kos", true);  // a name the data did not give
  EXPECT_EQ(animator->state(), "Run");
  EXPECT_TRUE(animator->GetBool("kos"));
  animator->SetBool("acil", false);
  EXPECT_FALSE(animator->GetBool("acil"));
  EXPECT_TRUE(animator->GetBool("kos"));
  EXPECT_FALSE(animator->GetBool("kapan"));
  EXPECT_EQ(animator->state(), "Run");
  animator->SetBool("kos", false);
  animator->SetBool("kapan", true);  // the first transition whose value holds wins
  EXPECT_EQ(animator->state(), "Shut");
  EXPECT_TRUE(animator->GetBool("kapan"));
}

// Copies of a template each keep the bool parameters the template gives, as their own; an animator that
// plays a clip on itself and is given no parameters keeps nothing more than its state.
TEST(AnimatorTest, CopiesKeepTheirOwnParametersAndAPlainOneKeepsNone) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"templates": [
      {"name": "Lift", "components": [{"type": "Animator", "defaultState": "Idle", "params": {"acil": true},
        "states": [{"name": "Idle", "length": 0}, {"name": "Shut", "length": 0}],
        "transitions": [{"param": "acil", "value": false, "to": "Shut"}]}]},
      {"name": "Egg", "components": [{"type": "Animator", "defaultState": "Cik",
        "states": [{"name": "Cik", "length": 0.3, "tracks": [{"property": "scale", "ease": "back", "keys": [[0, 0.3], [0.3, 1]]}]}]}]}],
    "objects": []})"));
  Scene& scene = *f.engine.scene();
  auto* first = scene.Instantiate(*scene.FindPrefab("Lift"), {0, 0, 0}, 0)->GetComponent<Animator>();
  auto* second = scene.Instantiate(*scene.FindPrefab("Lift"), {1, 0, 0}, 0)->GetComponent<Animator>();
  EXPECT_TRUE(first->GetBool("acil"));
  EXPECT_TRUE(second->GetBool("acil"));
  first->SetBool("acil", false);
  EXPECT_EQ(first->state(), "Shut");
  EXPECT_FALSE(first->GetBool("acil"));
  EXPECT_TRUE(second->GetBool("acil"));
  EXPECT_EQ(second->state(), "Idle");
  auto* third = scene.Instantiate(*scene.FindPrefab("Lift"), {2, 0, 0}, 0)->GetComponent<Animator>();
  EXPECT_TRUE(third->GetBool("acil"));
  SceneObject* egg = scene.Instantiate(*scene.FindPrefab("Egg"), {0, 0, 0}, 0);
  f.Frames(30);
  EXPECT_EQ(egg->localScale.x, 1.0f);
  EXPECT_FALSE(egg->GetComponent<Animator>()->playing());
  EXPECT_FALSE(egg->GetComponent<Animator>()->keepsMore());
  EXPECT_TRUE(first->keepsMore());
}

// A clip that has ended plays again from its start when its state is played again.
TEST(AnimatorTest, AnEndedClipPlaysAgain) {
  EngineFixture f;
  ASSERT_TRUE(
      f.Load(R"({"objects": [{"name": "Egg", "components": [{"type": "Animator", "defaultState": "Cik",
    "states": [{"name": "Cik", "length": 0.5, "tracks": [{"property": "x", "keys": [[0, 0], [0.5, 2]]}]}]}]}]})"));
  auto* animator = f.Find("Egg")->GetComponent<Animator>();
  f.Frames(60);
  EXPECT_EQ(f.Find("Egg")->localPosition.x, 2.0f);
  EXPECT_FALSE(animator->playing());
  f.Find("Egg")->SetLocalPosition({7, f.Find("Egg")->localPosition.y, f.Find("Egg")->localPosition.z});
  f.Frames(10);
  EXPECT_EQ(f.Find("Egg")->localPosition.x, 7.0f);  // an ended clip no longer sets anything
  animator->Play("Cik");
  EXPECT_EQ(f.Find("Egg")->localPosition.x, 0.0f);
  f.Frames(15);
  EXPECT_NEAR(f.Find("Egg")->localPosition.x, 1.0f, 0.01f);
  f.Frames(30);
  EXPECT_EQ(f.Find("Egg")->localPosition.x, 2.0f);
}

// Two animators that move the same object apply in the scene's order (the later one wins), also when
// they play again after they have ended, whichever is played first: on a parent and its child, and
// two on one object.
TEST(AnimatorTest, AnimatorsPlayedAgainKeepTheSceneOrder) {
  constexpr const char* kNested =
      R"({"objects": [{"name": "P", "components": [{"type": "Animator", "defaultState": "Go",
      "states": [{"name": "Go", "length": 0.2, "tracks": [{"target": "C", "property": "x", "keys": [[0, 5], [0.2, 5]]}]}]}],
    "children": [{"name": "C", "components": [{"type": "Animator", "defaultState": "Go",
      "states": [{"name": "Go", "length": 0.4, "tracks": [{"property": "x", "keys": [[0, 7], [0.4, 7]]}]}]}]}]}]})";
  constexpr const char* kSideBySide = R"({"objects": [{"name": "P", "children": [{"name": "C", "components": [
      {"type": "Animator", "defaultState": "Go",
       "states": [{"name": "Go", "length": 0.2, "tracks": [{"property": "x", "keys": [[0, 5], [0.2, 5]]}]}]},
      {"type": "Animator", "defaultState": "Go",
       "states": [{"name": "Go", "length": 0.4, "tracks": [{"property": "x", "keys": [[0, 7], [0.4, 7]]}]}]}]}]}]})";
  struct Case {
    const char* scene;
    bool laterFirst;  // the later animator in the scene's order is played again first
  };
  for (const Case& c :
       {Case{kNested, true}, Case{kNested, false}, Case{kSideBySide, true}, Case{kSideBySide, false}}) {
    SCOPED_TRACE(::testing::Message() << (c.scene == kNested ? "nested" : "side by side")
                                      << (c.laterFirst ? ", later first" : ", earlier first"));
    EngineFixture f;
    ASSERT_TRUE(f.Load(c.scene));
    std::vector<Animator*> animators;
    for (SceneObject* o : {f.Find("P"), f.Find("P/C")})
      for (const auto& part : o->components())
        if (auto* a = dynamic_cast<Animator*>(part.get())) animators.push_back(a);
    ASSERT_EQ(animators.size(), 2u);
    f.Frames(5);
    EXPECT_EQ(f.Find("P/C")->localPosition.x, 7.0f);
    f.Frames(60);
    ASSERT_FALSE(animators[0]->playing());
    ASSERT_FALSE(animators[1]->playing());
    animators[c.laterFirst ? 1 : 0]->Play("Go");
    animators[c.laterFirst ? 0 : 1]->Play("Go");
    f.Frames(3);
    EXPECT_EQ(f.Find("P/C")->localPosition.x, 7.0f);
  }
}

// An animator advances only while it is enabled and its object shown; it goes on from where it stood.
// A template's animator never advances, even when played.
TEST(AnimatorTest, OnlyEnabledAnimatorsOfShownObjectsAdvance) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"templates": [{"name": "Sign", "components": [{"type": "Animator", "states": [
      {"name": "Go", "length": 1, "tracks": [{"property": "x", "keys": [[0, 0], [1, 2]]}]}]}]}],
    "objects": [
    {"name": "On", "components": [{"type": "Animator", "defaultState": "Go", "states": [
      {"name": "Go", "length": 1, "tracks": [{"property": "x", "keys": [[0, 0], [1, 2]]}]}]}]},
    {"name": "Off", "components": [{"type": "Animator", "defaultState": "Go", "states": [
      {"name": "Go", "length": 1, "tracks": [{"property": "x", "keys": [[0, 0], [1, 2]]}]}]}]},
    {"name": "Hidden", "components": [{"type": "Animator", "defaultState": "Go", "states": [
      {"name": "Go", "length": 1, "tracks": [{"property": "x", "keys": [[0, 0], [1, 2]]}]}]}]}]})"));
  f.Find("Off")->GetComponent<Animator>()->enabled = false;
  f.Find("Hidden")->SetActive(false);
  SceneObject* sign = f.engine.scene()->FindPrefab("Sign")->root;
  f.Frames(1);  // the scene plays
  sign->GetComponent<Animator>()->Play("Go");
  f.Frames(29);
  EXPECT_NEAR(f.Find("On")->localPosition.x, 1.0f, 0.01f);
  EXPECT_EQ(f.Find("Off")->localPosition.x, 0.0f);
  EXPECT_EQ(f.Find("Hidden")->localPosition.x, 0.0f);
  EXPECT_EQ(sign->localPosition.x, 0.0f);
  f.Find("Off")->GetComponent<Animator>()->enabled = true;
  f.Find("Hidden")->SetActive(true);
  f.Frames(15);
  EXPECT_NEAR(f.Find("Off")->localPosition.x, 0.5f, 0.01f);
  EXPECT_NEAR(f.Find("Hidden")->localPosition.x, 0.5f, 0.01f);
  EXPECT_EQ(sign->localPosition.x, 0.0f);
}

// A track that moves a child follows whichever child bears its name now: a destroyed one is left, a
// new one of the same name is moved, one given to another parent is no longer moved.
TEST(AnimatorTest, ATrackFollowsTheChildThatBearsItsName) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [{"name": "P", "components": [{"type": "Animator", "defaultState": "Go",
      "states": [{"name": "Go", "length": 1, "loop": true, "tracks": [{"target": "C", "property": "x", "keys": [[0, 3], [1, 3]]}]}]}],
    "children": [{"name": "C"}]}, {"name": "Q"}]})"));
  Scene& scene = *f.engine.scene();
  SceneObject* first = f.Find("P/C");
  f.Frames(2);
  EXPECT_EQ(first->localPosition.x, 3.0f);
  scene.Destroy(first);
  f.Frames(1);
  SceneObject* second = scene.CreateObject("C", f.Find("P"));
  f.Frames(2);
  EXPECT_EQ(second->localPosition.x, 3.0f);
  scene.SetParent(second, f.Find("Q"));
  second->SetLocalPosition({0, second->localPosition.y, second->localPosition.z});
  f.Frames(2);
  EXPECT_EQ(second->localPosition.x, 0.0f);
}

// A template's copies share its states, but each moves and fades its own parts: one copy's children are
// never the other's, even in the frame where both play.
TEST(AnimatorTest, CopiesShareTheirStatesAndEachMovesItsOwnChild) {
  EngineFixture f;
  ASSERT_TRUE(
      f.Load(R"({"templates": [{"name": "Card", "components": [{"type": "Animator", "defaultState": "Go",
      "states": [{"name": "Go", "length": 1, "tracks": [{"target": "Body", "property": "x", "keys": [[0, 0], [1, 2]]},
        {"target": "Body", "property": "alpha", "keys": [[0, 1], [1, 0.5]]}]}]}],
    "children": [{"name": "Body", "components": [{"type": "Image"}]}]}], "objects": []})"));
  Scene& scene = *f.engine.scene();
  SceneObject* a = scene.Instantiate(*scene.FindPrefab("Card"), {0, 0, 0}, 0);
  f.Frames(30);
  SceneObject* b = scene.Instantiate(*scene.FindPrefab("Card"), {5, 0, 0}, 0);
  EXPECT_EQ(a->GetComponent<Animator>()->states(), b->GetComponent<Animator>()->states());
  EXPECT_EQ(a->GetComponent<Animator>()->states(),
            scene.FindPrefab("Card")->root->GetComponent<Animator>()->states());
  f.Frames(15);
  SceneObject* bodyA = a->FindDescendant("Body");
  SceneObject* bodyB = b->FindDescendant("Body");
  EXPECT_NEAR(bodyA->localPosition.x, 1.5f, 0.05f);
  EXPECT_NEAR(bodyB->localPosition.x, 0.5f, 0.05f);
  EXPECT_NEAR(bodyA->GetComponent<Graphic>()->color.a, 0.625f, 0.02f);
  EXPECT_NEAR(bodyB->GetComponent<Graphic>()->color.a, 0.875f, 0.02f);
}

// An alpha track fades the object's canvas group when it has one, else what it draws; a canvas group
// added during the fade takes it over.
TEST(AnimatorTest, AnAlphaTrackFadesTheGroupOnceThereIsOne) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [{"name": "Sign", "components": [{"type": "Image"}, {"type": "Animator",
    "defaultState": "Fade", "states": [{"name": "Fade", "length": 1, "loop": true,
      "tracks": [{"property": "alpha", "keys": [[0, 0.5], [1, 0.5]]}]}]}]}]})"));
  SceneObject* sign = f.Find("Sign");
  auto* image = sign->GetComponent<Graphic>();
  f.Frames(2);
  EXPECT_EQ(image->color.a, 0.5f);
  image->color.a = 1;
  auto* group = sign->AddComponent(std::make_unique<CanvasGroup>());
  group->alpha = 1;
  f.Frames(2);
  EXPECT_EQ(group->alpha, 0.5f);
  EXPECT_EQ(image->color.a, 1.0f);
}

// An alpha track keeps fading its part while the scene makes and destroys other objects, and a part
// that goes with its object, or moves away with it, is never written again: a new child of the same
// name is faded instead.
TEST(AnimatorTest, AnAlphaTrackFollowsItsPartThroughObjectsMadeAndDestroyed) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"templates": [{"name": "C", "components": [{"type": "Image"}]}],
    "objects": [{"name": "P", "components": [{"type": "Animator", "defaultState": "Fade",
      "states": [{"name": "Fade", "length": 1, "loop": true, "tracks": [{"target": "C", "property": "alpha",
        "keys": [[0, 0.25], [1, 0.25]]}]}]}]}]})"));
  Scene& scene = *f.engine.scene();
  scene.Instantiate(*scene.FindPrefab("C"), {0, 0, 0}, 0, f.Find("P"));
  f.Frames(2);
  EXPECT_EQ(f.Find("P/C")->GetComponent<Graphic>()->color.a, 0.25f);
  for (int i = 0; i < 3; ++i) {
    scene.Destroy(scene.CreateObject("Other"));
    f.Frames(1);
    f.Find("P/C")->GetComponent<Graphic>()->color.a = 1;
    f.Frames(1);
    EXPECT_EQ(f.Find("P/C")->GetComponent<Graphic>()->color.a, 0.25f);
  }
  // The same parts again, made just after the first went (often where it was).
  scene.Destroy(f.Find("P/C"));
  f.Frames(1);
  SceneObject* again = scene.Instantiate(*scene.FindPrefab("C"), {0, 0, 0}, 0, f.Find("P"));
  auto* image = again->GetComponent<Graphic>();
  image->color.a = 1;
  f.Frames(2);
  EXPECT_EQ(image->color.a, 0.25f);
  // Moved away, it is left as it is, and the next child of that name is faded.
  scene.SetParent(again, nullptr);
  SceneObject* third = scene.Instantiate(*scene.FindPrefab("C"), {0, 0, 0}, 0, f.Find("P"));
  image->color.a = 1;
  third->GetComponent<Graphic>()->color.a = 1;
  f.Frames(2);
  EXPECT_EQ(third->GetComponent<Graphic>()->color.a, 0.25f);
  EXPECT_EQ(image->color.a, 1.0f);
}

// With less motion asked for, a decorative track holds its first key while the clip plays on; the
// other tracks of the same clip go on as they were. Turned off again, it follows the clip's time.
TEST(AnimatorTest, ADecorativeTrackHoldsItsFirstKeyWhileMotionIsReduced) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [{"name": "P", "components": [{"type": "Animator", "defaultState": "Go",
      "states": [{"name": "Go", "length": 1, "loop": true, "tracks": [
        {"property": "y", "keys": [[0, 0.25], [0.5, 1], [1, 0.25]], "decorative": true},
        {"property": "x", "keys": [[0, 0], [1, 4]]}]}]}]}]})"));
  SceneObject* p = f.Find("P");
  struct Sample {
    float x, y;
  };
  auto run = [&](bool reduced) {
    f.engine.reducedMotion = reduced;
    std::vector<Sample> seen;
    for (int i = 0; i < 50; ++i) {
      f.Frames(1);
      seen.push_back({p->localPosition.x, p->localPosition.y});
    }
    return seen;
  };
  const std::vector<Sample> moving = run(false);
  const std::vector<Sample> still = run(true);
  float highest = 0;
  for (const Sample& s : moving) highest = std::max(highest, s.y);
  EXPECT_GT(highest, 0.9f);
  float lowestX = 4, highestX = 0;
  for (const Sample& s : still) {
    EXPECT_EQ(s.y, 0.25f);
    lowestX = std::min(lowestX, s.x);
    highestX = std::max(highestX, s.x);
  }
  EXPECT_GT(highestX - lowestX, 2.0f) << "the other track plays on";
  run(false);
  EXPECT_NE(p->localPosition.y, 0.25f);
}

}  // namespace
}  // namespace hz::testing
