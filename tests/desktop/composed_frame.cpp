// The window keeps the unchanged bottom of the frame composed and draws only what lies above a changed
// area: its pixels must be those of the same list drawn whole, frame after frame, while the minister
// walks, a picture below him changes, the player taps and a template's copy comes and goes, also in the
// frames while the bottom is being composed a band at a time. The
// reference draws every list whole with its own software renderer on a plain surface.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <SDL_ttf.h>

#include "host/desktop/desktop_host.hpp"
#include "host/desktop/font_lookup.hpp"
#include "platform/renderer.hpp"
#include "platform/scene_object.hpp"
#include "scenes/game_scenes.hpp"
#include "test_window.hpp"

namespace hz {
namespace {

// Everything that a second SdlDraw needs, drawing into a surface of its own.
struct WholeDrawer {
  WholeDrawer(int w, int h) : art(AssetDir() + "/art") {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    std::string error;
    opened = renderer && text.Open(FindGameFonts(), error);
    text.SetRenderer(renderer);
    art.SetRenderer(renderer);
    draw = std::make_unique<SdlDraw>(renderer, art, text);
    draw->KeepComposed(false);
  }
  ~WholeDrawer() {
    draw.reset();
    // The caches' textures go before their renderer does.
    art.SetRenderer(nullptr);
    text.SetRenderer(nullptr);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  TextCache text;
  ArtCache art;
  std::unique_ptr<SdlDraw> draw;
  bool opened = false;
};

// The first pixel (x, y) where the two frames' colours differ, or -1 when none does.
long FirstDifference(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h) return 0;
  for (int y = 0; y < a->h; ++y) {
    auto* ra = reinterpret_cast<const Uint32*>(static_cast<const char*>(a->pixels) + y * a->pitch);
    auto* rb = reinterpret_cast<const Uint32*>(static_cast<const char*>(b->pixels) + y * b->pitch);
    for (int x = 0; x < a->w; ++x)
      if ((ra[x] & 0xFFFFFFu) != (rb[x] & 0xFFFFFFu)) return static_cast<long>(y) * a->w + x;
  }
  return -1;
}

class ComposedFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = FreshTestFolder("hazine-composed-");
    std::string error;
    host = OpenTestWindow(dir, error);
    ASSERT_TRUE(host) << error;
    ScriptRunner runner(*host, out, out);
    std::istringstream script("load 1\nset Mood.mood 100\nwait 1\n");
    ASSERT_EQ(runner.Run(script), 0) << out.str();
  }
  void TearDown() override {
    host.reset();
    std::filesystem::remove_all(dir);
  }
  // One frame, drawn by the window as it draws, and drawn whole by the reference; false (with a
  // failure) when their pixels differ.
  bool FrameMatches(WholeDrawer& whole, int frame, bool compare = true) {
    host->Step(1.0 / 60);
    DrawList list, copy;
    host->builder().Build(host->engine(), list);
    copy = list;
    host->drawer().Present(list, false);
    whole.draw->Invalidate();
    whole.draw->Present(copy, true);
    composedMost = std::max(composedMost, host->drawer().stats().composed);
    const SdlDraw::Stats& stats = host->drawer().stats();
    if (stats.composed > 0 && stats.dirtyRects > 0) ++composedFrames;
    // A band of the bottom composed while the frame changed: drawn partly from the new composition.
    if (stats.composedRows > 0 && stats.dirtyRects > 0) ++bandFrames;
    widestBand = std::max(widestBand, stats.composedRows);
    if (!compare) return true;
    SDL_Surface* a = host->drawer().ReadCanvas();
    SDL_Surface* b = whole.draw->ReadCanvas();
    const long at = FirstDifference(a, b);
    const int w = a ? a->w : 1;
    if (a) SDL_FreeSurface(a);
    if (b) SDL_FreeSurface(b);
    EXPECT_EQ(at, -1) << "frame " << frame << ": the pixels differ first at (" << at % w << ", " << at / w
                      << ")";
    return at == -1;
  }

  std::filesystem::path dir;
  std::unique_ptr<DesktopHost> host;
  std::ostringstream out;
  int composedMost = 0, composedFrames = 0, bandFrames = 0, widestBand = 0;
};

TEST_F(ComposedFrameTest, TheComposedFrameIsTheWholeFrameWhileTheOfficeChanges) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(SDL_GetRenderer(host->window()), &w, &h);
  WholeDrawer whole(w, h);
  ASSERT_TRUE(whole.opened);
  Scene& scene = *host->engine().scene();
  SceneObject* minister = scene.FindByPath("Ofis/UstKat/Bakan");
  ASSERT_NE(minister, nullptr);
  SceneObject* portrait = scene.FindByPath("Ofis/UstKat/Portre");
  ASSERT_NE(portrait, nullptr);
  auto* picture = portrait->GetComponent<SpriteRenderer>();
  ASSERT_NE(picture, nullptr);
  const float startX = minister->WorldPosition().x;
  const Vec2 freePoint{host->engine().screen.x * 0.5f, host->engine().screen.y * 0.2f};
  int frame = 0;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i)
      if (!FrameMatches(whole, ++frame)) return false;
    return true;
  };
  // The reference's pictures are rasterized at their sizes and tints over its first frames, as the
  // window's were.
  for (int i = 0; i < 5; ++i) FrameMatches(whole, 0, false);
  // Eggs lying all over the floor, many commands alike; then walking: the room settles below him and
  // is composed.
  const Vec3 floor = minister->WorldPosition();
  for (int i = 0; i < 200; ++i)
    scene.Instantiate(
        *scene.FindPrefab("Yumurta"),
        {floor.x - 6 + 0.06f * static_cast<float>(i), floor.y - 0.4f * static_cast<float>(i % 3), 0}, 0);
  ASSERT_TRUE(frames(90));
  // A picture below the walker fades and comes back; then taps; then a copy of the egg template lies
  // down and is taken away.
  picture->color.a = 0.5f;
  ASSERT_TRUE(frames(40));
  picture->color.a = 1;
  ASSERT_TRUE(frames(5));
  for (int tap = 0; tap < 3; ++tap) {
    host->engine().input.QueuePointerDown(freePoint);
    ASSERT_TRUE(frames(1));
    host->engine().input.QueuePointerUp();
    ASSERT_TRUE(frames(14));
  }
  SceneObject* egg = scene.Instantiate(*scene.FindPrefab("Yumurta"), minister->WorldPosition(), 0);
  ASSERT_TRUE(frames(40));
  scene.Destroy(egg);
  ASSERT_TRUE(frames(20));
  EXPECT_NE(minister->WorldPosition().x, startX) << "the minister never walked";
  // The composition was used, not only drawn past.
  EXPECT_GT(composedMost, 10);
  EXPECT_GT(composedFrames, 100);
  // Composing was spread over frames, and changed frames were drawn while it was under way.
  EXPECT_GT(widestBand, 0);
  EXPECT_LT(widestBand, h);
  EXPECT_GT(bandFrames, 2);
}

// A hint that sways by less than a pixel a frame: its picture and text land on the same pixels, so the
// frame is neither drawn nor shown again until they reach the next pixel, and then only their area is.
TEST(SubPixelMoveTest, APictureAndTextMovedByLessThanAPixelAreNotDrawnAgain) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ASSERT_EQ(TTF_Init(), 0);
  WholeDrawer drawer(320, 200), whole(320, 200);
  ASSERT_TRUE(drawer.opened && whole.opened);
  drawer.draw->KeepComposed(true);
  ArtNames names;
  const ArtId panelArt = names.Intern("ui/panel");
  auto hintAt = [&](float y) {
    DrawList list;
    list.art = &names;
    list.screen = {320, 200};
    list.clear = {0.2f, 0.3f, 0.4f, 1};
    DrawCommand panel;
    panel.op = DrawOp::Image;
    panel.image = panelArt;
    panel.rect = {40, y, 200, 60};
    panel.color = {1, 0.99f, 0.97f, 1};
    DrawCommand text;
    text.op = DrawOp::Text;
    text.text = list.Keep("Ofise dokun");
    text.px = 20;
    text.rect = {60, y + 15, 120, 24};
    text.color = {0.1f, 0.15f, 0.25f, 1};
    list.commands = {panel, text};
    return list;
  };
  struct Step {
    float y;
    bool drawn;  // whether the frame changed on the screen
  };
  // 40.2 and 40.45 round to 40 like 40.0; 40.6 rounds to 41; 41.4 to 41 again.
  const std::vector<Step> steps = {{40.0f, true}, {40.2f, false}, {40.45f, false},
                                   {40.6f, true}, {41.4f, false}, {40.0f, true}};
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("y " + std::to_string(steps[i].y));
    DrawList list = hintAt(steps[i].y), copy = list;
    // Twice the first list: the pictures' rasters are made on their second frame.
    if (i == 0) {
      DrawList again = list, againCopy = list;
      drawer.draw->Present(again, false);
      whole.draw->Present(againCopy, true);
    }
    EXPECT_EQ(drawer.draw->Present(list, false), steps[i].drawn);
    if (i > 0 && steps[i].drawn) {
      EXPECT_LT(drawer.draw->stats().dirtyShare, 0.5f);
    }
    whole.draw->Invalidate();
    whole.draw->Present(copy, true);
    SDL_Surface* a = drawer.draw->ReadCanvas();
    SDL_Surface* b = whole.draw->ReadCanvas();
    EXPECT_EQ(FirstDifference(a, b), -1);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
  }
}

}  // namespace
}  // namespace hz
