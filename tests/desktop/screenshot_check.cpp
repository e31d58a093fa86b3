// Checks the window's pictures: each shows something (many colours, contrast), every picture named
// after an app differs clearly from every other app's, and the apps differ from the home screen.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

struct Picture {
  std::string path;
  int w = 0, h = 0;
  std::vector<Uint32> pixels;
};

// Returns false when decoding or conversion fails, and out is filled only once both have worked.
// Converting to ARGB8888 lets the checks below use the same shifts and masks whatever the file's
// own format.
bool Load(const std::string& path, Picture& out) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) return false;
  out = {path, s->w, s->h, {}};
  out.pixels.resize(static_cast<size_t>(s->w) * s->h);
  // Copied row by row because pitch counts bytes and may include padding. The result is packed, so
  // pixel (x, y) sits at y * w + x.
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<const Uint32*>(static_cast<const char*>(s->pixels) + y * s->pitch);
    std::copy(row, row + s->w, out.pixels.begin() + static_cast<long>(y) * s->w);
  }
  SDL_FreeSurface(s);
  return true;
}

double Luma(Uint32 p) {
  return 0.299 * ((p >> 16) & 255) + 0.587 * ((p >> 8) & 255) + 0.114 * (p & 255);
}

// A blank or nearly blank picture has few colours and no contrast.
bool ShowsSomething(const Picture& p, size_t& colours, double& spread) {
  std::set<Uint32> seen;
  double sum = 0, sum2 = 0;
  for (size_t i = 0; i < p.pixels.size(); i += 7) {
    // Keeps the top four bits of each channel and drops alpha, so faint noise adds few colours:
    // 0x12 and 0x1F both count as 0x10.
    seen.insert(p.pixels[i] & 0xF0F0F0);
    double l = Luma(p.pixels[i]);
    sum += l;
    sum2 += l * l;
  }
  // The number of sampled pixels, rounded up: 15 pixels are read at 0, 7 and 14, and (15 + 6) / 7
  // gives 3.
  double n = static_cast<double>((p.pixels.size() + 6) / 7);
  // Standard deviation of the luma. Rounding can push the variance of a flat picture just below
  // zero, which the max keeps out of the square root.
  spread = std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n)));
  colours = seen.size();
  return colours >= 64 && spread >= 12;
}

// Share of pixels whose colour differs at all, from 0 to 1, ignoring alpha. Pictures of unequal
// size count as wholly different.
double Difference(const Picture& a, const Picture& b) {
  if (a.w != b.w || a.h != b.h) return 1;
  size_t differ = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    if ((a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF)) ++differ;
  return static_cast<double>(differ) / static_cast<double>(a.pixels.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Picture> pictures;
  // Holds indices into pictures, which stay valid when that vector grows and moves its elements.
  std::vector<size_t> apps;
  int failures = 0;
  const char* appNames[] = {"market", "borsa",  "feysbok", "ayarlar", "wp",
                            "dc",     "reddit", "yutup",   "insta",   "karamarket"};
  long home = -1;
  for (int i = 1; i < argc; ++i) {
    Picture p;
    if (!Load(argv[i], p)) {
      std::printf("FAIL %s: cannot be read: %s\n", argv[i], IMG_GetError());
      ++failures;
      continue;
    }
    size_t colours = 0;
    double spread = 0;
    bool ok = ShowsSomething(p, colours, spread);
    std::printf("%s %s: %dx%d, %zu colours, contrast %.1f\n", ok ? "ok  " : "FAIL", argv[i], p.w, p.h,
                colours, spread);
    if (!ok) ++failures;
    std::string name = p.path.substr(p.path.find_last_of('/') + 1);
    // The leading underscore keeps "_market.png" from matching a name that ends in
    // "_karamarket.png".
    for (const char* app : appNames)
      if (name.find(std::string("_") + app + ".png") != std::string::npos) apps.push_back(pictures.size());
    if (name.find("_tablet.png") != std::string::npos) home = static_cast<long>(pictures.size());
    pictures.push_back(std::move(p));
  }
  if (apps.size() != 10) {
    std::printf("FAIL: %zu app pictures, expected 10\n", apps.size());
    ++failures;
  }
  // Added after the count above, so the home screen joins the comparisons without counting as an
  // app.
  if (home >= 0) apps.push_back(static_cast<size_t>(home));
  for (size_t i = 0; i < apps.size(); ++i)
    for (size_t j = i + 1; j < apps.size(); ++j) {
      double d = Difference(pictures[apps[i]], pictures[apps[j]]);
      // The office around the tablet is the same; the app screens cover a quarter of the window.
      if (d < 0.05) {
        std::printf("FAIL %s and %s differ in only %.1f%% of their pixels\n", pictures[apps[i]].path.c_str(),
                    pictures[apps[j]].path.c_str(), 100 * d);
        ++failures;
      }
    }
  std::printf("%zu pictures, %d failures\n", pictures.size(), failures);
  return failures == 0 ? 0 : 1;
}
