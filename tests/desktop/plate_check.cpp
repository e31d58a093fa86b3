// Tells whether a window picture shows a HUD plate's paper at a point: the plates are a lighter,
// cooler white than the wall behind them, so a plate that failed to draw leaves the wall's cream there.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: hazine_plate_check PICTURE X Y\n");
    return 2;
  }
  SDL_Surface* raw = IMG_Load(argv[1]);
  if (!raw) {
    std::printf("FAIL %s: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  // The average of a 5 x 5 patch, so one stray pixel of a text decides nothing.
  long r = 0, g = 0, b = 0, n = 0;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      int px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= s->w || py >= s->h) continue;
      Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const char*>(s->pixels) + py * s->pitch)[px];
      r += (p >> 16) & 255;
      g += (p >> 8) & 255;
      b += p & 255;
      ++n;
    }
  SDL_FreeSurface(s);
  if (n == 0) {
    std::printf("FAIL %s: %d,%d lies outside the picture\n", argv[1], x, y);
    return 1;
  }
  r /= n, g /= n, b /= n;
  // Paper #FFFDF7 at 90% over the wall reads about 251 245 232 here; the bare wall about 240 228 210.
  bool paper = r >= 248 && g >= 241 && b >= 225;
  std::printf("%s %s at %d,%d: %ld %ld %ld\n", paper ? "ok  " : "FAIL", argv[1], x, y, r, g, b);
  return paper ? 0 : 1;
}
