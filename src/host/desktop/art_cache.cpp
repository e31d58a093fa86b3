// SVG rasters per size.
#include "host/desktop/art_cache.hpp"

#include <SDL_image.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace hz {
namespace {

// Get turns a picture name and size into a texture, by way of Load for the SVG text, Untinted for
// a raster at that size and Tinted for a coloured copy. Each picture keeps its rasters in one map
// under keys made from size, border scale and tint, and a second map holds requests still waiting
// for a raster. frame_ is the clock for all of it: EndFrame has to run once a frame, or sizes and
// tints are not told apart as changing or settled and old rasters are not dropped.
constexpr std::uint64_t kRasterLifetime = 600;  // frames without use before a raster is dropped
constexpr int kMaxSide = 4096;

// The top bit keeps 9-slice rasters apart from plain ones. The scale enters the key only for
// 9-slice pictures, so a plain picture at 200 x 100 keeps its raster when the window's scale
// changes.
std::uint64_t SizeKey(int w, int h, bool sliced, float scale) {
  std::uint32_t scaleBits = 0;
  if (sliced) std::memcpy(&scaleBits, &scale, sizeof scaleBits);
  std::uint64_t key =
      (static_cast<std::uint64_t>(w) << 40) ^ (static_cast<std::uint64_t>(h) << 20) ^ scaleBits;
  return sliced ? key ^ (1ull << 63) : key;
}

int Round(float v) {
  return static_cast<int>(std::lround(v));
}

SDL_Surface* NewSurface(int w, int h) {
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
}

// Copies src into dst, stretched smoothly when the sizes differ (the raw pixels, no blending).
void Put(SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to) {
  // Zero borders and a middle squeezed to nothing arrive here as empty parts.
  if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return;
  if (from.w == to.w && from.h == to.h) {
    // Without this the blit would blend by alpha, and half-transparent pixels would come out
    // changed instead of copied.
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(src, &from, dst, &to);
  } else {
    SDL_SoftStretchLinear(src, &from, dst, &to);
  }
}

bool Opaque(SDL_Surface* s) {
  SDL_LockSurface(s);
  bool opaque = true;
  for (int y = 0; y < s->h && opaque; ++y) {
    // The pitch is in bytes and may exceed 4 * w, so the row is found through a char pointer.
    auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) != 0xFF) {
        opaque = false;
        break;
      }
  }
  SDL_UnlockSurface(s);
  return opaque;
}

}  // namespace

ArtCache::~ArtCache() {
  SetRenderer(nullptr);
}

void ArtCache::SetRenderer(SDL_Renderer* renderer) {
  for (auto& [name, p] : pictures_) {
    for (auto& [key, r] : p.rasters) Free(r);
    p.rasters.clear();
    for (auto& [key, bake] : p.baking) DropBake(bake);
    p.baking.clear();
    DropSlicedArt(p);
  }
  bytes_ = 0;
  renderer_ = renderer;
  SDL_RendererInfo info{};
  smooth_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE) &&
            std::strcmp(info.name, "software") != 0;
}

ArtCache::Picture& ArtCache::Load(const std::string& name) {
  Picture& p = pictures_[name];
  if (p.loaded) return p;
  // Set before reading, so a missing file is tried and logged once, not in every frame.
  p.loaded = true;
  std::ifstream in(artDir_ + "/" + name + ".svg", std::ios::binary);
  p.svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  Vec2 size;
  if (p.svg.empty() || !ArtInfo::ParseSvgSize(std::string_view(p.svg.data(), p.svg.size()), size)) {
    p.missing = true;
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "hazine: the picture %s is missing or has no size",
                name.c_str());
    return p;
  }
  // At least 1, because Compose divides by both sides.
  p.width = std::max(1, Round(size.x));
  p.height = std::max(1, Round(size.y));
  return p;
}

SDL_Surface* ArtCache::RenderSvg(const Picture& p, int width) {
  ++svgsRendered_;
  SDL_RWops* rw = SDL_RWFromConstMem(p.svg.data(), static_cast<int>(p.svg.size()));
  SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, std::clamp(width, 1, kMaxSide), 0) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!surface) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  return argb;
}

// The picture at exactly w x h: drawn at the scale that covers both sides, then fitted; a 9-slice
// picture is drawn at the border scale and its nine parts laid out over w x h.
SDL_Surface* ArtCache::SlicedArt(Picture& p, int width) {
  p.slicedUsed = frame_;
  if (p.sliced && p.slicedWidth == width) return p.sliced;
  DropSlicedArt(p);
  p.sliced = RenderSvg(p, width);
  p.slicedWidth = width;
  if (p.sliced) bytes_ += static_cast<size_t>(p.sliced->w) * static_cast<size_t>(p.sliced->h) * 4;
  return p.sliced;
}

SDL_Surface* ArtCache::Compose(Picture& p, int w, int h, const Insets& slices, float scale) {
  SDL_Surface* out = NewSurface(w, h);
  if (!out) return nullptr;
  if (slices.empty()) {
    float s = std::max(static_cast<float>(w) / static_cast<float>(p.width),
                       static_cast<float>(h) / static_cast<float>(p.height));
    SDL_Surface* art = RenderSvg(p, static_cast<int>(std::ceil(static_cast<float>(p.width) * s - 0.01f)));
    if (art) Put(art, {0, 0, art->w, art->h}, out, {0, 0, w, h});
    SDL_FreeSurface(art);
    return out;
  }
  // A bar that grows is laid out again at each new width from the same drawing at the border scale.
  SDL_Surface* art = SlicedArt(p, std::max(1, Round(static_cast<float>(p.width) * scale)));
  if (!art) return out;
  int tw = art->w, th = art->h;
  int l = std::min(Round(slices.left * scale), tw), r = std::min(Round(slices.right * scale), tw - l);
  int t = std::min(Round(slices.top * scale), th), b = std::min(Round(slices.bottom * scale), th - t);
  // Borders wider than the picture shrink together.
  int dl = l, dr = r, dt = t, db = b;
  if (l + r > w) {
    dl = l * w / (l + r);
    dr = w - dl;
  }
  if (t + b > h) {
    dt = t * h / (t + b);
    db = h - dt;
  }
  const int sx[4] = {0, l, tw - r, tw}, sy[4] = {0, t, th - b, th};
  const int dx[4] = {0, dl, w - dr, w}, dy[4] = {0, dt, h - db, h};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      Put(art, {sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]}, out,
          {dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]});
  return out;
}

ArtCache::Raster* ArtCache::Rasterize(Picture& p, int w, int h, const Insets& slices, float scale,
                                      std::uint64_t key) {
  Raster r;
  if (SDL_Surface* s = Compose(p, w, h, slices, scale)) {
    r.opaque = Opaque(s);
    r.texture = SDL_CreateTextureFromSurface(renderer_, s);
    r.w = s->w;
    r.h = s->h;
    SDL_FreeSurface(s);
    if (r.texture) {
      SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(r.texture, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    bytes_ += static_cast<size_t>(r.w) * static_cast<size_t>(r.h) * 4;
  }
  ++rasterizedThisFrame_;
  r.lastFrame = frame_;
  // Stored even when drawing failed, so a failure is not repeated every frame. Pointers into the
  // map survive later inserts, but not the removal of their raster.
  return &(p.rasters[key] = r);
}

const ArtCache::Raster* ArtCache::Untinted(Picture& p, int w, int h, const Insets& slices, float scale,
                                           bool& exact) {
  std::uint64_t key = SizeKey(w, h, !slices.empty(), scale);
  if (auto it = p.rasters.find(key); it != p.rasters.end()) {
    it->second.lastFrame = frame_;
    exact = true;
    return &it->second;
  }
  // A size asked for two frames running has settled; so has the first size a picture is drawn at.
  bool settled = p.rasters.empty() || AskedLastFrame(p, key);
  if (settled) {
    exact = true;
    return Rasterize(p, w, h, slices, scale, key);
  }
  Raster* nearest = nullptr;
  long best = 0;
  for (auto& [k, r] : p.rasters) {
    // Rebuilding the key from the raster's own size fails for tinted copies and for 9-slice
    // rasters of another scale.
    if ((k >> 63) != (key >> 63) || k != SizeKey(r.w, r.h, (k >> 63) != 0, scale))
      continue;  // untinted ones only
    // For 100 x 100, a 90 x 100 raster (distance 10) wins over one of 120 x 110 (distance 30).
    long d = std::labs(static_cast<long>(r.w) - w) + std::labs(static_cast<long>(r.h) - h);
    if (!nearest || d < best) nearest = &r, best = d;
  }
  if (nearest) nearest->lastFrame = frame_;
  return nearest;
}

// A tinted copy is drawn from the untinted raster into a texture of its own (the tint applied by the
// renderer), so no pixels need to be kept on the side. It is drawn a band of rows at a time within a
// budget of pixels a frame: when the office's light settles every picture of the room gets its copy,
// and the room's whole background alone costs a frame's worth of drawing. Until a copy is done the
// tint is applied while drawing, as during a fade.
ArtCache::Raster* ArtCache::Tinted(Picture& p, const Raster& base, std::uint32_t tint, std::uint64_t key) {
  auto it = p.baking.find(key);
  if (it == p.baking.end()) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, base.w, base.h);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    bytes_ += static_cast<size_t>(base.w) * static_cast<size_t>(base.h) * 4;
    it = p.baking.emplace(key, Bake{t, base.w, base.h, 0, frame_}).first;
  }
  Bake& bake = it->second;
  bake.asked = frame_;
  // The first copy of a frame always moves on, however wide its rows.
  int rows = std::min(base.h - bake.rows, tintPixelsLeft_ / base.w);
  if (rows < 1 && tintPixelsLeft_ == kTintPixelsPerFrame) rows = 1;
  if (rows > 0) {
    const SDL_Rect band{0, bake.rows, base.w, rows};
    TintRows(base, tint, bake.texture, band);
    bake.rows += rows;
    tintPixelsLeft_ = std::max(0, tintPixelsLeft_ - rows * base.w);
    ++tintBandsThisFrame_;
  }
  if (bake.rows < base.h) return nullptr;
  Raster r;
  r.texture = bake.texture;
  r.w = base.w;
  r.h = base.h;
  r.opaque = base.opaque && (tint & 255) == 255;
  r.lastFrame = frame_;
  p.baking.erase(it);
  return &(p.rasters[key] = r);
}

void ArtCache::TintRows(const Raster& base, std::uint32_t tint, SDL_Texture* into, const SDL_Rect& band) {
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, into);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetTextureBlendMode(base.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(base.texture, static_cast<Uint8>(tint >> 24), static_cast<Uint8>(tint >> 16),
                         static_cast<Uint8>(tint >> 8));
  SDL_SetTextureAlphaMod(base.texture, static_cast<Uint8>(tint));
  SDL_RenderCopy(renderer_, base.texture, &band, &band);
  SDL_SetTextureColorMod(base.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(base.texture, 255);
  SDL_SetTextureBlendMode(base.texture, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(renderer_, previous);
}

ArtCache::Picture* ArtCache::PictureOf(const ArtNames& names, ArtId id) {
  if (&names != indexedNames_) {
    byId_.clear();
    indexedNames_ = &names;
  }
  if (id.value < byId_.size() && byId_[id.value]) return byId_[id.value];
  const std::string_view name = names.NameOf(id);
  if (name.empty()) return nullptr;
  ++namesLookedUp_;
  if (byId_.size() <= id.value) byId_.resize(id.value + 1, nullptr);
  return byId_[id.value] = &Load(std::string(name));
}

const ArtCache::Raster* ArtCache::Get(const ArtNames& names, ArtId id, int w, int h, const Insets& slices,
                                      float scale, std::uint32_t tint, bool copyTint, bool& exact,
                                      bool& tinted) {
  exact = tinted = false;
  if (!renderer_ || w < 1 || h < 1) return nullptr;
  Picture* picture = PictureOf(names, id);
  if (!picture || picture->missing) return nullptr;
  Picture& p = *picture;
  w = std::min(w, kMaxSide);
  h = std::min(h, kMaxSide);
  const Raster* base = Untinted(p, w, h, slices, scale, exact);
  if (!base || !exact || tint == 0xFFFFFFFFu || (!copyTint && base->opaque && (tint & 255) == 255)) {
    tinted = tint == 0xFFFFFFFFu;
    return base;
  }
  std::uint64_t key =
      SizeKey(w, h, !slices.empty(), scale) ^ (static_cast<std::uint64_t>(tint) * 0x9E3779B97F4A7C15ull);
  if (auto it = p.rasters.find(key); it != p.rasters.end()) {
    it->second.lastFrame = frame_;
    tinted = true;
    return &it->second;
  }
  // A fade changes the tint every frame: it is applied while drawing until it rests.
  if (p.baking.count(key) || AskedLastFrame(p, key)) {
    if (const Raster* r = Tinted(p, *base, tint, key)) {
      tinted = true;
      return r;
    }
  }
  return base;
}

bool ArtCache::AskedLastFrame(Picture& p, std::uint64_t key) const {
  auto [it, fresh] = p.wanted.try_emplace(key, frame_);
  // A key asked for in frame 10 has settled in frame 11; asked for next in frame 12 it has not,
  // and the wait starts again from there. A settled key is forgotten, so if its raster can't be
  // made the wait begins anew.
  bool settled = !fresh && it->second + 1 >= frame_;
  it->second = frame_;
  if (settled) p.wanted.erase(it);
  return settled;
}

void ArtCache::DropSlicedArt(Picture& p) {
  if (p.sliced) {
    bytes_ -= static_cast<size_t>(p.sliced->w) * static_cast<size_t>(p.sliced->h) * 4;
    SDL_FreeSurface(p.sliced);
  }
  p.sliced = nullptr;
  p.slicedWidth = 0;
}

void ArtCache::DropBake(Bake& bake) {
  SDL_DestroyTexture(bake.texture);
  bytes_ -= static_cast<size_t>(bake.w) * static_cast<size_t>(bake.h) * 4;
  bake = {};
}

void ArtCache::Free(Raster& r) {
  SDL_DestroyTexture(r.texture);
  // Takes off exactly what Rasterize or Tinted added, so w and h must not change in between. The
  // emptied entry stays in the map for the caller to remove.
  bytes_ -= static_cast<size_t>(r.w) * static_cast<size_t>(r.h) * 4;
  r = {};
}

void ArtCache::EndFrame() {
  ++frame_;
  rasterizedThisFrame_ = 0;
  tintPixelsLeft_ = kTintPixelsPerFrame;
  tintBandsThisFrame_ = 0;
  if (frame_ % 120 != 0) return;
  const size_t bytesBefore = bytes_;
  for (auto& [name, p] : pictures_) {
    std::erase_if(p.wanted, [this](const auto& w) { return w.second + 2 < frame_; });
    // A copy begun for a tint that moved on.
    for (auto it = p.baking.begin(); it != p.baking.end();) {
      if (it->second.asked + 2 < frame_) {
        DropBake(it->second);
        it = p.baking.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = p.rasters.begin(); it != p.rasters.end();) {
      if (it->second.lastFrame + kRasterLifetime < frame_) {
        Free(it->second);
        it = p.rasters.erase(it);
      } else {
        ++it;
      }
    }
    if (p.sliced && p.slicedUsed + kRasterLifetime < frame_) DropSlicedArt(p);
  }
  if (bytes_ < bytesBefore) ReturnFreedMemory();
}

// A dropped raster of the room is megabytes the allocator would keep for itself: they are handed back to
// the system, so the window's memory follows what it keeps (about half a millisecond, only after a drop).
void ArtCache::ReturnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

size_t ArtCache::rasterCount() const {
  size_t n = 0;
  for (const auto& [name, p] : pictures_) n += p.rasters.size();
  return n;
}

}  // namespace hz
