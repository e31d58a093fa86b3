// Every text the window shows on the panels a player opens, at 1600 x 800 and at the smallest window,
// 800 x 400, read from the frame's draw list after shrink-to-fit: none smaller than 10 px at 800 x 400
// (the same share of the window at 1600 x 800), and each one stands out from what is drawn under it.
//
// What lies under a text is taken from the software renderer's pixels of the commands drawn before the
// text, without any text: the pictures' own colours are known only once they are rasterized, and a text
// is read against what it is drawn on, not against what is drawn over it later. A text that the frame
// shows nowhere (covered, or outside its clip) is not read; an outlined text is read against its outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/desktop/desktop_host.hpp"
#include "host/script/script_runner.hpp"
#include "panel_tour.hpp"
#include "test_window.hpp"

namespace hz {
namespace {

struct Size {
  int w, h;
};

struct Case {
  Size size;
  Panel panel;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.panel.name << " at " << c.size.w << " x " << c.size.h;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::to_string(info.param.size.w) + "x" + std::to_string(info.param.size.h) + "_" +
         info.param.panel.name;
}

// WCAG's relative luminance of an sRGB colour (0..1 channels).
float Linear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(float r, float g, float b) {
  return 0.2126f * Linear(r) + 0.7152f * Linear(g) + 0.0722f * Linear(b);
}
float ContrastRatio(float la, float lb) {
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

struct Mean {
  float r = 0, g = 0, b = 0;
  bool any = false;
};

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The whole pixels inside r.
struct PixelArea {
  int x0, y0, x1, y1;
  explicit PixelArea(const Rect& r)
      : x0(static_cast<int>(std::ceil(r.x))),
        y0(static_cast<int>(std::ceil(r.y))),
        x1(static_cast<int>(std::floor(r.x + r.w))),
        y1(static_cast<int>(std::floor(r.y + r.h))) {}
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

Uint32 Pixel(const SDL_Surface* s, int x, int y) {
  return static_cast<const Uint32*>(s->pixels)[static_cast<size_t>(y) * (s->pitch / 4) + x];
}

Mean MeanColour(const SDL_Surface* s, const PixelArea& a) {
  double r = 0, g = 0, b = 0;
  long n = 0;
  for (int y = a.y0; y < a.y1; ++y)
    for (int x = a.x0; x < a.x1; ++x) {
      Uint32 p = Pixel(s, x, y);
      r += (p >> 16) & 0xFF, g += (p >> 8) & 0xFF, b += p & 0xFF;
      ++n;
    }
  if (n == 0) return {};
  return {static_cast<float>(r / n / 255), static_cast<float>(g / n / 255), static_cast<float>(b / n / 255),
          true};
}

bool SamePixels(const SDL_Surface* a, const SDL_Surface* b, const PixelArea& area) {
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x)
      if (Pixel(a, x, y) != Pixel(b, x, y)) return false;
  return true;
}

// An outline is drawn as copies of the text in the outline's colour, a few pixels around it, shortly
// before the text itself.
bool OutlineOf(const DrawCommand& copy, const DrawCommand& text) {
  const float near = 0.5f * static_cast<float>(text.px) + 1;
  return copy.op == DrawOp::Text && text.op == DrawOp::Text && copy.text == text.text && copy.px == text.px &&
         !(copy.color == text.color) && std::abs(copy.rect.x - text.rect.x) <= near &&
         std::abs(copy.rect.y - text.rect.y) <= near;
}

constexpr size_t kOutlineReach =
    40;  // commands between an outline's first copy and its text (8 copies of a few lines)

// The outline copy drawn for the text at index i, if it has one.
const DrawCommand* OutlineBefore(const std::vector<DrawCommand>& commands, size_t i) {
  for (size_t j = i; j-- > 0 && i - j <= kOutlineReach;)
    if (OutlineOf(commands[j], commands[i])) return &commands[j];
  return nullptr;
}

bool IsOutlineCopy(const std::vector<DrawCommand>& commands, size_t i) {
  for (size_t j = i + 1; j < commands.size() && j - i <= kOutlineReach; ++j)
    if (OutlineOf(commands[i], commands[j])) return true;
  return false;
}

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// One text of the frame as the player sees it.
struct ShownText {
  std::string text;
  int px = 0;
  bool bold = false;
  float contrast = 0;
  Mean under;
  Color colour;
  Rect rect;
};

std::string Hex(float r, float g, float b) {
  char s[8];
  auto byte = [](float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
  std::snprintf(s, sizeof s, "#%02X%02X%02X", byte(r), byte(g), byte(b));
  return s;
}

std::ostream& operator<<(std::ostream& out, const ShownText& t) {
  return out << '"' << t.text << "\" " << t.px << " px, " << t.contrast << ":1, "
             << Hex(t.colour.r, t.colour.g, t.colour.b) << " on " << Hex(t.under.r, t.under.g, t.under.b)
             << " at " << t.rect.x << "," << t.rect.y;
}

class ReadabilityTest : public PanelTourTest<Case> {
 protected:
  void Open(const Case& c) {
    Run("screen " + std::to_string(c.size.w) + " " + std::to_string(c.size.h));
    Run("seed 7");
    for (const std::string& line : c.panel.before) Run(line);
    Run("load " + std::to_string(c.panel.scene));
    Run("frames 10");
    for (const std::string& line : c.panel.lines) Run(line);
    // Long enough for the tablet, the panels and their fades to settle.
    Run("wait 1");
    host->Draw();
  }
  Surface Render(const DrawList& list) {
    DrawList copy = list;
    host->drawer().Present(copy, true);
    return Surface(host->drawer().ReadCanvas());
  }
  // The texts the frame shows, each with the contrast against what is drawn under it.
  std::vector<ShownText> ShownTexts(bool withContrast) {
    const DrawList frame = host->lastList();
    Rect screen{0, 0, frame.screen.x, frame.screen.y};
    Surface whole = Render(frame);
    std::vector<ShownText> shown;
    std::vector<Rect> clips{screen};
    for (size_t i = 0; i < frame.commands.size(); ++i) {
      const DrawCommand& c = frame.commands[i];
      if (c.op == DrawOp::PushClip) clips.push_back(Intersect(clips.back(), c.rect));
      if (c.op == DrawOp::PopClip && clips.size() > 1) clips.pop_back();
      if (c.op != DrawOp::Text || c.color.a <= 0.01f) continue;
      if (IsOutlineCopy(frame.commands, i)) continue;
      PixelArea area(Intersect(clips.back(), c.Bounds()));
      if (area.empty()) continue;
      DrawList without = frame;
      without.commands.erase(without.commands.begin() + static_cast<long>(i));
      Surface rest = Render(without);
      if (SamePixels(whole.get(), rest.get(), area)) continue;  // drawn over, or drawing nothing
      ShownText t;
      t.text = c.text;
      t.px = c.px;
      t.bold = c.bold;
      t.colour = c.color;
      t.rect = c.rect;
      if (!withContrast) {
        shown.push_back(t);
        continue;
      }
      DrawList under = frame;
      under.commands.resize(i);
      std::erase_if(under.commands, [](const DrawCommand& d) { return d.op == DrawOp::Text; });
      Surface ground = Render(under);
      t.under = MeanColour(ground.get(), area);
      // An outlined text is read against its outline, which lies around every letter.
      if (const DrawCommand* outline = OutlineBefore(frame.commands, i))
        t.under = {outline->color.r, outline->color.g, outline->color.b, true};
      // A fading text is seen over its ground.
      float a = std::clamp(c.color.a, 0.0f, 1.0f);
      float r = a * c.color.r + (1 - a) * t.under.r, g = a * c.color.g + (1 - a) * t.under.g,
            b = a * c.color.b + (1 - a) * t.under.b;
      t.contrast = ContrastRatio(Luminance(r, g, b), Luminance(t.under.r, t.under.g, t.under.b));
      shown.push_back(t);
    }
    return shown;
  }
};

void ExpectShown(const std::vector<ShownText>& texts, const std::string& text) {
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const ShownText& t) { return t.text == text; }))
      << "\"" << text << "\" is not shown";
}

// 10 px in the smallest window, and the same share of the window at the larger size.
TEST_P(ReadabilityTest, EveryShownTextIsLargeEnough) {
  const Case& c = GetParam();
  Open(c);
  if (HasFatalFailure()) return;
  std::vector<ShownText> texts = ShownTexts(false);
  ExpectShown(texts, c.panel.shows);
  const float k = std::min(c.size.w / 1600.0f, c.size.h / 800.0f);
  const int smallest = static_cast<int>(std::lround(20 * k));
  int least = 1000;
  for (const ShownText& t : texts) {
    least = std::min(least, t.px);
    EXPECT_GE(t.px, smallest) << t.text << " at " << t.px << " px";
  }
  std::cout << "[ size     ] " << c.panel.name << " at " << c.size.w << " x " << c.size.h << ": "
            << texts.size() << " texts, the smallest " << least << " px\n";
}

// 4.5:1 for a text under 18 px, 3:1 for a larger one.
TEST_P(ReadabilityTest, EveryShownTextStandsOutFromItsGround) {
  const Case& c = GetParam();
  Open(c);
  if (HasFatalFailure()) return;
  std::vector<ShownText> texts = ShownTexts(true);
  ExpectShown(texts, c.panel.shows);
  float lowest = 1000;
  for (const ShownText& t : texts) {
    lowest = std::min(lowest, t.contrast);
    const float needed = t.px < 18 ? 4.5f : 3.0f;
    EXPECT_GE(t.contrast, needed) << t;
  }
  std::cout << "[ contrast ] " << c.panel.name << " at " << c.size.w << " x " << c.size.h << ": "
            << texts.size() << " texts, the lowest " << lowest << ":1\n";
}

// Every panel, and two that only the readability test visits: the list of rates open, and the video.
const std::vector<Panel>& Panels() {
  static const std::vector<Panel> panels = [] {
    std::vector<Panel> all = PlayersPanels();
    all.push_back({"exchange_list", "Pound", 1, {}, InApp("BorsaMenuButton", {"tap object KurSec"})});
    all.push_back({"ad_video", "Reklam", 1, {"ads ready on"}, {"call AdManager.PlayRewardedVideoAd"}});
    return all;
  }();
  return panels;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (Size size : {Size{1600, 800}, Size{800, 400}})
    for (const Panel& panel : Panels()) cases.push_back({size, panel});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Panels, ReadabilityTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace hz
