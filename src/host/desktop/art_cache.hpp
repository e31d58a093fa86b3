// The game's SVG art rasterized with SDL2_image at the size it is drawn, once per size, so it is crisp
// in every window. A picture whose size is still changing (an animation) borrows its nearest raster
// until the size settles.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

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

  // A raster of the picture for drawing at w x h pixels; `exact` says whether it was made for that size.
  const Raster* Get(const std::string& name, int w, int h, bool& exact);
  // A raster at scale times the picture's 1x size (9-slice pictures, whose borders keep that scale).
  const Raster* GetScaled(const std::string& name, float scale);
  void EndFrame();
  size_t rasterCount() const;
  size_t rasterBytes() const { return bytes_; }
  int rasterizedThisFrame() const { return rasterizedThisFrame_; }

 private:
  struct Picture {
    std::vector<char> svg;
    bool loaded = false, missing = false;
    int width = 0, height = 0;  // 1x
    std::unordered_map<std::uint64_t, Raster> rasters;
    std::uint64_t wanted = 0, wantedFrame = 0;  // last size asked for that had no raster
  };
  Picture& Load(const std::string& name);
  Raster* Rasterize(Picture& p, int w, int h, std::uint64_t key);

  SDL_Renderer* renderer_ = nullptr;
  std::string artDir_;
  std::unordered_map<std::string, Picture> pictures_;
  std::uint64_t frame_ = 0;
  size_t bytes_ = 0;
  int rasterizedThisFrame_ = 0;
};

}  // namespace hz
