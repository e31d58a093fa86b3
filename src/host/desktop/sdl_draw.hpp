// Executes the engine's draw lists with an SDL renderer. Only the parts of the screen whose commands
// changed since the last list are drawn again, so an idle office costs almost nothing; the pixels are
// the same as drawing everything. The bottom of the list that has stayed the same for a while (the room,
// its furniture) is kept composed in a texture of its own, so a changed area is copied from there and
// only what lies above it (a walking minister and what covers him) is drawn again; it is composed a band
// of rows a frame, and given up rather than mended where most of it changed. With the software renderer
// of the window the frame lives in the window's own pixels and only the changed parts are sent to the window
// system; another renderer keeps the frame in a canvas texture (its back buffers are not kept between frames)
// and shows it whole.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include <SDL.h>

#include "host/desktop/art_cache.hpp"
#include "host/desktop/text_cache.hpp"
#include "platform/draw_list.hpp"

namespace hz {

class SdlDraw {
 public:
  SdlDraw(SDL_Renderer* renderer, ArtCache& art, TextCache& text);
  ~SdlDraw();
  SdlDraw(const SdlDraw&) = delete;
  SdlDraw& operator=(const SdlDraw&) = delete;

  // Draws what changed and shows the frame; false when nothing changed and nothing was shown.
  // force shows the frame even then (the window was uncovered). The list is kept for the next frame's
  // comparison by swapping: the caller gets back an older list to build the next one into.
  bool Present(DrawList& list, bool force);
  // The next frame is drawn whole.
  void Invalidate() { full_ = true; }
  // The last frame drawn, as a 32-bit ARGB surface (free it with SDL_FreeSurface).
  SDL_Surface* ReadCanvas();

  struct Stats {
    int commands = 0;
    int dirtyRects = 0;
    float dirtyShare = 0;  // of the screen's area
    bool drawn = false;
    int composed = 0;       // commands kept composed below the changed ones
    int drawnAbove = 0;     // commands drawn over the composed ones (or over the background) this frame
    int composedNow = 0;    // commands drawn into the composed bottom this frame
    int composedRows = 0;   // rows of the composed bottom drawn anew this frame
    int rasterized = 0;     // pictures rasterised this frame
    int tintBands = 0;      // bands of tinted copies of pictures drawn this frame
    int textsRendered = 0;  // text runs rendered this frame
  };
  const Stats& stats() const { return stats_; }
  size_t canvasBytes() const { return static_cast<size_t>(canvasW_) * static_cast<size_t>(canvasH_) * 4; }
  // True when frames are drawn straight into the window's pixels.
  bool direct() const { return window_ != nullptr; }
  // Whether the unchanged bottom of the list is composed ahead (on unless a test compares the two).
  void KeepComposed(bool keep) {
    keepComposed_ = keep;
    full_ = true;
  }

 private:
  struct Entry {
    size_t command;   // index into the list
    SDL_Rect clip;    // the clip in force
    SDL_Rect bounds;  // what it can touch, inside its clip
    std::uint64_t hash;
    SDL_Texture* texture = nullptr;  // what it is drawn from (a better raster redraws it)
    int texW = 0, texH = 0;
    bool opaque = false;
    bool tinted = false;  // the texture already has the command's colour (and, for pictures, its alpha)
    bool exact = false;   // a picture's raster made for the size it is drawn at (else borrowed, stretched)
    bool solid = false;   // an opaque picture, copied without blending
  };
  void Resolve(const DrawList& list, std::vector<Entry>& out);
  // What changed since the last list: dirty gets every area to show again, baseDirty those of them
  // where the composed bottom changed; moves baseEnd_ to this list (0 when its last command is gone).
  void Diff(const DrawList& list, std::vector<SDL_Rect>& dirty, std::vector<SDL_Rect>& baseDirty);
  void Merge(std::vector<SDL_Rect>& rects, const SDL_Rect& screen) const;
  // Keeps the composed bottom up to date: redrawn where it changed, grown by the commands above it
  // that have settled, a band of rows a frame.
  void UpdateBase(const DrawList& list, const std::vector<SDL_Rect>& baseDirty);
  // Whether a composition under way still holds after this list's matches; moves growEnd_ to this list.
  bool GrowthHolds(const std::vector<long>& matchOf, const std::vector<bool>& matchedNew,
                   const std::vector<bool>& redrawn);
  void DrawArea(const DrawList& list, const SDL_Rect& area, size_t composed);
  bool EnsureBase();
  int DrawEntries(const DrawList& list, size_t from, size_t to, const SDL_Rect& area);
  void Draw(const DrawList& list, const Entry& e, const SDL_Rect& area);
  void DrawImage(const DrawCommand& c, const Entry& e);
  static bool SolidDraw(const DrawCommand& c, const Entry& e);
  void DrawRoundRect(const DrawCommand& c);
  void DrawText(const DrawCommand& c, const Entry& e);
  SDL_Texture* Corner(int radius);
  bool EnsureCanvas(int w, int h);

  void Show(const std::vector<SDL_Rect>& dirty, bool force);

  SDL_Renderer* renderer_;
  SDL_Window* window_ = nullptr;  // set when drawing straight into the window's pixels
  ArtCache& art_;
  TextCache& text_;
  SDL_Texture* canvas_ = nullptr;
  int canvasW_ = 0, canvasH_ = 0;
  bool full_ = true;
  DrawList previous_;
  std::vector<Entry> previousEntries_, entries_;
  std::map<int, SDL_Texture*> corners_;
  SDL_Rect currentClip_{};
  Stats stats_;
  // The composed bottom: the first baseEnd_ entries of the last list drawn over the background colour.
  SDL_Texture* base_ = nullptr;
  int baseW_ = 0, baseH_ = 0;
  size_t baseEnd_ = 0;
  Color baseClear_;
  bool keepComposed_ = true;
  // A composition under way: the first grownRows_ rows of the composed bottom hold the first growEnd_
  // entries, the rows below still the first baseEnd_ (nothing when baseEnd_ is 0).
  static constexpr int kComposeFrames = 4;
  bool growing_ = false;
  size_t growEnd_ = 0;
  int grownRows_ = 0;
  // Frames in a row that each entry of the last list has stayed the same.
  std::vector<int> ages_, previousAges_;
};

}  // namespace hz
