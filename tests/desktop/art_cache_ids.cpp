// The window's pictures by id: the art cache turns each picture id of a table into its picture once, by
// name, and finds it by the id alone after that; the ids of another table are found by name again.
// Drawn with SDL's software renderer into a surface of its own, so no window is needed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <SDL.h>

#include "host/desktop/art_cache.hpp"
#include "host/desktop/sdl_draw.hpp"
#include "host/desktop/text_cache.hpp"
#include "scenes/game_scenes.hpp"

namespace hz {
namespace {

const Rect kNote{10, 10, 120, 60}, kPanel{200, 20, 150, 100};

DrawCommand Picture(ArtId id, Rect at) {
  DrawCommand c;
  c.op = DrawOp::Image;
  c.image = id;
  c.rect = at;
  return c;
}

class ArtCacheIdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    art = std::make_unique<ArtCache>(AssetDir() + "/art");
    art->SetRenderer(renderer);
    text.SetRenderer(renderer);
    draw = std::make_unique<SdlDraw>(renderer, *art, text);
  }
  void TearDown() override {
    draw.reset();
    art.reset();
    text.SetRenderer(nullptr);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  DrawList List(const ArtNames& names, std::vector<DrawCommand> commands) const {
    DrawList list;
    list.screen = {400, 200};
    list.art = &names;
    list.commands = std::move(commands);
    return list;
  }
  // The frame drawn whole, as ARGB pixels.
  std::vector<std::uint32_t> Drawn(const DrawList& list) {
    DrawList frame = list;
    draw->Invalidate();
    draw->Present(frame, true);
    SDL_Surface* s = draw->ReadCanvas();
    std::vector<std::uint32_t> pixels;
    if (!s) {
      ADD_FAILURE() << "no canvas";
      return pixels;
    }
    for (int y = 0; y < s->h; ++y) {
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(s->pixels) + y * s->pitch);
      pixels.insert(pixels.end(), row, row + s->w);
    }
    SDL_FreeSurface(s);
    return pixels;
  }
  static std::uint32_t At(const std::vector<std::uint32_t>& pixels, Rect r) {
    return pixels[static_cast<size_t>(r.y + r.h / 2) * 400 + static_cast<size_t>(r.x + r.w / 2)];
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<ArtCache> art;
  TextCache text;
  std::unique_ptr<SdlDraw> draw;
};

TEST_F(ArtCacheIdsTest, EachPictureIsFoundByNameOnceThenByItsId) {
  ArtNames names;
  const ArtId note = names.Intern("money/banknote"), panel = names.Intern("ui/panel");
  for (int frame = 0; frame < 10; ++frame) {
    // The note moves every frame, so it is drawn again each time.
    DrawList list =
        List(names, {Picture(note, {kNote.x + static_cast<float>(frame), kNote.y, kNote.w, kNote.h}),
                     Picture(panel, kPanel)});
    ASSERT_TRUE(draw->Present(list, true));
  }
  EXPECT_EQ(art->namesLookedUp(), 2);
  const auto pixels = Drawn(List(names, {Picture(note, kNote), Picture(panel, kPanel)}));
  EXPECT_EQ(art->namesLookedUp(), 2);
  const std::uint32_t background = pixels[199 * 400 + 5];
  EXPECT_NE(At(pixels, kNote), background);
  EXPECT_NE(At(pixels, kPanel), background);
  EXPECT_NE(At(pixels, kNote), At(pixels, kPanel));
}

TEST_F(ArtCacheIdsTest, AnotherTablesIdsAreFoundByNameAgain) {
  ArtNames first;
  const ArtId note = first.Intern("money/banknote"), panel = first.Intern("ui/panel");
  const auto before = Drawn(List(first, {Picture(note, kNote), Picture(panel, kPanel)}));
  EXPECT_EQ(art->namesLookedUp(), 2);
  // The same pictures in the same places, with each other's ids in a second table.
  ArtNames second;
  const ArtId panel2 = second.Intern("ui/panel"), note2 = second.Intern("money/banknote");
  ASSERT_EQ(panel2, note);
  const auto after = Drawn(List(second, {Picture(note2, kNote), Picture(panel2, kPanel)}));
  EXPECT_EQ(art->namesLookedUp(), 4);
  EXPECT_TRUE(after == before) << "a picture drawn from the other table's id";
  // An id the table never gave draws nothing.
  const auto none = Drawn(List(second, {Picture(ArtId{7}, kNote)}));
  EXPECT_EQ(At(none, kNote), none[199 * 400 + 5]);
}

}  // namespace
}  // namespace hz
