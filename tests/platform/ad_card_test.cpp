// The ad card: while the ad service plays a video in the window, the card covers the game on the draw
// list, a press on its skip button skips the video, and no press, key or text reaches the game.
#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "platform/draw_list.hpp"
#include "platform/draw_text.hpp"

namespace hz::testing {
namespace {

// Measures text by plain arithmetic, half the pixel size for each byte, so the layout under test
// depends on no font: "Atla" at 20 px is 40 wide and 25 high.
class HalfWidthMeasurer : public TextMeasurer {
 public:
  float Width(std::string_view utf8, int px, bool) override {
    return static_cast<float>(utf8.size()) * static_cast<float>(px) / 2;
  }
  float LineHeight(int px) override { return static_cast<float>(px) * 1.25f; }
};

const char* kEmptyScene = R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"}]}]})";

// Keeps the skip button's rectangle from the same layout function and screen size that the engine
// uses. A test that changes the screen after SetUp has to compute skip again.
class AdCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.engine.screen = {1600, 800};
    f.engine.adCard.look.title = "Baslik";
    f.engine.adCard.look.skipWord = "Atla";
    f.engine.adCard.look.skipPicture = "ui/atla";
    f.engine.adCard.look.countColor = {1, 0, 0, 1};
    std::string error;
    ASSERT_TRUE(f.Load(kEmptyScene, &error)) << error;
    skip = AdCardLayout::At(f.engine.screen).skipButton;
  }
  Vec2 SkipCentre() const { return {skip.x + skip.w / 2, skip.y + skip.h / 2}; }
  // Builds a new draw list on each call and returns its texts in drawing order, copied into
  // strings because the list ends with the call.
  std::vector<std::string> Texts() {
    DrawList list;
    builder.Build(f.engine, list);
    std::vector<std::string> texts;
    for (const auto& c : list.commands)
      if (c.op == DrawOp::Text) texts.emplace_back(c.text);
    return texts;
  }
  EngineFixture f;
  HalfWidthMeasurer m;
  // Declared after m, which its constructor takes: members are initialised in the order of their
  // declaration.
  DrawListBuilder builder{"/nonexistent-art", m};
  Rect skip;
};

TEST_F(AdCardTest, ThePressOnTheSkipButtonSkipsAndNoPressReachesTheGame) {
  struct Case {
    const char* what;
    bool onSkip;
    bool touch;
  };
  const Case cases[] = {{"mouse on skip", true, false},
                        {"touch on skip", true, true},
                        {"mouse on the card", false, false},
                        {"touch beside the card", false, true}};
  // The cases share one engine, so each sets the skip count back to zero and ends by releasing its
  // own press; otherwise the next case would start with a finger or button still down.
  for (const auto& c : cases) {
    f.ads.inWindow = true;
    f.ads.skips = 0;
    Vec2 at = c.onSkip ? SkipCentre() : Vec2{100, 100};
    if (c.touch)
      f.engine.input.QueueTouchDown(3, at);
    else
      f.engine.input.QueuePointerDown(at);
    // The key and the text go into the same frame as the press, so one frame shows that all three
    // kinds of input are held back.
    f.engine.input.QueueKey(Key::Tab);
    f.engine.input.QueueText("7");
    f.Frames(1);
    EXPECT_EQ(f.ads.skips, c.onSkip ? 1 : 0) << c.what;
    EXPECT_FALSE(f.engine.input.GetMouseButtonDown()) << c.what;
    EXPECT_FALSE(f.engine.input.GetMouseButton()) << c.what;
    EXPECT_EQ(f.engine.input.touchCount(), 0) << c.what;
    EXPECT_FALSE(f.engine.input.GetKeyDown(Key::Tab)) << c.what;
    EXPECT_EQ(f.engine.input.typedText(), "") << c.what;
    if (c.touch)
      f.engine.input.QueueTouchUp(3);
    else
      f.engine.input.QueuePointerUp();
    f.Frames(1);
  }
}

// The counterpart of the test above: the press lands on the same spot, but with inWindow unset it
// reaches the game and skips nothing.
TEST_F(AdCardTest, WithoutAVideoInTheWindowInputGoesToTheGame) {
  f.engine.input.QueuePointerDown(SkipCentre());
  f.engine.input.QueueKey(Key::Tab);
  f.Frames(1);
  EXPECT_TRUE(f.engine.input.GetMouseButtonDown());
  EXPECT_TRUE(f.engine.input.GetKeyDown(Key::Tab));
  EXPECT_EQ(f.ads.skips, 0);
}

// The press began before the card, so the game already counts the button as down. If the card
// swallowed the release too, GetMouseButton would stay true after the player let go.
TEST_F(AdCardTest, APressHeldWhenTheCardComesUpIsReleasedNormally) {
  f.engine.input.QueuePointerDown({100, 100});
  f.Frames(1);
  f.ads.inWindow = true;
  f.engine.input.QueuePointerUp();
  f.Frames(1);
  EXPECT_TRUE(f.engine.input.GetMouseButtonUp());
  EXPECT_FALSE(f.engine.input.GetMouseButton());
}

TEST_F(AdCardTest, TheCardDrawsLastInTheGamesWordsWithTheSecondsRoundedUp) {
  // The scene has no text of its own, so the three texts expected below can only come from the
  // card.
  EXPECT_TRUE(Texts().empty());
  f.ads.inWindow = true;
  // Rounding up keeps "0" for when no time is left: 4.2 shows "5" and 0.01 still shows "1". A
  // negative rest is held at "0".
  const std::pair<float, const char*> counts[] = {{5, "5"}, {4.2f, "5"}, {0.01f, "1"}, {0, "0"}, {-1, "0"}};
  for (const auto& [left, shown] : counts) {
    f.ads.secondsLeftInWindow = left;
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Baslik", shown, "Atla"})) << left;
  }
  DrawList list;
  builder.Build(f.engine, list);
  ASSERT_FALSE(list.commands.empty());
  // The skip word as the very last command means that nothing of the game is painted over the
  // card.
  EXPECT_EQ(list.commands.back().text, "Atla");
  // The whole screen is covered first, and the skip picture sits inside the skip button.
  bool covered = false, picture = false;
  for (const auto& c : list.commands) {
    if (c.op == DrawOp::RoundRect && c.rect.w == 1600 && c.rect.h == 800) covered = true;
    if (list.NameOf(c) == "ui/atla")
      picture = c.rect.x >= skip.x && c.rect.x + c.rect.w <= skip.x + skip.w + 0.01f && c.rect.y == skip.y;
  }
  EXPECT_TRUE(covered);
  EXPECT_TRUE(picture);
}

// Thirty frames at 60 per second are 0.5 s of real time. Scaled time would give 0 here, and a
// second tick per frame would give 1.
TEST_F(AdCardTest, TheServiceHearsRealTimeOncePerFrameEvenWithTimeStopped) {
  f.engine.time.timeScale = 0;
  f.Frames(30, 60);
  EXPECT_NEAR(f.ads.ticked, 0.5, 1e-9);
}

}  // namespace
}  // namespace hz::testing
