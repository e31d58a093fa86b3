// SVG rasters per size.
#include "host/desktop/art_cache.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/draw_art.hpp"

namespace hz {
namespace {

constexpr std::uint64_t kRasterLifetime = 600;  // frames without use before a raster is dropped
constexpr int kMaxSide = 4096;

std::uint64_t SizeKey(int w, int h) { return (static_cast<std::uint64_t>(w) << 32) | static_cast<std::uint32_t>(h); }

}  // namespace

ArtCache::~ArtCache() { SetRenderer(nullptr); }

void ArtCache::SetRenderer(SDL_Renderer* renderer) {
  for (auto& [name, p] : pictures_)
    for (auto& [key, r] : p.rasters) SDL_DestroyTexture(r.texture);
  for (auto& [name, p] : pictures_) p.rasters.clear();
  bytes_ = 0;
  renderer_ = renderer;
}

ArtCache::Picture& ArtCache::Load(const std::string& name) {
  Picture& p = pictures_[name];
  if (p.loaded) return p;
  p.loaded = true;
  std::ifstream in(artDir_ + "/" + name + ".svg", std::ios::binary);
  p.svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  Vec2 size;
  if (p.svg.empty() || !ArtInfo::ParseSvgSize(std::string_view(p.svg.data(), p.svg.size()), size)) {
    p.missing = true;
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "hazine: the picture %s is missing or has no size", name.c_str());
    return p;
  }
  p.width = static_cast<int>(std::lround(size.x));
  p.height = static_cast<int>(std::lround(size.y));
  return p;
}

ArtCache::Raster* ArtCache::Rasterize(Picture& p, int w, int h, std::uint64_t key) {
  // One scale for both sides (the picture keeps its shape); it is stretched the last pixel when drawn.
  float scale = std::max(static_cast<float>(w) / static_cast<float>(p.width),
                         static_cast<float>(h) / static_cast<float>(p.height));
  int width = std::clamp(static_cast<int>(std::ceil(static_cast<float>(p.width) * scale - 0.01f)), 1, kMaxSide);
  SDL_RWops* rw = SDL_RWFromConstMem(p.svg.data(), static_cast<int>(p.svg.size()));
  SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, width, 0) : nullptr;
  if (rw) SDL_RWclose(rw);
  Raster r;
  if (surface) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (argb) {
      bool opaque = true;
      SDL_LockSurface(argb);
      for (int y = 0; y < argb->h && opaque; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
          if ((row[x] >> 24) != 0xFF) {
            opaque = false;
            break;
          }
      }
      SDL_UnlockSurface(argb);
      r.texture = SDL_CreateTextureFromSurface(renderer_, argb);
      r.w = argb->w;
      r.h = argb->h;
      r.opaque = opaque;
      SDL_FreeSurface(argb);
      if (r.texture) {
        SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(r.texture, SDL_ScaleModeLinear);
      }
      bytes_ += static_cast<size_t>(r.w) * static_cast<size_t>(r.h) * 4;
    }
  }
  ++rasterizedThisFrame_;
  r.lastFrame = frame_;
  return &(p.rasters[key] = r);
}

const ArtCache::Raster* ArtCache::Get(const std::string& name, int w, int h, bool& exact) {
  exact = false;
  if (!renderer_ || w < 1 || h < 1) return nullptr;
  Picture& p = Load(name);
  if (p.missing) return nullptr;
  w = std::min(w, kMaxSide);
  h = std::min(h, kMaxSide);
  std::uint64_t key = SizeKey(w, h);
  if (auto it = p.rasters.find(key); it != p.rasters.end()) {
    it->second.lastFrame = frame_;
    exact = true;
    return &it->second;
  }
  // A size asked for two frames running has settled; so has the first size a picture is drawn at.
  bool settled = p.rasters.empty() || (p.wanted == key && p.wantedFrame + 1 >= frame_);
  if (settled) {
    exact = true;
    return Rasterize(p, w, h, key);
  }
  p.wanted = key;
  p.wantedFrame = frame_;
  Raster* nearest = nullptr;
  long best = 0;
  for (auto& [k, r] : p.rasters) {
    long d = std::labs(static_cast<long>(r.w) - w) + std::labs(static_cast<long>(r.h) - h);
    if (!nearest || d < best) nearest = &r, best = d;
  }
  if (nearest) nearest->lastFrame = frame_;
  return nearest;
}

const ArtCache::Raster* ArtCache::GetScaled(const std::string& name, float scale) {
  Picture& p = Load(name);
  if (p.missing || !renderer_) return nullptr;
  int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(p.width) * scale)));
  int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(p.height) * scale)));
  std::uint64_t key = SizeKey(w, h);
  if (auto it = p.rasters.find(key); it != p.rasters.end()) {
    it->second.lastFrame = frame_;
    return &it->second;
  }
  return Rasterize(p, w, h, key);
}

void ArtCache::EndFrame() {
  ++frame_;
  rasterizedThisFrame_ = 0;
  if (frame_ % 120 != 0) return;
  for (auto& [name, p] : pictures_)
    for (auto it = p.rasters.begin(); it != p.rasters.end();) {
      if (it->second.lastFrame + kRasterLifetime < frame_) {
        SDL_DestroyTexture(it->second.texture);
        bytes_ -= static_cast<size_t>(it->second.w) * static_cast<size_t>(it->second.h) * 4;
        it = p.rasters.erase(it);
      } else {
        ++it;
      }
    }
}

size_t ArtCache::rasterCount() const {
  size_t n = 0;
  for (const auto& [name, p] : pictures_) n += p.rasters.size();
  return n;
}

}  // namespace hz
