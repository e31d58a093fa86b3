// Draw lists: rich-text runs, text layout, and the commands a small scene turns into (world order,
// camera, pivots, mirroring, the light, widgets, canvas groups, sliders, clips, particles).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine_fixture.hpp"
#include "platform/button.hpp"
#include "platform/draw_list.hpp"
#include "platform/draw_text.hpp"
#include "platform/label.hpp"
#include "platform/light2d.hpp"
#include "platform/particle_system.hpp"
#include "platform/renderer.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui_system.hpp"
#include "scenes/game_scenes.hpp"
#include "support/fixed_measurer.hpp"

namespace hz::testing {
namespace {

const Color kBase{0.1f, 0.2f, 0.3f, 1};
// Expected colours go through the same parser as the text under test, so the cases check which
// colour a run gets, not which channels a name stands for.
Color Named(const char* name) {
  Color c;
  Color::Parse(name, c);
  return c;
}

struct RichCase {
  const char* text;
  std::vector<StyledRun> runs;
};

TEST(RichTextTest, TagsBecomeStylesAndAnythingElseStaysAsTyped) {
  const Color red = Named("red"), green = Named("green");
  // The rules the cases pin: a closing tag returns to the enclosing style, not to the base; an
  // unclosed tag lasts to the end of the text; a closing tag with no opener is plain text; an
  // unknown colour leaves both of its tags in the text; and a tag pair around nothing yields no
  // run.
  const RichCase cases[] = {
      {"a<color=red>b</color>c", {{"a", kBase, false}, {"b", red, false}, {"c", kBase, false}}},
      {"<b>x</b>y", {{"x", kBase, true}, {"y", kBase, false}}},
      {"<color=#27AE60>open", {{"open", Named("#27AE60"), false}}},
      {"<color=\"red\">q</color>", {{"q", red, false}}},
      {"<color=red>a<color=green>b</color>c</color>",
       {{"a", red, false}, {"b", green, false}, {"c", red, false}}},
      {"<i>x</i>", {{"<i>x</i>", kBase, false}}},
      {"</color></b>x", {{"</color></b>x", kBase, false}}},
      {"<color=plum>x</color>", {{"<color=plum>x</color>", kBase, false}}},
      {"1 < 2 > 0", {{"1 < 2 > 0", kBase, false}}},
      {"<b></b>", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseRichText(c.text, kBase, false), c.runs) << c.text;
}

TEST(RichTextTest, ColourAlphaMultipliesTheBaseAlpha) {
  Color half = kBase;
  half.a = 0.5f;
  auto runs = ParseRichText("<color=#FF000080>x</color>", half, false);
  ASSERT_EQ(runs.size(), 1u);
  // Hex 80 is 128, so the tag's alpha is 128 / 255, about 0.502, and with the base's 0.5 the run
  // ends at about 0.251.
  EXPECT_NEAR(runs[0].color.a, 0.5f * 128 / 255, 1e-6);
  // A label without rich text shows the tags themselves.
  EXPECT_EQ(PlainText("<b>x</b>", kBase, false), (std::vector<StyledRun>{{"<b>x</b>", kBase, false}}));
}

class LayoutTest : public ::testing::Test {
 protected:
  // Goes through PlainText, so these tests see layout alone, without tag parsing.
  TextLayout Lay(const std::string& text, TextBox box) {
    return LayOutText(PlainText(text, kBase, false), box, m);
  }
  FixedMeasurer m;
};

TEST_F(LayoutTest, WrapsAtSpacesAndAlignsEachLine) {
  TextBox box{.width = 100, .height = 200, .px = 20, .alignment = 4};
  // Each word is 20 wide and each space 10: "aa bb cc dd" wraps after the third word.
  auto layout = Lay("aa bb cc dd", box);
  // Three words with their two spaces are 80 wide; a fourth would need 110 and the box has 100.
  // The space at the break belongs to neither run.
  ASSERT_EQ(layout.runs.size(), 2u);
  EXPECT_EQ(layout.runs[0].text, "aa bb cc");
  EXPECT_EQ(layout.runs[1].text, "dd");
  EXPECT_FLOAT_EQ(layout.runs[0].x, 10);  // (100 - 80) / 2
  // Each line is centred by its own width: (100 - 20) / 2.
  EXPECT_FLOAT_EQ(layout.runs[1].x, 40);
  // Two lines of 25 centred in 200.
  EXPECT_FLOAT_EQ(layout.runs[0].y, 75);
  EXPECT_FLOAT_EQ(layout.runs[1].y, 100);
}

TEST_F(LayoutTest, HardBreaksTrailingSpacesAndTheCaret) {
  TextBox box{.width = 400, .height = 100, .px = 20, .alignment = 0, .wrap = false};
  auto layout = Lay("UST\nKAT  ", box);
  ASSERT_EQ(layout.runs.size(), 2u);
  // Trailing spaces are cut from the drawn run, yet they count for the caret below: "KAT" and two
  // spaces are 5 characters of 10.
  EXPECT_EQ(layout.runs[1].text, "KAT");
  EXPECT_FLOAT_EQ(layout.runs[1].y, 25);
  // The caret stands after the typed spaces.
  EXPECT_FLOAT_EQ(layout.end.x, 50);
  EXPECT_FLOAT_EQ(layout.end.y, 25);
  auto empty = Lay("", {.width = 100, .height = 50, .px = 20, .alignment = 4});
  EXPECT_TRUE(empty.runs.empty());
  // Without text the caret stands where the first character would be centred, at half of 100.
  EXPECT_FLOAT_EQ(empty.end.x, 50);
}

TEST_F(LayoutTest, ShrinksToFitAndCutsWordsWiderThanTheBox) {
  // 10 characters at 40 px are 200 wide: the largest size that fits 120 is 24.
  auto shrunk =
      Lay("abcdefghij",
          {.width = 120, .height = 60, .px = 40, .alignment = 3, .wrap = false, .shrinkToFit = true});
  // Ten characters take 5 times the size in width, so 24 gives exactly 120. The line is then 30
  // high, well within 60, so the width decides.
  EXPECT_EQ(shrunk.px, 24);
  ASSERT_EQ(shrunk.runs.size(), 1u);
  auto kept = Lay("abcdefghij", {.width = 120, .height = 60, .px = 40, .alignment = 3, .wrap = false});
  // Without shrinkToFit the size stands, though the line is 200 wide in a box of 120.
  EXPECT_EQ(kept.px, 40);
  auto cut = Lay("abcdefghij", {.width = 100, .height = 0, .px = 20, .alignment = 0});
  ASSERT_EQ(cut.runs.size(), 1u);  // exactly 100 wide still fits
  auto cut2 = Lay("abcdefghijk", {.width = 100, .height = 0, .px = 20, .alignment = 0});
  // The eleventh character makes the word 110 wide. With no space to break at, it is cut between
  // characters and the rest goes to the next line.
  ASSERT_EQ(cut2.runs.size(), 2u);
  EXPECT_EQ(cut2.runs[1].text, "k");
}

// A floor under the sizes (a phone's readable size): a smaller wanted size is raised to it, a text
// shrinking to fit stops at it, and a larger size is left as it is.
TEST_F(LayoutTest, NoTextIsSetBelowTheFloor) {
  struct Case {
    int px, minPx;
    bool shrink;
    int expected;
  };
  // 10 characters in a box 120 wide: they fit up to 24 px.
  const Case cases[] = {{12, 1, false, 12},  {12, 18, false, 18}, {40, 1, true, 24},
                        {40, 30, true, 30},  {40, 20, true, 24},  {20, 30, true, 30},
                        {40, 30, false, 40}, {40, 0, true, 24},   {30, 30, true, 30}};
  for (const Case& c : cases) {
    auto layout = Lay("abcdefghij", {.width = 120,
                                     .height = 60,
                                     .px = c.px,
                                     .alignment = 3,
                                     .wrap = false,
                                     .shrinkToFit = c.shrink,
                                     .minPx = c.minPx});
    EXPECT_EQ(layout.px, c.expected) << c.px << " px, floor " << c.minPx << (c.shrink ? ", shrinking" : "");
  }
}

TEST_F(LayoutTest, StylesOfOneLineShareRunsAndKeepTheirOrder) {
  auto runs = ParseRichText("<color=red>Al</color> 5 <b>USD</b>", kBase, false);
  // A width of 0 sets no limit: the text wraps by default, yet its 80 pixels stay on one line.
  auto layout = LayOutText(runs, {.width = 0, .height = 0, .px = 20, .alignment = 0}, m);
  ASSERT_EQ(layout.runs.size(), 3u);
  EXPECT_EQ(layout.runs[0].text, "Al");
  EXPECT_EQ(layout.runs[1].text, " 5");  // spaces at a run's end draw nothing
  EXPECT_EQ(layout.runs[2].text, "USD");
  EXPECT_TRUE(layout.runs[2].bold);
  // The space cut from the end of " 5" still takes its 10 pixels, so "USD" starts after the five
  // characters of "Al 5 ". Without that the words would run together.
  EXPECT_FLOAT_EQ(layout.runs[2].x, 50);
  EXPECT_FLOAT_EQ(layout.width, 80);
}

TEST(ArtInfoTest, ReadsSizesFromTheSvgRoot) {
  Vec2 size;
  // The size must come from the attribute named exactly width, not from the stroke-width before
  // it, and the XML declaration ahead of the root and the px suffix must do no harm.
  EXPECT_TRUE(ArtInfo::ParseSvgSize(
      R"(<?xml version="1.0"?><svg xmlns="x" stroke-width="3" width="120" height="60px">)", size));
  EXPECT_FLOAT_EQ(size.x, 120);
  EXPECT_FLOAT_EQ(size.y, 60);
  // A viewBox alone or a size in percent gives no pixel size, so both are refused.
  EXPECT_FALSE(ArtInfo::ParseSvgSize(R"(<svg viewBox="0 0 10 10">)", size));
  EXPECT_FALSE(ArtInfo::ParseSvgSize(R"(<svg width="100%" height="100%">)", size));
}

// The borders come from the art folder's slices.json: the game's own table, and a table with entries
// that are not four numbers of zero or more, which give none rather than a broken picture.
TEST(ArtInfoTest, SliceBordersComeFromTheArtFoldersTable) {
  ArtInfo game(AssetDir() + "/art");
  EXPECT_EQ(game.Slices("ui/dropdown"), (Insets{24, 24, 70, 24}));
  EXPECT_EQ(game.Slices("apps/chat_in"), (Insets{40, 26, 26, 30}));
  EXPECT_TRUE(game.Slices("office/desk").empty());

  std::filesystem::path dir = std::filesystem::temp_directory_path() / "hazine-slices-test";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "slices.json")
      << R"({"about": "text", "a": [1, 2, 3, 4], "b": [1, 2, 3], "c": [1, -2, 3, 4],
    "d": [1, "2", 3, 4], "e": {"left": 1}, "f": [0, 0, 14, 0]})";
  ArtInfo art(dir.string());
  const std::pair<const char*, Insets> cases[] = {
      {"a", {1, 2, 3, 4}}, {"b", {}}, {"c", {}}, {"d", {}}, {"e", {}}, {"f", {0, 0, 14, 0}}, {"about", {}}};
  for (const auto& [name, insets] : cases) EXPECT_EQ(art.Slices(name), insets) << name;
  std::ofstream(dir / "slices.json") << "{ not json";
  EXPECT_TRUE(ArtInfo(dir.string()).Slices("a").empty());
  EXPECT_TRUE(ArtInfo("/nonexistent-art").Slices("ui/dropdown").empty());
  std::filesystem::remove_all(dir);
}

// A camera showing 16 x 8 units on 1600 x 800 pixels: 100 pixels a unit, world (0, 0) at (800, 400).
constexpr const char* kScene =
    R"({"sortingLayers": ["Background", "Default", "Furniture", "Actors", "Effects"],
  "objects": [
  {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 4, "background": "#1E2A44"}]},
  {"name": "Light", "components": [{"type": "Light2D", "intensity": 1}]},
  {"name": "Front", "position": [1, 0], "components": [{"type": "SpriteRenderer", "sprite": "a/front", "size": [2, 1], "sortingLayer": "Actors"}]},
  {"name": "Back", "components": [{"type": "SpriteRenderer", "sprite": "a/back", "size": [16, 8], "sortingLayer": "Background", "sortingOrder": 2}]},
  {"name": "Backer", "components": [{"type": "SpriteRenderer", "sprite": "a/backer", "size": [16, 8], "sortingLayer": "Background", "sortingOrder": 1}]},
  {"name": "Desk", "position": [-2, -1], "components": [{"type": "SpriteRenderer", "sprite": "a/desk", "size": [3, 2], "pivot": [0.5, 0], "sortingLayer": "Furniture"}]},
  {"name": "Walker", "position": [3, -2], "scale": [-1, 1, 1], "components": [{"type": "SpriteRenderer", "sprite": "a/walker", "size": [1, 2], "pivot": [0.25, 0], "sortingLayer": "Actors", "sortingOrder": 5}]},
  {"name": "Hidden", "active": false, "components": [{"type": "SpriteRenderer", "sprite": "a/hidden", "sortingLayer": "Effects"}]},
  {"name": "Far", "position": [40, 0], "components": [{"type": "SpriteRenderer", "sprite": "a/far", "sortingLayer": "Effects"}]},
  {"name": "Word", "position": [0, 2], "components": [{"type": "WorldText", "text": "+ 5", "fontSize": 50, "characterSize": 0.08, "anchor": 4, "sortingLayer": "Effects", "color": "#27AE60"}]},
  {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 5}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
   "children": [
     {"name": "Badge", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 50]}, "position": [10, 10],
      "components": [{"type": "Image", "color": "#FF0000", "cornerRadius": 8}]}
   ]},
  {"name": "Hud", "components": [{"type": "Canvas", "sortingOrder": 0}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
   "children": [
     {"name": "Plate", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 60]}, "position": [40, 20],
      "components": [{"type": "Image", "sprite": "ui/panel"}, {"type": "CanvasGroup", "alpha": 0.5}],
      "children": [
        {"name": "Money", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         "components": [{"type": "Label", "text": "Hazine: <color=green>5</color>", "richText": true, "fontSize": 20, "alignment": 3, "color": "#222222"}]}
      ]},
     {"name": "Volume", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 40]}, "position": [40, 700],
      "components": [{"type": "Slider", "min": 0, "max": 1, "value": 0.5, "trackSprite": "ui/slider_track",
                      "fillSprite": "ui/slider_fill", "knobSprite": "ui/slider_knob", "fillColor": "#27AE60"}]},
     {"name": "Bar", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 20]}, "position": [600, 700],
      "components": [{"type": "Image", "fillAmount": 0.25}]}
   ]}
]})";

class DrawListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.engine.screen = {1600, 800};
    std::string error;
    ASSERT_TRUE(f.Load(kScene, &error)) << error;
    builder.Build(f.engine, list);
  }
  const DrawCommand* Find(const std::string& image) const {
    for (const auto& c : list.commands)
      if (list.NameOf(c) == image) return &c;
    return nullptr;
  }
  std::vector<std::string> WorldImages() const {
    std::vector<std::string> names;
    for (const auto& c : list.commands)
      if (c.op == DrawOp::Image && list.NameOf(c).starts_with("a/")) names.emplace_back(list.NameOf(c));
    return names;
  }
  static void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.w, w);
    EXPECT_FLOAT_EQ(r.h, h);
  }
  EngineFixture f;
  FixedMeasurer m;
  DrawListBuilder builder{AssetDir() + "/art", m};
  DrawList list;
};

TEST_F(DrawListTest, WorldDrawsByLayerThenOrderThenSceneOrderAndSkipsWhatIsNotSeen) {
  // The scene lists Front first and Back before Backer, so scene order alone would fail. Layers go
  // Background, Furniture, Actors; within a layer the lower sortingOrder is drawn first, which
  // puts Backer (1) under Back (2) and Front (0) under Walker (5).
  EXPECT_EQ(WorldImages(), (std::vector<std::string>{"a/backer", "a/back", "a/desk", "a/front", "a/walker"}));
  EXPECT_EQ(Find("a/hidden"), nullptr);
  EXPECT_EQ(Find("a/far"), nullptr);  // off the screen
  EXPECT_EQ(list.clear, Named("#1E2A44"));
}

// The layers are the scene's: named otherwise, the same renderers draw in the scene's order of layers,
// and a layer the scene does not name draws with "Default".
TEST(DrawListLayersTest, TheSceneDataNamesTheLayersBackToFront) {
  EngineFixture f;
  f.engine.screen = {1600, 800};
  std::string error;
  ASSERT_TRUE(f.Load(R"({"sortingLayers": ["Actors", "Default", "Furniture"], "objects": [
    {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 4}]},
    {"name": "Desk", "components": [{"type": "SpriteRenderer", "sprite": "a/desk", "sortingLayer": "Furniture"}]},
    {"name": "Stray", "components": [{"type": "SpriteRenderer", "sprite": "a/stray", "sortingLayer": "Effects"}]},
    {"name": "Walker", "components": [{"type": "SpriteRenderer", "sprite": "a/walker", "sortingLayer": "Actors"}]},
    {"name": "Plain", "components": [{"type": "SpriteRenderer", "sprite": "a/plain", "sortingOrder": -1}]}]})",
                     &error))
      << error;
  EXPECT_EQ(f.engine.scene()->SortingLayerIndex("Furniture"), 2);
  EXPECT_EQ(f.engine.scene()->SortingLayerIndex("Effects"), 1);
  FixedMeasurer m;
  DrawListBuilder builder{AssetDir() + "/art", m};
  DrawList list;
  builder.Build(f.engine, list);
  std::vector<std::string> names;
  for (const auto& c : list.commands)
    if (c.op == DrawOp::Image) names.emplace_back(list.NameOf(c));
  EXPECT_EQ(names, (std::vector<std::string>{"a/walker", "a/plain", "a/stray", "a/desk"}));
}

TEST_F(DrawListTest, CameraPivotsAndMirrorsPlacePictures) {
  ExpectRect(Find("a/front")->rect, 800, 350, 200, 100);  // centred on (1, 0)
  ExpectRect(Find("a/desk")->rect, 450, 300, 300, 200);   // bottom centre on (-2, -1)
  // Mirrored about its foot: the pivot a quarter from the left becomes a quarter from the right.
  const DrawCommand* walker = Find("a/walker");
  ExpectRect(walker->rect, 1025, 400, 100, 200);
  EXPECT_TRUE(walker->flipX);
  EXPECT_FALSE(Find("a/front")->flipX);
  // The camera moving down one unit moves the world up on the screen.
  f.Find("Cam")->SetLocalPosition({f.Find("Cam")->localPosition.x, -1, f.Find("Cam")->localPosition.z});
  builder.Build(f.engine, list);
  ExpectRect(Find("a/front")->rect, 800, 250, 200, 100);
}

TEST_F(DrawListTest, TheLightDimsTheWorldButNotTheWidgets) {
  f.Find("Light")->GetComponent<Light2D>()->intensity = 0.5f;
  builder.Build(f.engine, list);
  const DrawCommand* front = Find("a/front");
  // The light multiplies the colour channels and leaves alpha alone; dimming alpha as well would
  // let the background show through the sprites.
  EXPECT_FLOAT_EQ(front->color.r, 0.5f);
  EXPECT_FLOAT_EQ(front->color.a, 1);
  EXPECT_FLOAT_EQ(Find("ui/panel")->color.r, 1);
}

TEST_F(DrawListTest, WidgetsFollowCanvasOrderGroupsAndRichText) {
  size_t panel = 0, badge = 0;
  std::vector<const DrawCommand*> texts;
  for (size_t i = 0; i < list.commands.size(); ++i) {
    const auto& c = list.commands[i];
    if (list.NameOf(c) == "ui/panel") panel = i;
    if (c.op == DrawOp::RoundRect && c.color == Named("#FF0000")) badge = i;
    if (c.op == DrawOp::Text && c.rect.y < 100) texts.push_back(&c);
  }
  EXPECT_LT(panel, badge);  // the canvas of order 5 draws over the one of order 0
  EXPECT_FLOAT_EQ(list.commands[badge].radius, 8);
  EXPECT_FLOAT_EQ(Find("ui/panel")->color.a, 0.5f);
  EXPECT_EQ(Find("ui/panel")->slices, (Insets{24, 24, 24, 24}));
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, "Hazine:");
  EXPECT_EQ(texts[1]->text, "5");
  EXPECT_EQ(texts[1]->color.g, Named("green").g);
  EXPECT_FLOAT_EQ(texts[1]->color.a, 0.5f);
  EXPECT_FLOAT_EQ(texts[1]->rect.x, 40 + 8 * 10);  // after "Hazine: " at 10 px a character
  EXPECT_EQ(texts[0]->px, 20);
  // A larger window scales the canvas, and its texts, with its height.
  f.engine.screen = {2000, 1000};
  builder.Build(f.engine, list);
  for (const auto& c : list.commands) {
    if (c.op == DrawOp::Text && c.text == "5") {
      EXPECT_EQ(c.px, 25);
    }
  }
}

TEST_F(DrawListTest, SlidersFillToTheirValueAndImagesClipTheirFill) {
  const DrawCommand* track = Find("ui/slider_track");
  const DrawCommand* fill = Find("ui/slider_fill");
  const DrawCommand* knob = Find("ui/slider_knob");
  ASSERT_TRUE(track && fill && knob);
  // The track is thinner than the slider's box: 28 of its 40 pixels, centred, so it starts 6 below
  // 700.
  ExpectRect(track->rect, 40, 706, 200, 28);
  EXPECT_FLOAT_EQ(knob->rect.x + knob->rect.w / 2, 140);  // half way
  EXPECT_FLOAT_EQ(fill->rect.w, 100);
  // fillAmount draws the left part of the image inside a clip.
  bool clipped = false;
  // Looks for a clip that holds exactly one command. Writing the bound as i + 2 keeps it right for
  // lists shorter than three, where subtracting from the unsigned size would wrap around.
  for (size_t i = 0; i + 2 < list.commands.size(); ++i)
    if (list.commands[i].op == DrawOp::PushClip && list.commands[i + 2].op == DrawOp::PopClip) {
      // The clip is a quarter of 200 wide, while the image inside keeps its full 200: a partly
      // filled image is cut off, not squeezed.
      ExpectRect(list.commands[i].rect, 600, 700, 50, 20);
      ExpectRect(list.commands[i + 1].rect, 600, 700, 200, 20);
      clipped = true;
    }
  EXPECT_TRUE(clipped);
}

// The host's smallest text size holds for widgets' texts and texts in the world alike.
TEST_F(DrawListTest, TheSmallestTextSizeRaisesSmallerTexts) {
  auto sizeOf = [&](const std::string& text) {
    for (const auto& c : list.commands)
      if (c.op == DrawOp::Text && c.text == text) return c.px;
    return 0;
  };
  ASSERT_EQ(sizeOf("Hazine:"), 20);
  ASSERT_EQ(sizeOf("+ 5"), 40);
  f.engine.ui.SetMinimumTextSize(30);
  builder.Build(f.engine, list);
  EXPECT_EQ(sizeOf("Hazine:"), 30);
  EXPECT_EQ(sizeOf("5"), 30);
  EXPECT_EQ(sizeOf("+ 5"), 40);
  f.engine.ui.SetMinimumTextSize(50);
  builder.Build(f.engine, list);
  EXPECT_EQ(sizeOf("+ 5"), 50);
  f.engine.ui.SetMinimumTextSize(0);
  builder.Build(f.engine, list);
  EXPECT_EQ(sizeOf("Hazine:"), 20);
}

TEST_F(DrawListTest, WorldTextsAreCentredOnTheirAnchorAndTheSameSceneGivesTheSameList) {
  const DrawCommand* word = nullptr;
  for (const auto& c : list.commands)
    if (c.op == DrawOp::Text && c.text == "+ 5") word = &c;
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(word->px, 40);  // 0.08 x 50 / 10 units at 100 pixels a unit
  // Three characters of 20 are 60 wide and a line of 40 px is 50 high. The anchor (0, 2) is at
  // pixel (800, 200), and half of each size is taken off to centre the text on it.
  ExpectRect(word->rect, 800 - 30, 200 - 25, 60, 50);
  DrawList again;
  builder.Build(f.engine, again);
  EXPECT_TRUE(again == list);
  // A change of alpha alone must make two lists differ, so equality has to compare colours as well
  // as places and texts.
  f.Find("Word")->GetComponent<WorldText>()->color.a = 0.25f;
  builder.Build(f.engine, again);
  EXPECT_FALSE(again == list);
}

// A world text with a wrap width breaks at spaces to stay within it, centred on its anchor; without one
// it stays on one line however long.
TEST_F(DrawListTest, AWorldTextBreaksIntoLinesWithinItsWrapWidth) {
  auto* word = f.Find("Word")->GetComponent<WorldText>();
  word->text = "aaa bb cccc";  // 40 px letters, 20 px wide
  struct Case {
    float wrapWidth;
    std::vector<std::string> lines;
  };
  for (const Case& c :
       {Case{0, {"aaa bb cccc"}}, Case{2.1f, {"aaa bb", "cccc"}}, Case{1.1f, {"aaa", "bb", "cccc"}}}) {
    word->wrapWidth = c.wrapWidth;
    DrawList out;
    builder.Build(f.engine, out);
    std::vector<std::string> lines;
    std::vector<float> tops;
    for (const auto& cmd : out.commands)
      if (cmd.op == DrawOp::Text && cmd.text.find_first_not_of("abc ") == std::string::npos) {
        lines.emplace_back(cmd.text);
        tops.push_back(cmd.rect.y);
        EXPECT_EQ(cmd.px, 40);
        // Each line centred on the anchor's x, 800.
        EXPECT_FLOAT_EQ(cmd.rect.x + cmd.rect.w / 2, 800) << cmd.text;
      }
    EXPECT_EQ(lines, c.lines) << c.wrapWidth;
    // The block of lines is centred on the anchor's y, 200, one line of 50 px under the other.
    ASSERT_FALSE(tops.empty());
    EXPECT_FLOAT_EQ(tops.front(), 200 - 25.0f * static_cast<float>(lines.size()));
    for (size_t i = 1; i < tops.size(); ++i) EXPECT_FLOAT_EQ(tops[i] - tops[i - 1], 50);
  }
}

// A slider's fill and handle are the parts its references name, whatever they are called: the fill
// grows from the left of its parent, the handle's centre moves along its parent; a slider with parts
// draws no pictures of its own.
// A builder keeps the commands of pictures that did not change between frames; what it lists is always
// what a new builder lists for the same scene, whatever moved, turned, changed its picture, colour, size
// or layer, hid, came or went, and when the camera or the light changes.
TEST_F(DrawListTest, KeptCommandsAreAlwaysWhatTheSceneShowsNow) {
  ASSERT_TRUE(f.Load(R"({"templates": [{"name": "Egg", "components": [
      {"type": "SpriteRenderer", "sprite": "a/egg", "size": [0.45, 0.575], "sortingLayer": "Furniture", "sortingOrder": 9}]}],
    "objects": [
      {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 4}]},
      {"name": "Light", "components": [{"type": "Light2D", "intensity": 1}]},
      {"name": "Holder", "position": [1, 1], "children": [
        {"name": "Held", "components": [{"type": "SpriteRenderer", "sprite": "a/held", "sortingLayer": "Actors"}]}]}]})"));
  Scene& scene = *f.engine.scene();
  std::mt19937 random(5);
  std::uniform_real_distribution<float> x(-9, 9), y(-5, 5), unit(0, 1);
  std::vector<SceneObject*> eggs;
  for (int i = 0; i < 40; ++i)
    eggs.push_back(scene.Instantiate(*scene.FindPrefab("Egg"), {x(random), y(random), 0}, 0));
  DrawList kept;
  builder.Build(f.engine, kept);
  for (int round = 0; round < 40; ++round) {
    for (int k = 0; k < 6; ++k) {
      SceneObject* egg = eggs[random() % eggs.size()];
      auto* sprite = egg->GetComponent<SpriteRenderer>();
      switch (random() % 9) {
        case 0:
          egg->SetLocalPosition({x(random), y(random), 0});
          break;
        case 1:
          egg->SetRotationZ(unit(random) * 90);
          break;
        case 2:
          egg->SetLocalScale({unit(random) < 0.5f ? -1.0f : 1.5f, 1, 1});
          break;
        case 3:
          sprite->SetSprite(unit(random) < 0.5f ? "a/egg" : "a/cracked");
          break;
        case 4:
          sprite->color.g = unit(random);
          break;
        case 5:
          sprite->SetSize({unit(random) + 0.1f, 0.5f});
          break;
        case 6:
          sprite->SetSortingLayer(unit(random) < 0.5f ? "Furniture" : "Effects");
          break;
        case 7:
          egg->SetActive(!egg->activeSelf());
          break;
        default:
          sprite->SetSortingOrder(static_cast<int>(random() % 20));
          break;
      }
    }
    if (round % 5 == 1) f.Find("Holder")->SetLocalPosition({x(random), y(random), 0});
    if (round % 7 == 2) f.Find("Cam")->SetLocalPosition({unit(random), unit(random), -10});
    if (round % 9 == 3) f.Find("Light")->GetComponent<Light2D>()->intensity = unit(random);
    if (round % 4 == 0) {
      scene.Destroy(eggs.front());
      eggs.erase(eggs.begin());
      eggs.push_back(scene.Instantiate(*scene.FindPrefab("Egg"), {x(random), y(random), 0}, 0));
    }
    f.Frames(1);
    builder.Build(f.engine, kept);
    FixedMeasurer fresh;
    DrawListBuilder anew{AssetDir() + "/art", fresh};
    anew.KeepNothing();
    DrawList now;
    anew.Build(f.engine, now);
    ASSERT_EQ(kept, now) << "round " << round;
  }
}

// A frame places again only the sprites that changed: one left alone is taken as it was, one that only
// fades or hides stays placed and has its colour and its shown state read again, and a moved camera
// places them all.
TEST_F(DrawListTest, OnlyWhatChangedIsPlacedAgain) {
  builder.Build(f.engine, list);
  EXPECT_EQ(builder.spritesPlaced(), 0u);
  // Those whose pictures lie on the screen, shown or not: all but the far one.
  EXPECT_EQ(builder.spritesKept(), 6u);
  auto* desk = f.Find("Desk");
  desk->SetLocalPosition({-1, -1, 0});
  builder.Build(f.engine, list);
  EXPECT_EQ(builder.spritesPlaced(), 1u);
  ExpectRect(Find("a/desk")->rect, 550, 300, 300, 200);
  desk->GetComponent<SpriteRenderer>()->color = {1, 0, 0, 0.5f};
  builder.Build(f.engine, list);
  EXPECT_EQ(builder.spritesPlaced(), 0u);
  EXPECT_EQ(Find("a/desk")->color, (Color{1, 0, 0, 0.5f}));
  f.Find("Walker")->SetActive(false);
  builder.Build(f.engine, list);
  EXPECT_EQ(builder.spritesPlaced(), 0u);
  EXPECT_EQ(Find("a/walker"), nullptr);
  f.Find("Walker")->SetActive(true);
  f.Find("Back")->GetComponent<SpriteRenderer>()->SetSortingOrder(0);
  builder.Build(f.engine, list);
  EXPECT_EQ(builder.spritesPlaced(), 1u);
  EXPECT_EQ(WorldImages(), (std::vector<std::string>{"a/back", "a/backer", "a/desk", "a/front", "a/walker"}));
  f.Find("Far")->SetLocalPosition({0, 3, 0});
  builder.Build(f.engine, list);
  EXPECT_EQ(builder.spritesPlaced(), 1u);
  EXPECT_EQ(builder.spritesKept(), 7u);
  EXPECT_NE(Find("a/far"), nullptr);
  f.engine.scene()->Destroy(desk);
  f.Frames(1);
  builder.Build(f.engine, list);
  EXPECT_EQ(builder.spritesPlaced(), 0u);
  EXPECT_EQ(builder.spritesKept(), 6u);
  EXPECT_EQ(Find("a/desk"), nullptr);
  f.Find("Cam")->SetLocalPosition({0.5f, 0, -10});
  builder.Build(f.engine, list);
  EXPECT_EQ(builder.spritesPlaced(), 6u);
}

// A sprite renderer given to an object already in the scene (one without a picture, one with another)
// is drawn on the next frame, where a builder that starts anew draws it.
TEST_F(DrawListTest, ASpriteGivenToAnObjectInTheSceneIsDrawnOnTheNextFrame) {
  struct Case {
    const char* object;
    const char* sprite;
    float x, y;  // where the picture's top left lands
  } cases[] = {{"Light", "a/late", 700, 350}, {"Desk", "a/late_desk", 500, 450}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    builder.Build(f.engine, list);
    ASSERT_EQ(Find(c.sprite), nullptr);
    auto sprite = std::make_unique<SpriteRenderer>();
    sprite->SetSprite(c.sprite);
    sprite->SetSize({2, 1});
    sprite->SetSortingLayer("Effects");
    f.Find(c.object)->AddComponent(std::move(sprite));
    builder.Build(f.engine, list);
    const DrawCommand* late = Find(c.sprite);
    ASSERT_NE(late, nullptr);
    ExpectRect(late->rect, c.x, c.y, 200, 100);
    DrawListBuilder anew{AssetDir() + "/art", m};
    anew.KeepNothing();
    DrawList reference;
    anew.Build(f.engine, reference);
    EXPECT_EQ(list, reference);
  }
}

// Two builders that keep sprites for one scene each see what the other took from the scene's log of
// changes, and place everything anew rather than miss a change.
TEST_F(DrawListTest, TwoKeepingBuildersOfOneSceneEachListWhatTheSceneShows) {
  FixedMeasurer other;
  DrawListBuilder second{AssetDir() + "/art", other}, reference{AssetDir() + "/art", other};
  reference.KeepNothing();
  DrawList mine, theirs, anew;
  const char* moved[] = {"Desk", "Front", "Walker", "Far"};
  for (int round = 0; round < 8; ++round) {
    f.Find(moved[round % 4])
        ->SetLocalPosition({static_cast<float>(round) - 4, 0.5f * static_cast<float>(round % 3), 0});
    builder.Build(f.engine, mine);
    if (round % 2) second.Build(f.engine, theirs);
    reference.Build(f.engine, anew);
    ASSERT_EQ(mine, anew) << "round " << round;
    if (round % 2) {
      ASSERT_EQ(theirs, anew) << "round " << round;
    }
  }
}

// A text is laid out once and found again on later frames; a new text adds its layout, and a layout
// no frame asked for in a while is forgotten.
TEST_F(DrawListTest, TextLayoutsAreFoundAgainAndForgottenWhenUnused) {
  const size_t first = builder.cachedLayouts();
  ASSERT_GT(first, 0u);
  for (int i = 0; i < 3; ++i) builder.Build(f.engine, list);
  EXPECT_EQ(builder.cachedLayouts(), first);
  f.Find("Word")->GetComponent<WorldText>()->text = "+ 6";
  builder.Build(f.engine, list);
  EXPECT_EQ(builder.cachedLayouts(), first + 1);
  for (int i = 0; i < 1250; ++i) builder.Build(f.engine, list);
  EXPECT_EQ(builder.cachedLayouts(), first);
}

// A kept picture follows a new picture name and a move to another named layer, whatever else stays.
TEST_F(DrawListTest, AKeptPictureFollowsItsNameAndItsLayer) {
  ASSERT_TRUE(f.Load(R"({"sortingLayers": ["Default", "Furniture", "Effects"], "objects": [
      {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 4}]},
      {"name": "Egg", "components": [{"type": "SpriteRenderer", "sprite": "a/egg", "sortingLayer": "Effects"}]},
      {"name": "Desk", "position": [0.5, 0], "components": [{"type": "SpriteRenderer", "sprite": "a/desk", "sortingLayer": "Furniture"}]}]})"));
  auto images = [&] {
    builder.Build(f.engine, list);
    std::vector<std::string> names;
    for (const auto& c : list.commands)
      if (c.op == DrawOp::Image) names.emplace_back(list.NameOf(c));
    return names;
  };
  EXPECT_EQ(images(), (std::vector<std::string>{"a/desk", "a/egg"}));
  EXPECT_EQ(images(), (std::vector<std::string>{"a/desk", "a/egg"}));
  auto* egg = f.Find("Egg")->GetComponent<SpriteRenderer>();
  egg->SetSprite("a/cracked");
  EXPECT_EQ(images(), (std::vector<std::string>{"a/desk", "a/cracked"}));
  egg->SetSortingLayer("Default");
  EXPECT_EQ(images(), (std::vector<std::string>{"a/cracked", "a/desk"}));
  egg->SetSortingLayer("Effects");
  EXPECT_EQ(images(), (std::vector<std::string>{"a/desk", "a/cracked"}));
}

TEST(DrawListSliderPartsTest, TheNamedPartsFollowTheValueInsideTheirParents) {
  EngineFixture f;
  f.engine.screen = {1600, 800};
  ASSERT_TRUE(f.Load(R"({"objects": [
    {"name": "UI", "components": [{"type": "Canvas"}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "children": [
       {"name": "Olcer", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 40]}, "position": [100, 100],
        "components": [{"type": "Slider", "min": 0, "max": 100, "value": 25, "fillRect": "@./Yol/Dolgu", "handleRect": "@./Ray/Topuz",
                        "trackSprite": "ui/slider_track"}],
        "children": [
          {"name": "Yol", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 0], "sizeDelta": [-20, 0]}, "position": [10, 0],
           "children": [{"name": "Dolgu", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 0], "sizeDelta": [0, 0]},
                         "components": [{"type": "Image", "sprite": "dolgu"}]}]},
          {"name": "Ray", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 0], "sizeDelta": [0, 0]},
           "children": [{"name": "Topuz", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0], "sizeDelta": [20, 0]},
                         "components": [{"type": "Image", "sprite": "topuz"}]}]}
        ]}
     ]}]})"));
  FixedMeasurer m;
  DrawListBuilder builder{"/nonexistent-art", m};
  auto rectOf = [&](const char* image) {
    DrawList list;
    builder.Build(f.engine, list);
    for (const auto& c : list.commands) EXPECT_NE(list.NameOf(c), "ui/slider_track");
    for (const auto& c : list.commands)
      if (list.NameOf(c) == image) return c.rect;
    ADD_FAILURE() << image;
    return Rect{};
  };
  EXPECT_FLOAT_EQ(rectOf("dolgu").x, 110);
  EXPECT_FLOAT_EQ(rectOf("dolgu").w, 380 * 0.25f);
  EXPECT_FLOAT_EQ(rectOf("topuz").x + 10, 100 + 400 * 0.25f);
  f.Find("UI/Olcer")->GetComponent<Slider>()->SetValue(100);
  EXPECT_FLOAT_EQ(rectOf("dolgu").w, 380);
  EXPECT_FLOAT_EQ(rectOf("topuz").x + 10, 500);
}

TEST(DrawListParticlesTest, ParticlesKeepTheirPictureShapeAndFadeAtTheEnd) {
  auto dir = std::filesystem::temp_directory_path() / "hazine_draw_list_art";
  std::filesystem::create_directories(dir / "money");
  // The picture is twice as wide as high. The particle system gives a single size, so the
  // proportions must be read from this file, which has to exist before the list is built.
  std::ofstream(dir / "money" / "note.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="60"></svg>)";
  EngineFixture f;
  f.engine.screen = {1600, 800};
  ASSERT_TRUE(f.Load(R"({"objects": [
    {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 4}]},
    {"name": "Burst", "components": [{"type": "ParticleSystem", "minCount": 3, "maxCount": 3, "lifetime": 0.9, "minSpeed": 0,
      "maxSpeed": 0, "gravity": 0, "size": 0.5, "sprites": ["money/note"], "destroyWhenDone": false}]}]})"));
  FixedMeasurer m;
  DrawListBuilder builder(dir.string(), m);
  DrawList list;
  builder.Build(f.engine, list);
  // No frame has run yet: the burst is out as soon as the scene is loaded. Equal minimum and
  // maximum counts make it exactly three.
  ASSERT_EQ(list.commands.size(), 3u);
  // Size 0.5 at 100 pixels a unit sets the width to 50, and the 120 by 60 picture makes the height
  // half of that.
  EXPECT_FLOAT_EQ(list.commands[0].rect.w, 50);
  EXPECT_FLOAT_EQ(list.commands[0].rect.h, 25);
  EXPECT_FLOAT_EQ(list.commands[0].color.a, 1);
  f.Frames(45);  // 0.75 s of 0.9: half of the last third is left
  builder.Build(f.engine, list);
  ASSERT_EQ(list.commands.size(), 3u);
  // One frame fades a particle by about 0.056 (1/60 of a second out of 0.3), more than the
  // tolerance, so a frame too many or too few fails here.
  EXPECT_NEAR(list.commands[0].color.a, 0.5f, 0.02f);
  std::filesystem::remove_all(dir);
}

// Only widgets keep room for their widget parts: a world picture and copies of a world template (lying
// eggs) keep none, after frames, a drawn list and a press, while the widgets beside them do.
TEST(DrawListWidgetPartsTest, OnlyWidgetsKeepWidgetParts) {
  EngineFixture f;
  f.engine.screen = {1600, 800};
  std::string error;
  ASSERT_TRUE(f.Load(R"({"templates": [{"name": "Egg", "components": [
      {"type": "SpriteRenderer", "sprite": "a/egg"}, {"type": "Collider2D", "circle": true, "radius": 0.3}]}],
    "objects": [
    {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 4}]},
    {"name": "Desk", "components": [{"type": "SpriteRenderer", "sprite": "a/desk"}]},
    {"name": "UI", "components": [{"type": "Canvas"}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "children": [{"name": "Button", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [100, 50]},
       "position": [300, 200], "components": [{"type": "Image"}, {"type": "Button"}]}]}]})",
                     &error))
      << error;
  Scene& scene = *f.engine.scene();
  std::vector<SceneObject*> eggs;
  for (int i = 0; i < 3; ++i)
    eggs.push_back(scene.Instantiate(*scene.FindPrefab("Egg"), {i - 1.0f, 0, 0}, 0));
  f.Frames(3);
  FixedMeasurer m;
  DrawListBuilder builder{AssetDir() + "/art", m};
  DrawList list;
  builder.Build(f.engine, list);
  f.engine.ui.IsOverWidget({300, 200});
  f.engine.ui.IsOverWidget({800, 400});
  EXPECT_TRUE(f.Find("UI")->keepsWidgetParts());
  EXPECT_TRUE(f.Find("UI/Button")->keepsWidgetParts());
  EXPECT_FALSE(f.Find("Desk")->keepsWidgetParts());
  EXPECT_FALSE(f.Find("Cam")->keepsWidgetParts());
  for (const SceneObject* egg : eggs) EXPECT_FALSE(egg->keepsWidgetParts());
  EXPECT_FALSE(scene.FindPrefab("Egg")->root->keepsWidgetParts());
  // What a widget's parts say is found from its components as before.
  EXPECT_EQ(WidgetPartsOf(*f.Find("UI/Button")).inputKind, WidgetParts::Input::Button);
}

}  // namespace
}  // namespace hz::testing
