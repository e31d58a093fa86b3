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
#include "platform/label.hpp"
#include "platform/scene_object.hpp"
#include "test_window.hpp"

namespace hz {
namespace {

constexpr float kPixelsPerCss = 2;

struct Phone {
  int w, h;  // CSS px
};

struct Panel {
  const char* name;
  const char* shows;  // a text one of the panel's labels shows, so a panel that did not open cannot pass
  int scene;
  std::vector<std::string> before;  // before the scene loads (the store, the advertising service)
  std::vector<std::string> lines;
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

class PhoneFitTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    dir = FreshTestFolder("hazine-phone-fit-");
    std::string error;
    host = OpenTestWindow(dir, error);
    ASSERT_TRUE(host) << error;
    runner = std::make_unique<ScriptRunner>(*host, out, out);
  }
  void TearDown() override {
    runner.reset();
    host.reset();
    std::filesystem::remove_all(dir);
  }
  void Run(const std::string& line) {
    ASSERT_EQ(runner->RunLine(line, ++lineNumber), 0) << line << "\n" << out.str();
  }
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

  std::filesystem::path dir;
  std::unique_ptr<DesktopHost> host;
  std::ostringstream out;
  std::unique_ptr<ScriptRunner> runner;
  int lineNumber = 0;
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

const std::vector<std::string> kTabletUp{"call UIManager.TabletUp", "wait 0.5"};

std::vector<std::string> InApp(const char* open, std::vector<std::string> then = {}) {
  std::vector<std::string> lines = kTabletUp;
  lines.push_back(std::string("call UIManager.") + open);
  lines.push_back("wait 0.3");
  lines.insert(lines.end(), then.begin(), then.end());
  return lines;
}

const std::vector<Panel>& Panels() {
  static const std::vector<Panel> panels{
      {"menu", "Yeni Oyun", 0, {}, {}},
      {"name", "Bakanın adı nedir?", 0, {}, {"tap object YeniOyun"}},
      {"new_game_question", "Evet, yeni oyun", 0, {"pref float para 5"}, {"tap object YeniOyun"}},
      {"office", "Seviye Atla", 1, {}, {}},
      // A treasury, an income and a price at their longest texts.
      {"office_rich",
       "Seviye Atla",
       1,
       {"pref float para 123456789012", "pref float addedMoney 123456789", "pref int bakanLevel 40",
        "pref string isim \"Abdurrahman Çelikkanat\""},
       {}},
      // The hints, each shown in its turn.
      {"hint_tap", "Ofise dokun, hazine dolsun!\nİlk seviyeye yetene kadar dokun.", 1, {}, {}},
      {"hint_level",
       "Seviye Atla'ya bas:\nher dokunuş daha çok kazandırır.",
       1,
       {"pref float para 10", "pref int rehber 1"},
       {}},
      {"hint_tablet",
       "Güzel! Şimdi tableti kaldır:\nişler orada dönüyor.",
       1,
       {"pref int bakanLevel 2", "pref int rehber 9"},
       {}},
      {"hint_market",
       "Market'i aç, ilk işletmeni al:\nişletmeler kendi kendine kazanır.",
       1,
       {"pref int bakanLevel 2", "pref int rehber 11", "pref float para 1000"},
       kTabletUp},
      {"lower_floor", "UST\nKAT", 1, {}, {"call UIManager.ChangeRoom", "wait 1"}},
      {"news", "#SonDakika", 1, {"seed 5"}, {"set Saat.SaatHızı 1000000", "frames 3725"}},
      // The longest headline the news lists hold.
      {"news_longest",
       "maydanoza",
       1,
       {"seed 5"},
       {"set Saat.SaatHızı 1000000", "frames 3725",
        "set BorsaManager.RandomEventText.text \"Vatandaşlar yastık altındaki dolarları pazarda maydanoza "
        "değişti\\nDegisim: <color=red><b>-0,3925432 ₺</b></color>\""}},
      {"tablet", "T.C. Hazine Bakanlığı - Resmi Tablet", 1, {}, kTabletUp},
      {"market", "Kebap Büfesi", 1, {}, InApp("MarketMenuButton")},
      {"market_rich", "Kebap Büfesi", 1, {"pref float para 1000000000000"}, InApp("MarketMenuButton")},
      {"market_owned",
       "Geliştir",
       1,
       {"pref float para 1000"},
       InApp("MarketMenuButton", {"tap object KebapSatinAl", "wait 1", "call UIManager.TabletUp", "wait 0.5",
                                  "call UIManager.MarketMenuButton"})},
      {"exchange", "Varlıklarım", 1, {}, InApp("BorsaMenuButton")},
      {"exchange_quote",
       "100 DOLAR",
       1,
       {"pref float para 1000"},
       InApp("BorsaMenuButton", {"set BorsaManager.inputFields[0].text 100", "tap object AlButonu"})},
      {"feysbok", "Elif Abla", 1, {}, InApp("FeysbokMenuButton")},
      {"feysbok_person", "Şaka Yap", 1, {}, InApp("FeysbokMenuButton", {"tap object Foto2"})},
      {"feysbok_move", "-25", 1, {}, InApp("FeysbokMenuButton", {"tap object Foto2", "tap object Eylem3"})},
      {"feysbok_warning",
       "Bugünlük hakkınız bitti.",
       1,
       {"pref int hakSayisi 0"},
       InApp("FeysbokMenuButton", {"tap object Foto2", "tap object Eylem3"})},
      {"settings", "Müzik", 1, {}, InApp("AyarlarMenuButton")},
      {"reset_question", "Evet, sıfırla", 1, {}, InApp("AyarlarMenuButton", {"tap object SifirlaButonu"})},
      {"wp", "Danışman Cemil", 1, {}, InApp("WPMenuButton")},
      {"dc", "# genel", 1, {}, InApp("DCMenuButton")},
      {"reddit", "r/ekonomi", 1, {}, InApp("RedditMenuButton")},
      {"yutup", "1,2Mn görüntülenme", 1, {}, InApp("YutupMenuButton")},
      {"insta", "♥ 2341 beğeni", 1, {}, InApp("InstaMenuButton")},
      {"black_market", "İkinci El Kasa", 1, {}, InApp("KaraMarketMenuButton")},
      {"export", "Dışa Aktar", 1, {}, {"call KayitAktar.DisaAktar"}},
      {"import", "Yükle", 1, {}, {"call KayitAktar.IceAktar"}},
      {"import_question",
       "Evet, yükle",
       1,
       {},
       {"call KayitAktar.IceAktar",
        "set KayitAktar.kod.text \"HZ1-EgMAAAAAAAAAAAAQAAAAAABQmkQGDEF5xZ9lIEhhbsSxbSiwJeYX\"",
        "call KayitAktar.KoduDene"}},
      {"ad_question", "İzle", 1, {"ads ready on"}, {"wait 61", "tap object ReklamTabelasi"}},
      {"ad_reward",
       "Tamam",
       1,
       {"ads ready on"},
       {"call AdManager.PlayRewardedVideoAd", "ads finish rewardedVideo finished"}},
      {"bankruptcy", "İFLAS ETTİNİZ!", 1, {}, {"set Mood.IflasScreen.activeSelf true"}},
  };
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
