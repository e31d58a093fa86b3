// Where the game lies in a window of any shape: the layout is made for screens from 4:3 to 21:9, so a
// narrower or wider window shows the game in the largest such rectangle, centred, with bars beside it.
// The engine lays out, draws and takes input in that rectangle; a host only reports its window's size.
#pragma once
#include <vector>

#include "platform/vec.hpp"

namespace hz {

struct Viewport {
  // 4:3 at the narrowest; at the widest 2.4:1, since the screens sold as 21:9 are 2560 x 1080 (2.37)
  // and 3440 x 1440 (2.39), and those must fill.
  static constexpr float kNarrowest = 4.0f / 3.0f;
  static constexpr float kWidest = 2.4f;

  Vec2 window;  // the whole window, in pixels
  Rect area;    // the game's part of it, in whole pixels

  // The area for a window: all of it when its shape is supported, else the nearest supported shape.
  static Viewport Fit(Vec2 window);
  // A window that is all game (tests and tools that set the screen themselves).
  static Viewport Whole(Vec2 screen);

  bool Barred() const { return area.w != window.x || area.h != window.y; }
  // Whether a window point falls on the game rather than on a bar.
  bool Holds(Vec2 windowPoint) const { return area.Contains(windowPoint); }
  // A window point in the game's pixels, clamped onto the game's edge when it lies on a bar.
  Vec2 ToGame(Vec2 windowPoint) const;
  Vec2 ToWindow(Vec2 gamePoint) const { return {gamePoint.x + area.x, gamePoint.y + area.y}; }
  // The bars: the window less the area, none, or one on each side of it.
  std::vector<Rect> Bars() const;
};

}  // namespace hz
