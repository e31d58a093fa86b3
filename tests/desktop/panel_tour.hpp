// The panels a player opens, for the window tests that visit them all: each as lines of the script
// language run from the office just loaded (or, for the menu's panels, from the menu).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/desktop/desktop_host.hpp"
#include "host/script/script_runner.hpp"
#include "test_window.hpp"

namespace hz {

// A table of panels is paired with a fixture that can open them. A test built on PanelTourTest
// gets a window of its own, runs a panel's before lines, loads its scene, runs its remaining lines
// and then looks for the text in shows. That order matters, since stored values and services have
// to be in place when the scene loads. Every line goes through Run, which fails the test when the
// script refuses it.
struct Panel {
  // Becomes part of a parameterized test's name, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  const char* shows;  // a text the panel shows, so a panel that did not open cannot pass
  // The number for the script's load line: 0 for the menu, 1 for the office.
  int scene;
  std::vector<std::string> before;  // before the scene loads (the store, the advertising service)
  std::vector<std::string> lines;
};

// The wait gives the tablet half a second of game time before a following line uses it.
inline const std::vector<std::string> kTabletUp{"call UIManager.TabletUp", "wait 0.5"};

// Builds the way into one of the tablet's apps: raise the tablet, call the named UIManager method,
// wait, then run the lines in then. InApp("MarketMenuButton") gives four lines, the third being
// "call UIManager.MarketMenuButton"; extra lines follow the last wait, when the app has been
// opened.
inline std::vector<std::string> InApp(const char* open, std::vector<std::string> then = {}) {
  std::vector<std::string> lines = kTabletUp;
  lines.push_back(std::string("call UIManager.") + open);
  lines.push_back("wait 0.3");
  lines.insert(lines.end(), then.begin(), then.end());
  return lines;
}

// Returns a new vector at each call, so a caller may append rows of its own. Rows do not build on
// each other: each spells out its whole path from a fresh load. The same tap on YeniOyun leads to
// the name question, or, with money stored beforehand, to the question about starting anew.
inline std::vector<Panel> PlayersPanels() {
  return {
      {"menu", "Yeni Oyun", 0, {}, {}},
      {"name", "Bakanın adı nedir?", 0, {}, {"tap object YeniOyun"}},
      {"new_game_question", "Evet, yeni oyun", 0, {"pref float para 5"}, {"tap object YeniOyun"}},
      {"office", "Seviye Atla", 1, {}, {}},
      {"lower_floor", "UST", 1, {}, {"call UIManager.ChangeRoom", "wait 1"}},
      {"news", "#SonDakika", 1, {"seed 5"}, {"set Saat.SaatHızı 1000000", "frames 3725"}},
      {"tablet", "T.C. Hazine Bakanlığı - Resmi Tablet", 1, {}, kTabletUp},
      {"market", "Kebap Büfesi", 1, {}, InApp("MarketMenuButton")},
      {"market_rich", "Kebap Büfesi", 1, {"pref float para 1000000000000"}, InApp("MarketMenuButton")},
      // The stand bought with the last lira: its upgrade's price cannot be paid.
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
}

// A test window of its own for each case, driven by lines of the script language.
template <class Param>
class PanelTourTest : public ::testing::TestWithParam<Param> {
 protected:
  // The runner refers to the host and to out, so the host must be open before it is made. When
  // opening fails, the assertion stops here and the test body is skipped, but TearDown still runs
  // and has to cope with null pointers.
  void SetUp() override {
    dir = FreshTestFolder("hazine-panel-tour-");
    std::string error;
    host = OpenTestWindow(dir, error);
    ASSERT_TRUE(host) << error;
    runner = std::make_unique<ScriptRunner>(*host, out, out);
  }
  // Goes in the reverse order of SetUp: the runner before the host it refers to, and the folder
  // last, once the window opened on it is gone.
  void TearDown() override {
    runner.reset();
    host.reset();
    std::filesystem::remove_all(dir);
  }
  // A failed assertion returns from this function only, not from its caller, so a test that runs
  // several lines should check HasFatalFailure before relying on their effect. Lines are numbered
  // from 1 across the whole test.
  void Run(const std::string& line) {
    ASSERT_EQ(runner->RunLine(line, ++lineNumber), 0) << line << "\n" << out.str();
  }

  std::filesystem::path dir;
  std::unique_ptr<DesktopHost> host;
  // Takes both of the runner's streams, so a failing line is reported along with all that the
  // script printed before it.
  std::ostringstream out;
  std::unique_ptr<ScriptRunner> runner;
  int lineNumber = 0;
};

}  // namespace hz
