// The keyboard's focus ring: its order over the shown controls of the top layer, what it passes over,
// what Left, Right, Enter and Space do to the control it is on, Space on the office with nothing in the
// ring, a text field in the ring, the pointer player who never sees it, and its outline.
#include "platform/focus_ring.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture.hpp"
#include "platform/button.hpp"
#include "platform/draw_list.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"
#include "platform/ui_system.hpp"

namespace hz::testing {
namespace {

// A 1600 x 800 canvas in three rows, each control 100 x 50 around its position; the rows' controls are
// listed out of their order on the screen. "Low" sits a little lower than its row's first control.
// A button's click plays the sound player on its own object, so presses can be counted. A second
// canvas above holds a hidden question.
constexpr const char* kControls = R"({"objects": [
  {"name": "UI", "components": [{"type": "Canvas"}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
   "children": [
     {"name": "Right", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [100, 50]}, "position": [900, 100],
      "components": [{"type": "Image"}, {"type": "SoundPlayer"},
                     {"type": "Button", "onClick": [{"target": "@UI/Right", "component": "SoundPlayer", "op": "Play"}]}]},
     {"name": "Low", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [100, 50]}, "position": [600, 115],
      "components": [{"type": "Image"}, {"type": "SoundPlayer"},
                     {"type": "Button", "onClick": [{"target": "@UI/Low", "component": "SoundPlayer", "op": "Play"}]}]},
     {"name": "Left", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [100, 50]}, "position": [300, 100],
      "components": [{"type": "Image"}, {"type": "SoundPlayer"},
                     {"type": "Button", "onClick": [{"target": "@UI/Left", "component": "SoundPlayer", "op": "Play"}]}]},
     {"name": "Volume", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [100, 50]}, "position": [900, 250],
      "components": [{"type": "Slider"}],
      "children": [
        {"name": "Track", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, "components": [{"type": "Image"}]}
      ]},
     {"name": "Name", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [100, 50]}, "position": [300, 250],
      "components": [{"type": "Image"}, {"type": "InputField"}]},
     {"name": "Choice", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [100, 50]}, "position": [300, 400],
      "components": [{"type": "Image"}, {"type": "Dropdown", "options": ["bir", "iki", "üç"]}]},
     {"name": "Off", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [100, 50]}, "position": [600, 400],
      "components": [{"type": "Image"}, {"type": "Button", "interactable": false}]},
     {"name": "Hidden", "active": false, "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [100, 50]}, "position": [1000, 400],
      "components": [{"type": "Image"}, {"type": "Button"}]},
     {"name": "Faded", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [100, 50]}, "position": [1200, 400],
      "components": [{"type": "Image"}, {"type": "CanvasGroup", "alpha": 0}, {"type": "Button"}]},
     {"name": "Cover", "active": false, "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [200, 200]}, "position": [300, 150],
      "components": [{"type": "Image"}]}
   ]},
  {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 5}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
   "children": [
     {"name": "Yes", "active": false, "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [100, 50]}, "position": [1400, 700],
      "components": [{"type": "Image"}, {"type": "SoundPlayer"},
                     {"type": "Button", "onClick": [{"target": "@Top/Yes", "component": "SoundPlayer", "op": "Play"}]}]}
   ]}]})";

// Gives every text zero width and a line as high as its pixel size. That is enough here, because
// the one test that builds a whole draw list looks only at the commands at its end.
class NoText : public TextMeasurer {
 public:
  float Width(std::string_view, int, bool) override { return 0; }
  float LineHeight(int px) override { return static_cast<float>(px); }
};

// googletest makes a new fixture for each test, so ring position, play counts, slider values and
// typed text start afresh. A test drives the engine through Press or the input queue and then
// reads the state that frame left behind.
class FocusRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The size is set before the load and the first frame so that one canvas unit is one screen
    // pixel. Positions in the scene data can then be used directly as pointer coordinates and
    // outline rectangles.
    f.engine.screen = {1600, 800};
    ASSERT_TRUE(f.Load(kControls));
    f.Frames(1);
  }
  FocusRing& ring() { return f.engine.ui.ring(); }
  // Names the controls in ring order, so that a failed comparison can be read. Tests call it
  // straight after changing an object, with no frame between, so the ring has to work from the
  // present state of the scene.
  std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (const Component* c : ring().Order()) names.push_back(c->gameObject->name);
    return names;
  }
  // A null target becomes "nothing", which lets the tests treat the empty ring as one more stop.
  std::string On() {
    const Component* c = ring().target();
    return c ? c->gameObject->name : "nothing";
  }
  // The key is only queued, and the frame handles it. After the return, GetKeyDown still answers
  // for that frame, which is how tests tell a key the ring used up from one the game hears.
  void Press(Key key) {
    f.engine.input.QueueKey(key);
    f.Frames(1);
  }
  // The path must name an object with a SoundPlayer, that is Left, Low, Right or Yes, as neither
  // lookup is checked for null.
  int Plays(const char* path) { return f.Find(path)->GetComponent<SoundPlayer>()->plays(); }
  EngineFixture f;
};

TEST_F(FocusRingTest, TheOrderRunsTopToBottomThenLeftToRightOverTheShownInteractableControls) {
  // The disabled, the hidden and the wholly faded controls are passed over.
  EXPECT_EQ(Order(), (std::vector<std::string>{"Left", "Low", "Right", "Name", "Volume", "Choice"}));
}

TEST_F(FocusRingTest, ControlsThatChangeAreFollowed) {
  f.Find("UI/Hidden")->SetActive(true);
  f.Find("UI/Off")->GetComponent<Button>()->interactable = true;
  f.Find("UI/Right")->GetComponent<Button>()->interactable = false;
  // Off (x 600) and Hidden (x 1000) join the row at y 400 behind Choice (x 300). Faded stays out,
  // as its alpha is still 0.
  EXPECT_EQ(Order(), (std::vector<std::string>{"Left", "Low", "Name", "Volume", "Choice", "Off", "Hidden"}));
  // A control whose middle something covers cannot be pressed, so the ring passes it over too.
  f.Find("UI/Cover")->SetActive(true);
  // Cover reaches from 200 to 400 across and from 50 to 250 down. The middle of Left (300, 100)
  // lies inside and that of Name (300, 250) exactly on the edge, which counts as covered too.
  EXPECT_EQ(Order(), (std::vector<std::string>{"Low", "Volume", "Choice", "Off", "Hidden"}));
}

TEST_F(FocusRingTest, OnlyTheTopmostCanvasWithControlsIsInTheRing) {
  // The Top canvas is shown all along, but without a shown control it does not hold the ring,
  // which falls to the canvas below. Showing Yes is what moves the ring up.
  f.Find("Top/Yes")->SetActive(true);
  EXPECT_EQ(Order(), (std::vector<std::string>{"Yes"}));
  f.Find("Top/Yes")->SetActive(false);
  EXPECT_EQ(Order().size(), 6u);
}

// "Nothing" is a stop between the last control and the first: Up from Left empties the ring, a
// second Up enters at Choice, and Down from Choice empties it again.
TEST_F(FocusRingTest, UpAndDownGoRoundThroughNothing) {
  EXPECT_EQ(On(), "nothing");
  const std::vector<std::pair<Key, std::string>> steps = {
      {Key::Down, "Left"},   {Key::Down, "Low"},     {Key::Up, "Left"},
      {Key::Up, "nothing"},  {Key::Up, "Choice"},    {Key::Up, "Volume"},
      {Key::Down, "Choice"}, {Key::Down, "nothing"}, {Key::Down, "Left"}};
  for (const auto& [key, on] : steps) {
    Press(key);
    EXPECT_EQ(On(), on);
  }
}

TEST_F(FocusRingTest, EnterAndSpacePressTheButtonInTheRingAndTheGameDoesNotHearThem) {
  Press(Key::Down);
  Press(Key::Return);
  EXPECT_EQ(Plays("UI/Left"), 1);
  // The press used the key up, so game code asking for Return in the same frame must get no.
  EXPECT_FALSE(f.engine.input.GetKeyDown(Key::Return));
  Press(Key::Space);
  EXPECT_EQ(Plays("UI/Left"), 2);
  EXPECT_FALSE(f.engine.input.GetKeyDown(Key::Space));
  EXPECT_FALSE(f.engine.input.GetMouseButtonDown()) << "no tap on the office besides";
  EXPECT_EQ(Plays("UI/Low"), 0);
  // Tab is no key of the ring: the game hears it as before.
  Press(Key::Tab);
  EXPECT_TRUE(f.engine.input.GetKeyDown(Key::Tab));
  EXPECT_EQ(On(), "Left");
}

TEST_F(FocusRingTest, LeftAndRightMoveASliderByTenthsOfItsRange) {
  auto* volume = f.Find("UI/Volume")->GetComponent<Slider>();
  // With a range of 0 to 2 a tenth is 0.2. The start, 0.5, lies between two tenths on purpose: a
  // plain step would give 0.7, while the expected 0.8 is a whole number of tenths.
  volume->SetMax(2);
  volume->SetValue(0.5f);
  // Five steps pass Left, Low, Right and Name before Volume, so this also goes through the text
  // field, which must let Down out again.
  for (int i = 0; i < 5; ++i) Press(Key::Down);
  ASSERT_EQ(On(), "Volume");
  struct Case {
    Key key;
    float value;
  };
  // The first step lands on the next tenth; the ends hold.
  for (Case c : {Case{Key::Right, 0.8f}, Case{Key::Right, 1.0f}, Case{Key::Left, 0.8f}, Case{Key::Left, 0.6f},
                 Case{Key::Left, 0.4f}, Case{Key::Left, 0.2f}, Case{Key::Left, 0}, Case{Key::Left, 0}}) {
    Press(c.key);
    EXPECT_FLOAT_EQ(volume->value(), c.value);
  }
  // A tenth of 0 to 3 is 0.3, which would round back to 0 and leave the slider stuck; hence the
  // smallest step of 1.
  volume->wholeNumbers = true;
  volume->SetMax(3);
  Press(Key::Right);
  EXPECT_FLOAT_EQ(volume->value(), 1) << "a whole-number slider moves by one at least";
  EXPECT_FALSE(f.engine.input.GetKeyDown(Key::Right));
}

TEST_F(FocusRingTest, LeftAndRightChooseTheDropdownsNeighbouringOption) {
  auto* choice = f.Find("UI/Choice")->GetComponent<Dropdown>();
  // From nothing, Up enters at the end of the order, which is Choice.
  Press(Key::Up);
  ASSERT_EQ(On(), "Choice");
  // The three options have indices 0 to 2. The second Right at 2 changes nothing, so the choice
  // stops at its end and does not wrap round to 0.
  for (auto [key, value] : {std::pair{Key::Right, 1}, {Key::Right, 2}, {Key::Right, 2}, {Key::Left, 1}}) {
    Press(key);
    EXPECT_EQ(choice->value(), value);
  }
}

TEST_F(FocusRingTest, LeftAndRightOnAButtonReachTheGame) {
  Press(Key::Down);
  // A button has no use for Left or Right, so the key goes on to the game and the ring stays where
  // it is.
  Press(Key::Right);
  EXPECT_TRUE(f.engine.input.GetKeyDown(Key::Right));
  EXPECT_EQ(On(), "Left");
}

TEST_F(FocusRingTest, SpaceWithNothingInTheRingTapsTheMiddleOfTheScreen) {
  Press(Key::Space);
  EXPECT_TRUE(f.engine.input.GetMouseButtonDown());
  EXPECT_TRUE(f.engine.input.GetMouseButton()) << "held in its frame, as a quick click is";
  EXPECT_TRUE(f.engine.input.GetMouseButtonUp());
  // Half of 1600 x 800. No shown control lies there: Off ends at x 650, and Hidden, from 950 on,
  // is not shown.
  EXPECT_EQ(f.engine.input.mousePosition(), (Vec2{800, 400}));
  EXPECT_FALSE(f.engine.input.GetKeyDown(Key::Space));
  f.Frames(1);
  EXPECT_FALSE(f.engine.input.GetMouseButton()) << "released after its frame";
  // Over a control in the middle Space taps nothing: the control is no office.
  f.Find("UI/Low")->SetLocalPosition({800, 400, 0});
  // Low now spans 750 to 850 across and 375 to 425 down, over the middle. It is not in the ring
  // either, so Space must neither tap nor press it.
  Press(Key::Space);
  EXPECT_FALSE(f.engine.input.GetMouseButtonDown());
  EXPECT_EQ(Plays("UI/Low"), 0);
}

TEST_F(FocusRingTest, AFieldInTheRingTakesTheKeyboardAndUpOrDownLeaveIt) {
  auto* name = f.Find("UI/Name")->GetComponent<InputField>();
  for (int i = 0; i < 4; ++i) Press(Key::Down);
  ASSERT_EQ(On(), "Name");
  EXPECT_EQ(f.engine.ui.focused(), name);
  // Typed keys stay in the field: Space and Enter are no presses, Left and Right move the caret.
  f.engine.input.QueueText("ab");
  // All of this is handled in one frame, so the order of the queue must be kept: Left puts the
  // caret between a and b, and the blank then gives "a b". The Space key queued after its text
  // must not add a second blank.
  f.engine.input.QueueKey(Key::Left);
  f.engine.input.QueueText(" ");
  f.engine.input.QueueKey(Key::Space);
  f.Frames(1);
  EXPECT_EQ(name->text(), "a b");
  EXPECT_EQ(On(), "Name");
  EXPECT_EQ(Plays("UI/Right"), 0);
  // Right comes just before Name in the order. Leaving the field must also drop the text focus, or
  // later keys would still be typed into it.
  Press(Key::Up);
  EXPECT_EQ(f.engine.ui.focused(), nullptr);
  EXPECT_EQ(On(), "Right");
  Press(Key::Down);
  EXPECT_EQ(f.engine.ui.focused(), name);
  Press(Key::Down);
  EXPECT_EQ(f.engine.ui.focused(), nullptr);
  EXPECT_EQ(On(), "Volume");
}

TEST_F(FocusRingTest, DownFromAFieldThePointerFocusedGoesOnFromTheField) {
  f.engine.input.QueuePointerDown({300, 250});
  f.engine.input.QueuePointerUp();
  f.Frames(1);
  ASSERT_NE(f.engine.ui.focused(), nullptr);
  EXPECT_EQ(On(), "nothing") << "a field a pointer chose wears no ring";
  // The ring is empty, yet Down starts from the focused field and reaches Volume, the control
  // after Name. Starting from nothing would give Left.
  Press(Key::Down);
  EXPECT_EQ(On(), "Volume");
}

TEST_F(FocusRingTest, APointerPressTakesTheRingAway) {
  Press(Key::Down);
  ASSERT_EQ(On(), "Left");
  // No shown control is at this point, so a press on empty canvas is enough to clear the ring.
  f.engine.input.QueuePointerDown({1500, 700});
  f.engine.input.QueuePointerUp();
  f.Frames(1);
  EXPECT_EQ(On(), "nothing");
  std::vector<DrawCommand> outline;
  ring().Draw(outline);
  EXPECT_TRUE(outline.empty());
}

TEST_F(FocusRingTest, AControlThatLeavesTheTopLayerLeavesTheRing) {
  Press(Key::Down);
  ASSERT_EQ(On(), "Left");
  f.Find("Top/Yes")->SetActive(true);
  // No frame has run since Yes appeared, so target() itself has to notice that Left is no longer
  // in the top layer.
  EXPECT_EQ(On(), "nothing");
  Press(Key::Return);
  EXPECT_EQ(Plays("UI/Left"), 0) << "a control under the question cannot be pressed";
  EXPECT_TRUE(f.engine.input.GetKeyDown(Key::Return));
  Press(Key::Down);
  EXPECT_EQ(On(), "Yes");
  f.Find("Top/Yes")->SetActive(false);
  // This frame runs with Yes hidden, so the ring lets go of it and the next Down starts from
  // nothing.
  f.Frames(1);
  Press(Key::Down);
  EXPECT_EQ(On(), "Left") << "from nothing again";
}

// The outline is two bands clear of the control, which it surrounds on every side.
TEST_F(FocusRingTest, TheOutlineSurroundsTheControlInTheRing) {
  std::vector<DrawCommand> outline;
  ring().Draw(outline);
  EXPECT_TRUE(outline.empty()) << "nothing shown before a key moved the ring";
  Press(Key::Down);
  ring().Draw(outline);
  // Two bands on each of four sides make eight commands.
  ASSERT_EQ(outline.size(), 8u);
  // Left is 100 x 50 around (300, 100), so its corner is at 300 - 50 = 250 and 100 - 25 = 75.
  const Rect control{250, 75, 100, 50};
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  for (const DrawCommand& c : outline) {
    EXPECT_EQ(c.op, DrawOp::RoundRect);
    EXPECT_GE(c.rect.w, 2);
    EXPECT_GE(c.rect.h, 2);
    // A band is clear when it lies wholly to one side of the control; touching the edge is
    // allowed. Together with the outer bounds checked after the loop, this shows a frame around
    // the control and not a shape over it.
    const bool clear = c.rect.x + c.rect.w <= control.x || c.rect.x >= control.x + control.w ||
                       c.rect.y + c.rect.h <= control.y || c.rect.y >= control.y + control.h;
    EXPECT_TRUE(clear) << "a band over the control at " << c.rect.x << ", " << c.rect.y;
    left = std::min(left, c.rect.x);
    top = std::min(top, c.rect.y);
    right = std::max(right, c.rect.x + c.rect.w);
    bottom = std::max(bottom, c.rect.y + c.rect.h);
  }
  EXPECT_LT(left, control.x);
  EXPECT_LT(top, control.y);
  EXPECT_GT(right, control.x + control.w);
  EXPECT_GT(bottom, control.y + control.h);
  // The frame's draw list ends with it, over every widget.
  NoText measurer;
  DrawListBuilder builder("/nonexistent-art", measurer);
  DrawList list;
  builder.Build(f.engine, list);
  // Without this stop, a shorter list would make end() - 8 below point before its first command.
  ASSERT_GE(list.commands.size(), outline.size());
  EXPECT_TRUE(std::equal(outline.begin(), outline.end(), list.commands.end() - 8));
}

}  // namespace
}  // namespace hz::testing
