// The game's rectangle in a window of any shape: the supported shapes fill the window, any other gets the
// nearest supported one centred between bars; input is taken in that rectangle and a press on a bar
// reaches nothing; the draw list places the frame there and covers the rest with the scene's bars.
#include "platform/viewport.hpp"

#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "platform/draw_list.hpp"
#include "platform/draw_text.hpp"
#include "platform/input.hpp"
#include "scenes/game_scenes.hpp"

namespace hz::testing {
namespace {

void ExpectRect(const Rect& r, Rect want) {
  EXPECT_FLOAT_EQ(r.x, want.x);
  EXPECT_FLOAT_EQ(r.y, want.y);
  EXPECT_FLOAT_EQ(r.w, want.w);
  EXPECT_FLOAT_EQ(r.h, want.h);
}

TEST(ViewportTest, TheNearestSupportedShapeCentredInTheWindow) {
  struct Case {
    Vec2 window;
    Rect area;
  };
  const Case cases[] = {
      // Supported shapes fill the window, from 4:3 to the 21:9 screens sold.
      {{1600, 800}, {0, 0, 1600, 800}},
      {{1280, 960}, {0, 0, 1280, 960}},
      {{1024, 768}, {0, 0, 1024, 768}},
      {{800, 400}, {0, 0, 800, 400}},
      {{1920, 820}, {0, 0, 1920, 820}},
      {{2560, 1080}, {0, 0, 2560, 1080}},
      {{3440, 1440}, {0, 0, 3440, 1440}},
      // Narrower than 4:3: the full width, bars above and below.
      {{960, 1080}, {0, 180, 960, 720}},
      {{800, 1100}, {0, 250, 800, 600}},
      {{1000, 900}, {0, 75, 1000, 750}},
      {{701, 1000}, {0, 237, 701, 526}},
      // Wider than 2.4:1: the full height, bars at the sides.
      {{1900, 500}, {350, 0, 1200, 500}},
      {{3841, 1080}, {624, 0, 2592, 1080}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.window.x << " x " << c.window.y);
    Viewport v = Viewport::Fit(c.window);
    ExpectRect(v.area, c.area);
    EXPECT_EQ(v.Barred(), c.area.w != c.window.x || c.area.h != c.window.y);
    // The bars and the area share the window out between them, to the pixel.
    float covered = v.area.w * v.area.h;
    for (const Rect& bar : v.Bars()) {
      EXPECT_GT(bar.w * bar.h, 0);
      covered += bar.w * bar.h;
    }
    EXPECT_FLOAT_EQ(covered, c.window.x * c.window.y);
    EXPECT_EQ(v.Bars().size(), v.Barred() ? 2u : 0u);
  }
}

TEST(ViewportTest, APressOnABarReachesNothingAndAPointerOnItStaysOnTheEdge) {
  Input in;
  in.SetViewport(Viewport::Fit({960, 1080}));  // the game at y 180..900

  in.QueuePointerDown({480, 100});  // on the top bar
  in.BeginFrame();
  EXPECT_FALSE(in.GetMouseButtonDown());
  in.QueuePointerUp();
  in.BeginFrame();
  EXPECT_FALSE(in.GetMouseButtonUp()) << "nothing was pressed";

  in.QueuePointerDown({480, 540});  // the window's centre is the game's centre
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButtonDown());
  EXPECT_EQ(in.mousePosition(), (Vec2{480, 360}));

  // Held and dragged onto the bottom bar: the pointer stops at the game's bottom edge.
  in.QueuePointerMove({700, 1000});
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButton());
  EXPECT_EQ(in.mousePosition(), (Vec2{700, 720}));
  // Beyond the window (a pointer the window captured while dragging): moved as it is.
  in.QueuePointerMove({-40, 1200});
  in.BeginFrame();
  EXPECT_EQ(in.mousePosition(), (Vec2{-40, 1020}));
  in.QueuePointerUp();
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButtonUp());

  // A touch on a bar neither touches nor presses; one on the game does both.
  in.QueueTouchDown(3, {480, 1000});
  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_FALSE(in.GetMouseButtonDown());
  in.QueueTouchUp(3);
  in.QueueTouchDown(4, {100, 200});
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).position, (Vec2{100, 20}));
  EXPECT_TRUE(in.GetMouseButtonDown());
}

TEST(ViewportTest, WithoutAViewportTheWindowIsTheGame) {
  Input in;
  in.QueuePointerDown({-5, 12000});
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButtonDown());
  EXPECT_EQ(in.mousePosition(), (Vec2{-5, 12000}));
}

class Measurer : public TextMeasurer {
 public:
  float Width(std::string_view utf8, int px, bool) override { return utf8.size() * px / 2.0f; }
  float LineHeight(int px) override { return px * 1.25f; }
};

const char* const kScene = R"({"objects": [
  {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 4, "background": "#1E2A44",
                                  "bars": "#6B4A2F", "barTrim": "#C9A227"}]},
  {"name": "Desk", "components": [{"type": "SpriteRenderer", "sprite": "a/desk", "size": [2, 2]}]}
]})";

TEST(ViewportTest, TheFrameMovesIntoTheGameAreaAndBarsInTheScenesColourCoverTheRest) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(kScene));
  Measurer m;
  DrawListBuilder builder{AssetDir() + "/art", m};
  auto deskOf = [](const DrawList& list) {
    for (const DrawCommand& c : list.commands)
      if (list.NameOf(c) == "a/desk") return c.rect;
    ADD_FAILURE() << "no desk drawn";
    return Rect{};
  };

  Color walnut, brass;
  ASSERT_TRUE(Color::Parse("#6B4A2F", walnut));
  ASSERT_TRUE(Color::Parse("#C9A227", brass));
  struct Case {
    Vec2 window;
    Rect area;
    Rect bars[2], trims[2];
  };
  // Bars at the sides of a wide window, above and below a narrow one; the trim on the bars along the
  // game's edges is a hundredth of its shorter side.
  const Case cases[] = {{{3000, 1000},
                         {300, 0, 2400, 1000},
                         {{0, 0, 300, 1000}, {2700, 0, 300, 1000}},
                         {{290, 0, 10, 1000}, {2700, 0, 10, 1000}}},
                        {{1200, 1000},
                         {0, 50, 1200, 900},
                         {{0, 0, 1200, 50}, {0, 950, 1200, 50}},
                         {{0, 41, 1200, 9}, {0, 950, 1200, 9}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.window.x << " x " << c.window.y);
    f.engine.SetWindowSize(c.window);
    EXPECT_EQ(f.engine.screen, (Vec2{c.area.w, c.area.h}));
    DrawList barred;
    builder.Build(f.engine, barred);
    f.engine.SetWindowSize({c.area.w, c.area.h});
    DrawList whole;
    builder.Build(f.engine, whole);

    EXPECT_EQ(barred.screen, c.window);
    ExpectRect(barred.viewport, c.area);
    ExpectRect(whole.viewport, {0, 0, c.area.w, c.area.h});
    Rect inWindow = deskOf(barred), own = deskOf(whole);
    ExpectRect(inWindow, {own.x + c.area.x, own.y + c.area.y, own.w, own.h});

    // The bars and their trim come last, over anything that reaches past the game's edge.
    ASSERT_EQ(barred.commands.size(), whole.commands.size() + 4);
    const DrawCommand* added = &barred.commands[whole.commands.size()];
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(added[i].op, DrawOp::RoundRect);
      EXPECT_EQ(added[i].color, i < 2 ? walnut : brass);
      ExpectRect(added[i].rect, i < 2 ? c.bars[i] : c.trims[i - 2]);
    }
  }
}

}  // namespace
}  // namespace hz::testing
