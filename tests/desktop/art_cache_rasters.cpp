// The window's rasters of its pictures: a 9-slice bar that grows is laid out again at each new width
// from one drawing of its SVG, with the pixels of a bar drawn at that width from the start; a large
// picture's tinted copy is drawn over several frames, each frame showing the same pixels meanwhile, and
// an opaque picture in the composed bottom keeps no tinted copy, and the memory of a dropped raster goes
// back to the system.
// Drawn with SDL's software renderer into a surface of its own, so no window is needed.
#include <gtest/gtest.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <fstream>
#include <string>

#include <memory>
#include <vector>

#include <SDL.h>

#include "host/desktop/art_cache.hpp"
#include "host/desktop/sdl_draw.hpp"
#include "host/desktop/text_cache.hpp"
#include "scenes/game_scenes.hpp"

namespace hz {
namespace {

constexpr int kW = 800, kH = 600;

// A drawer of its own: a software renderer on a surface, with fresh caches.
struct Drawer {
  Drawer() : art(AssetDir() + "/art") {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    art.SetRenderer(renderer);
    text.SetRenderer(renderer);
    draw = std::make_unique<SdlDraw>(renderer, art, text);
  }
  ~Drawer() {
    draw.reset();
    art.SetRenderer(nullptr);
    text.SetRenderer(nullptr);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  // The list drawn whole, as ARGB pixels.
  std::vector<std::uint32_t> Drawn(const DrawList& list) {
    draw->Invalidate();
    return Shown(list);
  }
  // The list drawn as the window draws it (what changed), as ARGB pixels.
  std::vector<std::uint32_t> Shown(const DrawList& list) {
    DrawList frame = list;
    draw->Present(frame, true);
    std::vector<std::uint32_t> pixels;
    SDL_Surface* s = draw->ReadCanvas();
    if (!s) return pixels;
    for (int y = 0; y < s->h; ++y) {
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(s->pixels) + y * s->pitch);
      pixels.insert(pixels.end(), row, row + s->w);
    }
    SDL_FreeSurface(s);
    return pixels;
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  ArtCache art;
  TextCache text;
  std::unique_ptr<SdlDraw> draw;
};

DrawList Bar(const ArtNames& names, ArtId id, float width, float scale) {
  DrawList list;
  list.screen = {kW, kH};
  list.art = &names;
  DrawCommand c;
  c.op = DrawOp::Image;
  c.image = id;
  c.rect = {20, 30, width, 28};
  c.slices = {6, 6, 6, 6};
  c.sliceScale = scale;
  list.commands = {c};
  return list;
}

TEST(ArtCacheRastersTest, AGrowingBarIsLaidOutFromOneDrawingOfItsPicture) {
  ArtNames names;
  const ArtId fill = names.Intern("ui/slider_fill");
  Drawer growing;
  ASSERT_NE(growing.renderer, nullptr) << SDL_GetError();
  const std::vector<float> widths = {60, 61, 90, 150, 333};
  for (float w : widths) {
    SCOPED_TRACE("width " + std::to_string(w));
    // A new size gets its raster on its second frame in a row.
    growing.Drawn(Bar(names, fill, w, 2));
    const auto pixels = growing.Drawn(Bar(names, fill, w, 2));
    Drawer fresh;
    const auto expected = fresh.Drawn(Bar(names, fill, w, 2));
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(pixels == expected) << "the bar differs from one drawn at this width from the start";
    EXPECT_NE(expected[44 * kW + 20 + static_cast<size_t>(w) / 2], expected[5]) << "no bar was drawn";
  }
  EXPECT_EQ(growing.art.rasterCount(), widths.size());
  EXPECT_EQ(growing.art.svgsRendered(), 1);
  // Its borders at another scale are drawn from the SVG again.
  growing.Drawn(Bar(names, fill, 150, 3));
  growing.Drawn(Bar(names, fill, 150, 3));
  EXPECT_EQ(growing.art.svgsRendered(), 2);
}

TEST(ArtCacheRastersTest, ALargeTintedCopyIsDrawnOverSeveralFramesWithTheSamePixels) {
  ArtNames names;
  const ArtId wall = names.Intern("office/wall");
  DrawList list;
  list.screen = {kW, kH};
  list.art = &names;
  DrawCommand c;
  c.op = DrawOp::Image;
  c.image = wall;
  c.rect = {0, 0, kW, kH};
  c.color = {0.55f, 0.6f, 0.8f, 1};  // the room at dusk
  list.commands = {c};
  // The tint applied while drawing: a fresh cache's first frame.
  Drawer reference;
  ASSERT_NE(reference.renderer, nullptr) << SDL_GetError();
  const auto expected = reference.Drawn(list);
  ASSERT_FALSE(expected.empty());
  ASSERT_NE(expected[kW * kH / 2 + kW / 2], 0u);
  Drawer drawer;
  int bandFrames = 0;
  size_t rastersBefore = 0;
  for (int frame = 0; frame < 12; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const auto pixels = drawer.Drawn(list);
    EXPECT_TRUE(pixels == expected) << "the tinted picture changed on the screen";
    if (drawer.draw->stats().tintBands > 0) ++bandFrames;
    if (frame == 0) rastersBefore = drawer.art.rasterCount();
  }
  // 800 x 600 pixels take more than one frame's budget: the copy came in two bands or more, and is done.
  EXPECT_GE(bandFrames, 2);
  EXPECT_EQ(drawer.art.rasterCount(), rastersBefore + 1);
}

TEST(ArtCacheRastersTest, AnOpaquePictureInTheComposedBottomKeepsNoTintedCopy) {
  ArtNames names;
  const ArtId wall = names.Intern("office/wall"), note = names.Intern("money/banknote");
  auto frameAt = [&](int frame) {
    DrawList list;
    list.screen = {kW, kH};
    list.art = &names;
    DrawCommand room;
    room.op = DrawOp::Image;
    room.image = wall;
    room.rect = {0, 0, kW, kH};
    room.color = {0.55f, 0.6f, 0.8f, 1};  // the room at night
    DrawCommand moving;
    moving.op = DrawOp::Image;
    moving.image = note;
    moving.rect = {40 + static_cast<float>(frame % 300), 200, 120, 60};
    list.commands = {room, moving};
    return list;
  };
  Drawer drawer, reference;
  ASSERT_NE(drawer.renderer, nullptr) << SDL_GetError();
  size_t mostRasters = 0;
  for (int frame = 0; frame < 900; ++frame) {
    const DrawList list = frameAt(frame);
    const auto pixels = drawer.Shown(list);
    mostRasters = std::max(mostRasters, drawer.art.rasterCount());
    if (frame % 100 == 99) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      EXPECT_TRUE(pixels == reference.Drawn(list)) << "the frame differs from the list drawn whole";
    }
  }
  EXPECT_GT(drawer.draw->stats().composed, 0) << "the room never joined the composed bottom";
  // While the room was drawn above the background colour its tint was copied in; once composed, the
  // copy expired: the room's own raster and the note's are left.
  EXPECT_EQ(mostRasters, 3u);
  EXPECT_EQ(drawer.art.rasterCount(), 2u);
  EXPECT_LT(drawer.art.rasterBytes(), static_cast<size_t>(kW) * kH * 4 * 3 / 2);
}

#ifdef __GLIBC__
long ResidentKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

TEST(ArtCacheRastersTest, TheMemoryOfADroppedRasterGoesBackToTheSystem) {
  // The allocator keeps large blocks in its own heap and hands nothing back by itself, as it comes to
  // do for blocks of the room's size once such blocks have come and gone.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  ArtNames names;
  const ArtId wall = names.Intern("office/wall"), note = names.Intern("money/banknote");
  Drawer drawer;
  ASSERT_NE(drawer.renderer, nullptr) << SDL_GetError();
  auto list = [&](bool withWall) {
    DrawList l;
    l.screen = {kW, kH};
    l.art = &names;
    DrawCommand c;
    c.op = DrawOp::Image;
    c.image = wall;
    c.rect = {0, 0, kW, kH};
    DrawCommand small = c;
    small.image = note;
    small.rect = {10, 10, 40, 20};
    l.commands = withWall ? std::vector<DrawCommand>{c, small} : std::vector<DrawCommand>{small};
    return l;
  };
  drawer.Shown(list(true));
  // The room is no longer shown: its raster is dropped at the sweep after its lifetime (frame 720).
  long withRoom = 0;
  for (int frame = 0; frame < 800; ++frame) {
    drawer.Shown(list(false));
    if (frame == 700) withRoom = ResidentKb();
  }
  EXPECT_EQ(drawer.art.rasterCount(), 1u);
  const long after = ResidentKb();
  // 800 x 600 x 4 bytes = 1875 kB.
  EXPECT_LT(after, withRoom - 1500) << "resident " << withRoom << " kB with the room, " << after
                                    << " kB after";
}
#endif

}  // namespace
}  // namespace hz
