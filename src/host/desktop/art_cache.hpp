// The game's SVG art rasterized with SDL2_image at the size it is drawn, once per size, so it is crisp
// in every window and drawing it is a plain copy. 9-slice pictures are put together at their size too,
// their borders at the window's scale. A picture whose size is still changing (an animation) borrows its
// nearest raster until the size settles.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/art_id.hpp"
#include "platform/draw_art.hpp"

namespace hz {

class ArtCache {
 public:
  struct Raster {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    bool opaque = false;  // every pixel fully covered: drawn without blending when not faded
    std::uint64_t lastFrame = 0;
  };

  explicit ArtCache(std::string artDir) : artDir_(std::move(artDir)) {}
  ~ArtCache();
  ArtCache(const ArtCache&) = delete;
  ArtCache& operator=(const ArtCache&) = delete;
  void SetRenderer(SDL_Renderer* renderer);

  // A raster of the picture `id` of the table `names` for drawing at w x h; with slices, their borders are
  // scale times their 1x size. `exact` says whether it was made for that size (else it is borrowed and must
  // be stretched). A tint (0xRRGGBBAA) that stays the same for two frames is baked into a raster of its own,
  // so it is copied without tinting, unless copyTint is false and the picture is opaque (then a copy made
  // before is left to expire: drawn without blending, it lands the same either way); `tinted` says
  // whether the raster has the tint in it already. The picture
  // behind an id is found by its name once, the first time the id comes; after that by the id alone. Ids of
  // another table (a new builder) are found by name again.
  const Raster* Get(const ArtNames& names, ArtId id, int w, int h, const Insets& slices, float scale,
                    std::uint32_t tint, bool copyTint, bool& exact, bool& tinted);
  void EndFrame();
  size_t rasterCount() const;
  size_t rasterBytes() const { return bytes_; }
  int rasterizedThisFrame() const { return rasterizedThisFrame_; }
  // Bands of tinted copies drawn this frame.
  int tintBandsThisFrame() const { return tintBandsThisFrame_; }
  // How many times an id was turned into its picture by name.
  int namesLookedUp() const { return namesLookedUp_; }
  // How many times a picture's SVG was drawn (the slow part of a new raster).
  int svgsRendered() const { return svgsRendered_; }

 private:
  // A tinted copy being drawn, the rows above `rows` done.
  struct Bake {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0, rows = 0;
    std::uint64_t asked = 0;  // the last frame it was asked for
  };
  struct Picture {
    std::vector<char> svg;
    bool loaded = false, missing = false;
    int width = 0, height = 0;  // 1x
    std::unordered_map<std::uint64_t, Raster> rasters;
    // Sizes and tints asked for that had no raster yet, with the frame they were last asked in. Several
    // plates share a picture at different sizes, so each request waits for its own second frame.
    std::unordered_map<std::uint64_t, std::uint64_t> wanted;
    std::unordered_map<std::uint64_t, Bake> baking;  // by the key of the tinted raster
    // A 9-slice picture drawn at its border scale, kept while it is in use: its rasters at other sizes
    // are laid out from it.
    SDL_Surface* sliced = nullptr;
    int slicedWidth = 0;
    std::uint64_t slicedUsed = 0;
  };
  const Raster* Untinted(Picture& p, int w, int h, const Insets& slices, float scale, bool& exact);
  // The tinted copy once it is done, else nullptr (a band of it drawn now if the frame's budget allows).
  Raster* Tinted(Picture& p, const Raster& base, std::uint32_t tint, std::uint64_t key);
  void TintRows(const Raster& base, std::uint32_t tint, SDL_Texture* into, const SDL_Rect& band);
  void DropBake(Bake& bake);
  static void ReturnFreedMemory();
  bool AskedLastFrame(Picture& p, std::uint64_t key) const;
  void Free(Raster& r);
  Picture& Load(const std::string& name);
  Picture* PictureOf(const ArtNames& names, ArtId id);
  SDL_Surface* RenderSvg(const Picture& p, int width);
  SDL_Surface* Compose(Picture& p, int w, int h, const Insets& slices, float scale);
  SDL_Surface* SlicedArt(Picture& p, int width);
  void DropSlicedArt(Picture& p);
  Raster* Rasterize(Picture& p, int w, int h, const Insets& slices, float scale, std::uint64_t key);

  SDL_Renderer* renderer_ = nullptr;
  bool smooth_ = false;  // borrowed rasters are stretched smoothly (a GPU does it for free)
  std::string artDir_;
  std::unordered_map<std::string, Picture> pictures_;  // by name; the map's nodes never move
  const ArtNames* indexedNames_ = nullptr;             // the table byId_ follows
  std::vector<Picture*> byId_;
  int namesLookedUp_ = 0;
  int svgsRendered_ = 0;
  std::uint64_t frame_ = 0;
  size_t bytes_ = 0;
  int rasterizedThisFrame_ = 0;
  // Pixels of tinted copies drawn per frame at most (a band of about a millisecond in software).
  static constexpr int kTintPixelsPerFrame = 256 * 1024;
  int tintPixelsLeft_ = kTintPixelsPerFrame;
  int tintBandsThisFrame_ = 0;
};

}  // namespace hz
