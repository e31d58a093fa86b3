// Draw-list execution with SDL: pictures, 9-slices, rounded rectangles, text runs and clips, redrawn
// only where the list changed.
#include "host/desktop/sdl_draw.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace hz {
namespace {

// Dirty areas grow by this much: filtered edges and glyph overhangs reach a little past a rectangle.
constexpr int kPad = 3;
// With more areas than this after joining, Present draws the whole screen once instead.
constexpr size_t kMaxDirtyRects = 12;

int Round(float v) {
  return static_cast<int>(std::lround(v));
}

// Rounds outward so that no touched pixel is left out: x 10.4 with width 5.2 covers pixels 10 to
// 16, a width of 6. Clips and dirty bounds use this, pictures use Snap.
SDL_Rect ToPixels(const Rect& r) {
  int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
  int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Whole pixels for a rectangle, its size rounded on its own so a picture keeps one raster wherever it
// stands.
SDL_Rect Snap(const Rect& r) {
  // A width of 20.4 gives 20 at any x, where ToPixels would give 21 at x 0 but 22 at x 0.7 and so
  // ask the art cache for another raster.
  return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
          static_cast<int>(std::lround(r.w)), static_cast<int>(std::lround(r.h))};
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{0, 0, 0, 0};
  if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
  return out;
}

bool Empty(const SDL_Rect& r) {
  return r.w <= 0 || r.h <= 0;
}

SDL_Rect Grow(const SDL_Rect& r, int by) {
  return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

// Overlapping rectangles count as near too. With gap 8, one ending at x 10 is near one starting at
// 17 but not one starting at 18.
bool Near(const SDL_Rect& a, const SDL_Rect& b, int gap) {
  return a.x - gap < b.x + b.w && b.x - gap < a.x + a.w && a.y - gap < b.y + b.h && b.y - gap < a.y + a.h;
}

// The bounding box may take in pixels that neither rectangle had; that is harmless, since Present
// redraws everything that meets a dirty area.
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out;
  SDL_UnionRect(&a, &b, &out);
  return out;
}

// Works on the raw bytes of the value, with the unused upper bytes zeroed first so that equal
// bytes give equal hashes.
template <class T>
void Mix(std::uint64_t& h, const T& v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, std::min(sizeof(T), sizeof(bits)));
  h ^= bits + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
}

Uint8 Byte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Packs as 0xRRGGBBAA: opaque red is 0xFF0000FF. Text shifts it right by 8 to get 0xFF0000,
// without the alpha.
std::uint32_t PackedTint(const Color& c) {
  return static_cast<std::uint32_t>(Byte(c.r)) << 24 | static_cast<std::uint32_t>(Byte(c.g)) << 16 |
         static_cast<std::uint32_t>(Byte(c.b)) << 8 | Byte(c.a);
}

// Where and in what tint a command lands in whole pixels, as the drawing below rounds it: a picture or
// a text that moves by less than a pixel (a hint swaying, a walker's slow step) is the same on the
// screen, so it is neither drawn again nor shown again until it reaches the next pixel. A turned one is
// drawn from its exact rectangle.
struct Placement {
  float x, y, w, h;
  std::uint32_t tint;
  friend bool operator==(const Placement&, const Placement&) = default;
};

Placement PlacementOf(const DrawCommand& c) {
  Placement p{c.rect.x, c.rect.y, c.rect.w, c.rect.h, PackedTint(c.color)};
  if (c.rotation != 0) return p;
  auto round = [](float v) { return static_cast<float>(std::lround(v)); };
  switch (c.op) {
    case DrawOp::Image:  // Snap: the corner and the size each rounded
      p = {round(c.rect.x), round(c.rect.y), round(c.rect.w), round(c.rect.h), p.tint};
      break;
    case DrawOp::Text:  // the corner rounded; the run's own texture gives the size
      p.x = round(c.rect.x);
      p.y = round(c.rect.y);
      break;
    case DrawOp::RoundRect:  // both corners rounded
      p = {round(c.rect.x), round(c.rect.y), round(c.rect.x + c.rect.w) - round(c.rect.x),
           round(c.rect.y + c.rect.h) - round(c.rect.y), p.tint};
      break;
    default:
      break;
  }
  return p;
}

bool SameOnScreen(const DrawCommand& a, const DrawCommand& b) {
  return a.op == b.op && PlacementOf(a) == PlacementOf(b) && a.rotation == b.rotation &&
         (a.rotation == 0 || a.origin == b.origin) && a.flipX == b.flipX && a.flipY == b.flipY &&
         a.image == b.image && a.slices == b.slices && a.sliceScale == b.sliceScale && a.radius == b.radius &&
         a.text == b.text && a.px == b.px && a.bold == b.bold;
}

std::uint64_t Hash(const DrawCommand& c, const SDL_Rect& clip) {
  std::uint64_t h = static_cast<std::uint64_t>(c.op);
  const Placement at = PlacementOf(c);
  for (float f : {at.x, at.y, at.w, at.h, c.rotation, c.rotation != 0 ? c.origin.x : 0.0f,
                  c.rotation != 0 ? c.origin.y : 0.0f, c.slices.left, c.slices.top, c.slices.right,
                  c.slices.bottom, c.sliceScale, c.radius})
    Mix(h, f);
  Mix(h, at.tint);
  Mix(h, static_cast<int>(c.flipX) | static_cast<int>(c.flipY) << 1 | static_cast<int>(c.bold) << 2);
  Mix(h, c.px);
  Mix(h, c.image.value);
  Mix(h, std::hash<std::string_view>{}(c.text));
  Mix(h, clip.x);
  Mix(h, clip.y);
  Mix(h, clip.w);
  Mix(h, clip.h);
  return h;
}

// The modulation stays on the texture, and cached textures are shared between commands, so it is
// set anew before they are copied.
void Tint(SDL_Texture* t, const Color& c) {
  SDL_SetTextureColorMod(t, Byte(c.r), Byte(c.g), Byte(c.b));
  SDL_SetTextureAlphaMod(t, Byte(c.a));
}

double Area(const std::vector<SDL_Rect>& rects) {
  double area = 0;
  for (const SDL_Rect& r : rects) area += static_cast<double>(r.w) * r.h;
  return area;
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

// The caches are held by reference and must outlive this object. The corner and canvas textures
// belong to the renderer, so this object has to go before the renderer does.
SdlDraw::SdlDraw(SDL_Renderer* renderer, ArtCache& art, TextCache& text)
    : renderer_(renderer), art_(art), text_(text) {
  // The software renderer of a window draws into the window's own pixels, which stay as they are
  // between frames: the frame needs no canvas of its own.
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
    window_ = SDL_RenderGetWindow(renderer);
}

SdlDraw::~SdlDraw() {
  for (auto& [r, t] : corners_) SDL_DestroyTexture(t);
  if (base_) SDL_DestroyTexture(base_);
  if (canvas_) SDL_DestroyTexture(canvas_);
}

// Makes the frame's storage fit the size and sets full_ when the old pixels can't be reused, as
// after a resize or with a fresh texture. If the texture can't be made, canvas_ is null and the
// next call tries again even at the same size.
bool SdlDraw::EnsureCanvas(int w, int h) {
  if (window_) {
    if (w != canvasW_ || h != canvasH_) full_ = true;
    canvasW_ = w;
    canvasH_ = h;
    return true;
  }
  if (canvas_ && w == canvasW_ && h == canvasH_) return true;
  if (canvas_) SDL_DestroyTexture(canvas_);
  canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  canvasW_ = w;
  canvasH_ = h;
  full_ = true;
  return canvas_ != nullptr;
}

void SdlDraw::Resolve(const DrawList& list, std::vector<Entry>& out) {
  out.clear();
  // A picture in the composed bottom is drawn only when the bottom is composed or mended: a tinted copy
  // of it (the room's background at night is 1600 x 800) would take memory for little drawing.
  const size_t composed =
      full_ || !keepComposed_ ? 0 : std::max(baseEnd_, growing_ ? growEnd_ : static_cast<size_t>(0));
  std::vector<SDL_Rect> clips{{0, 0, canvasW_, canvasH_}};
  for (size_t i = 0; i < list.commands.size(); ++i) {
    const DrawCommand& c = list.commands[i];
    if (c.op == DrawOp::PushClip) {
      clips.push_back(Intersect(clips.back(), ToPixels(c.rect)));
      continue;
    }
    if (c.op == DrawOp::PopClip) {
      if (clips.size() > 1) clips.pop_back();
      continue;
    }
    Entry e{i, clips.back(), Intersect(clips.back(), Grow(ToPixels(c.Bounds()), kPad)), 0};
    if (Empty(e.bounds)) continue;
    e.hash = Hash(c, e.clip);
    if (c.op == DrawOp::Image) {
      // The raster is made at the size the picture covers on the screen, so it is copied pixel for pixel.
      SDL_Rect at = Snap(c.rect);
      bool exact = false, tinted = false;
      const ArtCache::Raster* r = nullptr;
      if (list.art)
        r = art_.Get(*list.art, c.image, std::max(1, at.w), std::max(1, at.h), c.slices, c.sliceScale,
                     PackedTint(c.color), out.size() >= composed, exact, tinted);
      if (r)
        e.texture = r->texture, e.texW = r->w, e.texH = r->h, e.opaque = r->opaque, e.tinted = tinted,
        e.exact = exact, e.solid = SolidDraw(c, e);
    } else if (c.op == DrawOp::Text) {
      e.texture = text_.Texture(c.text, c.px, c.bold, PackedTint(c.color) >> 8, e.texW, e.texH);
      e.tinted = true;
    }
    out.push_back(e);
  }
}

void SdlDraw::Diff(const DrawList& list, std::vector<SDL_Rect>& dirty, std::vector<SDL_Rect>& baseDirty) {
  // Commands of the last frame matched in order with equal commands of this one; whatever is left over
  // on either side marks its area for drawing again.
  std::vector<long> matchOf(previousEntries_.size(), -1);  // an entry of the last list: its place now
  std::vector<bool> redrawn(entries_.size(), false);       // matched, but from another raster
  ages_.assign(entries_.size(), 0);
  auto same = [&](size_t o, size_t n) {
    const Entry& p = previousEntries_[o];
    const Entry& e = entries_[n];
    return p.hash == e.hash && SameRect(p.clip, e.clip) &&
           SameOnScreen(list.commands[e.command], previous_.commands[p.command]);
  };
  auto match = [&](size_t o, size_t n) {
    matchOf[o] = static_cast<long>(n);
    const Entry& p = previousEntries_[o];
    const Entry& e = entries_[n];
    // Another raster (a borrowed one replaced by its own, a tinted copy) may change the pixels; an opaque
    // picture copied without blending lands the same with its tint applied while drawing or baked in.
    const bool sameSolid = p.solid && e.solid && p.exact && e.exact;
    if ((p.texture != e.texture && !sameSolid) || p.texW != e.texW || p.texH != e.texH)
      redrawn[n] = true;
    else
      ages_[n] = (o < previousAges_.size() ? previousAges_[o] : 0) + 1;
  };
  // What stayed the same at the start and at the end of the list (the room, 10,000 lying eggs) is
  // matched by walking both lists together; only what lies between goes through the table of hashes.
  const size_t oldCount = previousEntries_.size(), newCount = entries_.size();
  size_t head = 0, tail = 0;
  while (head < oldCount && head < newCount && same(head, head)) match(head, head), ++head;
  while (tail < oldCount - head && tail < newCount - head && same(oldCount - 1 - tail, newCount - 1 - tail))
    match(oldCount - 1 - tail, newCount - 1 - tail), ++tail;
  std::unordered_map<std::uint64_t, std::vector<size_t>> byHash;
  for (size_t o = head; o < oldCount - tail; ++o) byHash[previousEntries_[o].hash].push_back(o);
  std::unordered_map<std::uint64_t, size_t> cursor;
  long last = static_cast<long>(head) - 1;
  for (size_t n = head; n < newCount - tail; ++n) {
    auto it = byHash.find(entries_[n].hash);
    if (it == byHash.end()) continue;
    size_t& pos = cursor[entries_[n].hash];
    const auto& candidates = it->second;
    while (pos < candidates.size() && static_cast<long>(candidates[pos]) <= last) ++pos;
    if (pos == candidates.size()) continue;
    const size_t o = candidates[pos];
    if (!same(o, n)) continue;
    match(o, n);
    last = static_cast<long>(o);
    ++pos;
  }
  // The composed bottom now ends after the place of its last command that is still there. The matches
  // keep their order, so outside the changed areas it holds what the list below that place draws; the
  // areas of its commands that are gone, and of new ones below that place, are composed again.
  const size_t oldEnd = baseEnd_;
  baseEnd_ = 0;
  for (size_t o = oldEnd; o-- > 0;)
    if (matchOf[o] >= 0) {
      baseEnd_ = static_cast<size_t>(matchOf[o]) + 1;
      break;
    }
  std::vector<bool> matchedNew(entries_.size(), false);
  for (size_t o = 0; o < previousEntries_.size(); ++o)
    if (matchOf[o] >= 0) matchedNew[static_cast<size_t>(matchOf[o])] = true;
  // A composition under way holds only while nothing below its end has changed; else the composed
  // bottom is given up (the frame is right without it) and composed again once it has settled.
  if (growing_ && !GrowthHolds(matchOf, matchedNew, redrawn)) {
    growing_ = false;
    baseEnd_ = 0;
  }
  auto mark = [&](const SDL_Rect& r, bool inBase) {
    if (Empty(r)) return;
    dirty.push_back(r);
    if (inBase) baseDirty.push_back(r);
  };
  for (size_t o = 0; o < previousEntries_.size(); ++o)
    if (matchOf[o] < 0) mark(previousEntries_[o].bounds, o < oldEnd && baseEnd_ > 0);
  for (size_t n = 0; n < entries_.size(); ++n)
    if (!matchedNew[n] || redrawn[n]) mark(entries_[n].bounds, n < baseEnd_);
}

bool SdlDraw::GrowthHolds(const std::vector<long>& matchOf, const std::vector<bool>& matchedNew,
                          const std::vector<bool>& redrawn) {
  if (growEnd_ == 0 || growEnd_ > matchOf.size()) return false;
  for (size_t o = 0; o < growEnd_; ++o)
    if (matchOf[o] < 0) return false;
  const size_t end = static_cast<size_t>(matchOf[growEnd_ - 1]) + 1;
  for (size_t n = 0; n < end; ++n)
    if (!matchedNew[n] || redrawn[n]) return false;
  growEnd_ = end;
  return true;
}

// Neighbouring areas join, so a few rectangles cover what changed; too many, or most of the screen,
// become the whole screen.
void SdlDraw::Merge(std::vector<SDL_Rect>& rects, const SDL_Rect& screen) const {
  bool joined = true;
  while (joined) {
    joined = false;
    for (size_t i = 0; i < rects.size() && !joined; ++i)
      for (size_t j = i + 1; j < rects.size() && !joined; ++j)
        if (Near(rects[i], rects[j], 8)) {
          rects[i] = Union(rects[i], rects[j]);
          rects.erase(rects.begin() + static_cast<long>(j));
          joined = true;
        }
  }
  double area = 0;
  for (auto& r : rects) {
    r = Intersect(r, screen);
    area += static_cast<double>(r.w) * r.h;
  }
  rects.erase(std::remove_if(rects.begin(), rects.end(), Empty), rects.end());
  if (rects.size() > kMaxDirtyRects || area > 0.6 * screen.w * screen.h) rects.assign(1, screen);
}

int SdlDraw::DrawEntries(const DrawList& list, size_t from, size_t to, const SDL_Rect& area) {
  int drawn = 0;
  for (size_t i = from; i < to; ++i)
    if (SDL_HasIntersection(&entries_[i].bounds, &area)) {
      Draw(list, entries_[i], area);
      ++drawn;
    }
  return drawn;
}

bool SdlDraw::EnsureBase() {
  if (base_ && baseW_ == canvasW_ && baseH_ == canvasH_) return true;
  if (base_) SDL_DestroyTexture(base_);
  // In the frame's own format, so copying from it is a plain copy of pixels.
  const Uint32 format =
      window_ ? SDL_GetWindowPixelFormat(window_) : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
  base_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, canvasW_, canvasH_);
  baseW_ = canvasW_;
  baseH_ = canvasH_;
  if (base_) SDL_SetTextureBlendMode(base_, SDL_BLENDMODE_NONE);
  return base_ != nullptr;
}

void SdlDraw::UpdateBase(const DrawList& list, const std::vector<SDL_Rect>& baseDirty) {
  // Commands that have stayed the same this many frames in a row join the composed bottom: a walker that
  // stops for a moment does not, so the bottom is not mended under him at every step once he sets off
  // (the office's minister pauses for longer than half a second).
  constexpr int kSettledFrames = 120;
  if (!growing_) {
    size_t end = baseEnd_;
    while (end < entries_.size() && ages_[end] >= kSettledFrames) ++end;
    if (end > baseEnd_) {
      growing_ = true;
      growEnd_ = end;
      grownRows_ = 0;
    }
  }
  if (baseDirty.empty() && !growing_) return;
  if (!EnsureBase()) {
    baseEnd_ = 0;
    growing_ = false;
    return;
  }
  SDL_SetRenderTarget(renderer_, base_);
  auto clearIn = [&](const SDL_Rect& area) {
    SDL_RenderSetClipRect(renderer_, &area);
    currentClip_ = area;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(list.clear.r), Byte(list.clear.g), Byte(list.clear.b), 255);
    SDL_RenderFillRect(renderer_, &area);
  };
  if (baseEnd_ > 0)
    for (const SDL_Rect& area : baseDirty) {
      clearIn(area);
      stats_.composedNow += DrawEntries(list, 0, baseEnd_, area);
    }
  if (growing_) {
    // Composing the bottom costs about a whole frame's drawing: it is spread over a few frames, a band
    // of rows each, so no frame pays for all of it.
    const int rows = (canvasH_ + kComposeFrames - 1) / kComposeFrames;
    const SDL_Rect band{0, grownRows_, canvasW_, std::min(rows, canvasH_ - grownRows_)};
    if (baseEnd_ == 0) {
      clearIn(band);
      baseClear_ = list.clear;
    }
    stats_.composedNow += DrawEntries(list, baseEnd_, growEnd_, band);
    grownRows_ += band.h;
    stats_.composedRows = band.h;
    if (grownRows_ >= canvasH_) {
      baseEnd_ = growEnd_;
      growing_ = false;
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderTarget(renderer_, canvas_);
}

// One changed area of the frame: the composed bottom copied (the first `composed` commands), or the
// background colour without one, and the commands above drawn over it.
void SdlDraw::DrawArea(const DrawList& list, const SDL_Rect& area, size_t composed) {
  if (Empty(area)) return;
  SDL_RenderSetClipRect(renderer_, &area);
  currentClip_ = area;
  if (composed > 0) {
    SDL_RenderCopy(renderer_, base_, &area, &area);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(list.clear.r), Byte(list.clear.g), Byte(list.clear.b), 255);
    SDL_RenderFillRect(renderer_, &area);
  }
  stats_.drawnAbove += DrawEntries(list, composed, entries_.size(), area);
}

bool SdlDraw::Present(DrawList& list, bool force) {
  int w = std::max(1, Round(list.screen.x)), h = std::max(1, Round(list.screen.y));
  stats_ = {};
  stats_.commands = static_cast<int>(list.commands.size());
  if (!EnsureCanvas(w, h)) return false;
  Resolve(list, entries_);
  std::vector<SDL_Rect> dirty, baseDirty;
  SDL_Rect screen{0, 0, w, h};
  if (full_ || !keepComposed_ || !(list.clear == baseClear_)) {
    baseEnd_ = 0;
    growing_ = false;
  }
  if (full_) {
    dirty.push_back(screen);
    ages_.assign(entries_.size(), 0);
  } else {
    Diff(list, dirty, baseDirty);
    Merge(dirty, screen);
    Merge(baseDirty, screen);
    // Mending a composed bottom changed over more than a band costs more than drawing those areas
    // whole this frame: it is given up instead, and composed again over the next frames once settled.
    if (Area(baseDirty) > static_cast<double>(w) * h / kComposeFrames) {
      baseEnd_ = 0;
      growing_ = false;
      baseDirty.clear();
    }
  }
  full_ = false;
  if (canvas_) SDL_SetRenderTarget(renderer_, canvas_);
  if (keepComposed_) UpdateBase(list, baseDirty);
  const double area = Area(dirty);
  stats_.dirtyRects = static_cast<int>(dirty.size());
  stats_.dirtyShare = static_cast<float>(area / (static_cast<double>(w) * h));
  stats_.composed = static_cast<int>(baseEnd_);
  // While the bottom is being composed, the rows done so far hold more of the list than the rest.
  const int grown = growing_ ? grownRows_ : 0;
  for (const SDL_Rect& area : dirty) {
    DrawArea(list, Intersect(area, {0, 0, w, grown}), growEnd_);
    DrawArea(list, Intersect(area, {0, grown, w, h - grown}), baseEnd_);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (canvas_) SDL_SetRenderTarget(renderer_, nullptr);
  // The entries refer to the list by index: both go on together, without a copy of the commands.
  std::swap(previous_, list);
  std::swap(previousEntries_, entries_);
  std::swap(previousAges_, ages_);
  stats_.rasterized = art_.rasterizedThisFrame();
  stats_.tintBands = art_.tintBandsThisFrame();
  stats_.textsRendered = text_.renderedThisFrame();
  art_.EndFrame();
  text_.EndFrame();
  if (dirty.empty() && !force) return false;
  Show(dirty, force);
  stats_.drawn = true;
  return true;
}

// An empty dirty list gets here only with force, and then the window surface is sent whole. The
// canvas path copies everything in any case.
void SdlDraw::Show(const std::vector<SDL_Rect>& dirty, bool force) {
  if (!window_) {
    SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return;
  }
  // The drawing is done in the window's pixels; the window system gets the changed parts only, or all
  // of it when the window was uncovered.
  SDL_RenderFlush(renderer_);
  if (force || dirty.empty())
    SDL_UpdateWindowSurface(window_);
  else
    SDL_UpdateWindowSurfaceRects(window_, dirty.data(), static_cast<int>(dirty.size()));
}

void SdlDraw::Draw(const DrawList& list, const Entry& e, const SDL_Rect& area) {
  // Clipping to the area as well keeps a translucent command from being blended a second time onto
  // pixels outside it that weren't cleared.
  SDL_Rect clip = Intersect(e.clip, area);
  if (Empty(clip)) return;
  if (!SameRect(clip, currentClip_)) {
    SDL_RenderSetClipRect(renderer_, &clip);
    currentClip_ = clip;
  }
  const DrawCommand& c = list.commands[e.command];
  switch (c.op) {
    case DrawOp::Image:
      if (e.texture) DrawImage(c, e);
      break;
    case DrawOp::RoundRect:
      DrawRoundRect(c);
      break;
    case DrawOp::Text:
      DrawText(c, e);
      break;
    default:
      break;
  }
}

bool SdlDraw::SolidDraw(const DrawCommand& c, const Entry& e) {
  return e.opaque && (e.tinted || c.color.a >= 1);
}

void SdlDraw::DrawImage(const DrawCommand& c, const Entry& e) {
  // A raster with the tint baked in is copied as it is: the fast path of a software renderer.
  Tint(e.texture, e.tinted ? Color{1, 1, 1, 1} : c.color);
  SDL_SetTextureBlendMode(e.texture, SolidDraw(c, e) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (c.rotation == 0) {
    SDL_Rect at = Snap(c.rect);
    int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
    if (flip)
      SDL_RenderCopyEx(renderer_, e.texture, nullptr, &at, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    else
      SDL_RenderCopy(renderer_, e.texture, nullptr, &at);
    return;
  }
  SDL_FRect dst{c.rect.x, c.rect.y, c.rect.w, c.rect.h};
  SDL_FPoint centre{c.origin.x - dst.x, c.origin.y - dst.y};
  int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(renderer_, e.texture, nullptr, &dst, c.rotation, &centre,
                    static_cast<SDL_RendererFlip>(flip));
}

// Made once per radius and kept until destruction. A failure is kept as nullptr too, so it isn't
// retried and DrawRoundRect falls back to square corners.
SDL_Texture* SdlDraw::Corner(int radius) {
  if (auto it = corners_.find(radius); it != corners_.end()) return it->second;
  // A quarter disc with a soft edge, white, for the top left corner (flipped for the others).
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, radius, radius, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* t = nullptr;
  if (s) {
    SDL_LockSurface(s);
    for (int y = 0; y < radius; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < radius; ++x) {
        // Distance from the pixel's middle to the disc's centre at the bottom right of the square.
        // For radius 4, pixel 0, 0 is 4.95 away and gets coverage 0; pixel 3, 0 is 3.54 away and
        // gets 0.96, an alpha of 246.
        float dxp = static_cast<float>(radius) - (static_cast<float>(x) + 0.5f);
        float dyp = static_cast<float>(radius) - (static_cast<float>(y) + 0.5f);
        float coverage =
            std::clamp(static_cast<float>(radius) - std::sqrt(dxp * dxp + dyp * dyp) + 0.5f, 0.0f, 1.0f);
        // White even where the alpha is 0, so the colour modulation in Tint yields the exact
        // colour.
        row[x] = (static_cast<std::uint32_t>(std::lround(coverage * 255)) << 24) | 0xFFFFFFu;
      }
    }
    SDL_UnlockSurface(s);
    t = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  }
  corners_[radius] = t;
  return t;
}

void SdlDraw::DrawRoundRect(const DrawCommand& c) {
  // Rounds the edges rather than the size, so panels that share an edge meet without gap or
  // overlap.
  int x0 = Round(c.rect.x), y0 = Round(c.rect.y), x1 = Round(c.rect.x + c.rect.w),
      y1 = Round(c.rect.y + c.rect.h);
  int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0 || c.color.a <= 0) return;
  // At most half the shorter side: 100 by 20 with radius 50 gets 10 and becomes a pill.
  int r = std::min(Round(c.radius), std::min(w, h) / 2);
  SDL_SetRenderDrawBlendMode(renderer_, c.color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, Byte(c.color.r), Byte(c.color.g), Byte(c.color.b), Byte(c.color.a));
  SDL_Texture* corner = r >= 1 ? Corner(r) : nullptr;
  if (!corner) {
    SDL_Rect all{x0, y0, w, h};
    SDL_RenderFillRect(renderer_, &all);
    return;
  }
  // Bands and corners don't overlap, so a translucent colour is blended once per pixel. 100 by 40
  // with radius 10 gives bands of 80 by 10, 100 by 20 and 80 by 10 between four 10 by 10 corners.
  SDL_Rect bands[3] = {
      {x0 + r, y0, w - 2 * r, r}, {x0, y0 + r, w, h - 2 * r}, {x0 + r, y1 - r, w - 2 * r, r}};
  for (const auto& band : bands)
    if (band.w > 0 && band.h > 0) SDL_RenderFillRect(renderer_, &band);
  Tint(corner, c.color);
  const SDL_Rect spots[4] = {{x0, y0, r, r}, {x1 - r, y0, r, r}, {x0, y1 - r, r, r}, {x1 - r, y1 - r, r, r}};
  const SDL_RendererFlip flips[4] = {SDL_FLIP_NONE, SDL_FLIP_HORIZONTAL, SDL_FLIP_VERTICAL,
                                     static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL)};
  for (int i = 0; i < 4; ++i) SDL_RenderCopyEx(renderer_, corner, nullptr, &spots[i], 0, nullptr, flips[i]);
}

void SdlDraw::DrawText(const DrawCommand& c, const Entry& e) {
  if (!e.texture) return;
  Tint(e.texture, {1, 1, 1, c.color.a});  // the run was rendered in its colour
  // The size comes from the texture, not from the command's rectangle, so glyphs aren't scaled;
  // whole pixels keep them sharp.
  SDL_FRect dst{std::round(c.rect.x), std::round(c.rect.y), static_cast<float>(e.texW),
                static_cast<float>(e.texH)};
  if (c.rotation == 0 && !c.flipX && !c.flipY) {
    SDL_RenderCopyF(renderer_, e.texture, nullptr, &dst);
    return;
  }
  SDL_FPoint centre{c.origin.x - dst.x, c.origin.y - dst.y};
  int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(renderer_, e.texture, nullptr, &dst, c.rotation, &centre,
                    static_cast<SDL_RendererFlip>(flip));
}

// nullptr before a canvas exists or when the copy fails. SDL reads from the current target, so the
// canvas is selected for the reading and released afterwards.
SDL_Surface* SdlDraw::ReadCanvas() {
  if (!canvas_ && !window_) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, canvasW_, canvasH_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  if (canvas_) SDL_SetRenderTarget(renderer_, canvas_);
  int ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
  if (canvas_) SDL_SetRenderTarget(renderer_, nullptr);
  if (ok != 0) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

}  // namespace hz
