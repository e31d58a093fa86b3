// The game laid out for a phone held sideways (the small-screen flag, a text floor of 12 CSS px and a
// touch area of 44 CSS px, as the page sets them), in the window at the sizes of three phones at a pixel
// ratio of 2: on every panel a player opens, each shown label's lines, measured with the game's font
// after the floor and shrink-to-fit, lie inside the rectangle they are laid out in and on the plate
// they are drawn on, and every control takes presses over at least 44 x 44 CSS px.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/desktop/desktop_host.hpp"
#include "host/script/script_runner.hpp"
#include "panel_tour.hpp"
#include "platform/label.hpp"
#include "platform/scene_object.hpp"
#include "test_window.hpp"

namespace hz {
namespace {

constexpr float kPixelsPerCss = 2;

struct Phone {
  int w, h;  // CSS px
};

struct Case {
  Phone phone;
  Panel panel;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.panel.name << " at " << c.phone.w << " x " << c.phone.h;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::to_string(info.param.phone.w) + "x" + std::to_string(info.param.phone.h) + "_" +
         info.param.panel.name;
}

// A line is laid out from the widths of its pieces (words, spaces, styles) and drawn whole, which kerning
// across the pieces makes up to about 2% wider: a letter that far over a side is still on the plate, as is
// one a few pixels over the top or the bottom.
bool Inside(const Rect& inner, const Rect& outer) {
  const float across = 3 + 0.02f * inner.w, up = 3;
  return inner.x >= outer.x - across && inner.y >= outer.y - up &&
         inner.x + inner.w <= outer.x + outer.w + across && inner.y + inner.h <= outer.y + outer.h + up;
}

std::string PathOf(const SceneObject* o) {
  std::string path;
  for (; o; o = o->parent()) path = o->name + (path.empty() ? "" : "/") + path;
  return path;
}

std::string Shown(const Rect& r) {
  std::ostringstream out;
  out << r.x << "," << r.y << " " << r.w << " x " << r.h;
  return out.str();
}

class PhoneFitTest : public PanelTourTest<Case> {
 protected:
  void Open(const Case& c) {
    UiSystem& ui = host->engine().ui;
    ui.SetSmallScreen(true);
    ui.SetMinimumTextSize(static_cast<int>(std::ceil(12 * kPixelsPerCss)));
    ui.SetMinimumTouchSize(44 * kPixelsPerCss);
    Run("screen " + std::to_string(static_cast<int>(c.phone.w * kPixelsPerCss)) + " " +
        std::to_string(static_cast<int>(c.phone.h * kPixelsPerCss)));
    Run("seed 7");
    for (const std::string& line : c.panel.before) Run(line);
    Run("load " + std::to_string(c.panel.scene));
    Run("frames 10");
    for (const std::string& line : c.panel.lines) Run(line);
    // Long enough for the tablet, the panels and their fades to settle.
    Run("wait 1");
    host->Draw();
  }
};

TEST_P(PhoneFitTest, EveryTextLiesInsideItsBoxAndOnItsPlate) {
  const Case& c = GetParam();
  Open(c);
  if (HasFatalFailure()) return;
  std::vector<LaidOutLabel> labels = host->builder().LaidOutLabels(host->engine());
  bool shown = false;
  for (const LaidOutLabel& l : labels) {
    const std::string& text = l.object->GetComponent<Label>()->text;
    if (text.find(c.panel.shows) != std::string::npos) shown = true;
    EXPECT_TRUE(Inside(l.ink, l.box)) << PathOf(l.object) << " \"" << text << "\": its lines " << Shown(l.ink)
                                      << " leave its box " << Shown(l.box);
    EXPECT_TRUE(Inside(l.ink, l.plate)) << PathOf(l.object) << " \"" << text << "\": its lines "
                                        << Shown(l.ink) << " leave its plate " << Shown(l.plate);
  }
  EXPECT_TRUE(shown) << "\"" << c.panel.shows << "\" is not shown";
}

TEST_P(PhoneFitTest, EveryControlTakesPressesOverAThumb) {
  const Case& c = GetParam();
  Open(c);
  if (HasFatalFailure()) return;
  const float thumb = 44 * kPixelsPerCss - 0.01f;
  auto pressables = host->engine().ui.Pressables();
  EXPECT_FALSE(pressables.empty());
  for (const auto& p : pressables)
    EXPECT_TRUE(p.touch.w >= thumb && p.touch.h >= thumb)
        << PathOf(p.object) << " takes presses over " << p.touch.w / kPixelsPerCss << " x "
        << p.touch.h / kPixelsPerCss << " CSS px";
}

// Every panel, and what a phone squeezes most: the longest treasury, income, price and name, the hints
// each in its turn, and the longest headline.
const std::vector<Panel>& Panels() {
  static const std::vector<Panel> panels = [] {
    std::vector<Panel> all = PlayersPanels();
    // A treasury, an income and a price at their longest texts.
    all.push_back({"office_rich",
                   "Seviye Atla",
                   1,
                   {"pref float para 123456789012", "pref float addedMoney 123456789",
                    "pref int bakanLevel 40", "pref string isim \"Abdurrahman Çelikkanat\""},
                   {}});
    // The hints, each shown in its turn.
    all.push_back({"hint_tap", "Ofise dokun, hazine dolsun!\nİlk seviyeye yetene kadar dokun.", 1, {}, {}});
    all.push_back({"hint_level",
                   "Seviye Atla'ya bas:\nher dokunuş daha çok kazandırır.",
                   1,
                   {"pref float para 10", "pref int rehber 1"},
                   {}});
    all.push_back({"hint_tablet",
                   "Güzel! Şimdi tableti kaldır:\nişler orada dönüyor.",
                   1,
                   {"pref int bakanLevel 2", "pref int rehber 9"},
                   {}});
    all.push_back({"hint_market",
                   "Market'i aç, ilk işletmeni al:\nişletmeler kendi kendine kazanır.",
                   1,
                   {"pref int bakanLevel 2", "pref int rehber 11", "pref float para 1000"},
                   kTabletUp});
    // The longest headline the news lists hold.
    all.push_back(
        {"news_longest",
         "maydanoza",
         1,
         {"seed 5"},
         {"set Saat.SaatHızı 1000000", "frames 3725",
          "set BorsaManager.RandomEventText.text \"Vatandaşlar yastık altındaki dolarları pazarda maydanoza "
          "değişti\\nDegisim: <color=red><b>-0,3925432 ₺</b></color>\""}});
    return all;
  }();
  return panels;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (Phone phone : {Phone{667, 375}, Phone{844, 390}, Phone{915, 412}})
    for (const Panel& panel : Panels()) cases.push_back({phone, panel});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Panels, PhoneFitTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace hz
