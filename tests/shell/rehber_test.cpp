// The first-run hints: one after the other as the player goes, each saved once done, a player who does
// a step before its hint never sees that hint, and no hint covers what it talks about.
#include "shell/rehber.hpp"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "host/sim/sim_host.hpp"
#include "platform/draw_list.hpp"
#include "platform/draw_text.hpp"
#include "platform/scene_object.hpp"
#include "scenes/game_scenes.hpp"
#include "shell/ui_manager.hpp"
#include "support/office_test.hpp"
#include "treasury/shop_manager.hpp"
#include "treasury/tap.hpp"

namespace hz {
namespace {

class RehberTest : public OfficeTest {
 protected:
  void SetUp() override { Load(); }
  void Load() {
    LoadOffice();
    rehber = At<Rehber>("Managers/Rehber");
    shop = At<ShopManager>("Managers/ShopManager");
    ASSERT_TRUE(rehber && shop);
    ASSERT_EQ(rehber->ipuclari.size(), 4u);
    ASSERT_EQ(rehber->isletmeler.size(), 9u);
    Frames(1);
  }
  // Which hints are shown, in the order they come: "1000" for the first only.
  std::string Shown() {
    std::string s;
    for (SceneObject* hint : rehber->ipuclari) s += hint->ActiveInHierarchy() ? '1' : '0';
    return s;
  }
  void TapOffice(int times) {
    for (int i = 0; i < times; ++i) {
      host.engine().input.QueuePointerDown({700, 700});
      Frames(1);
      host.engine().input.QueuePointerUp();
      Frames(1);
    }
  }

  Rehber* rehber = nullptr;
  ShopManager* shop = nullptr;
};

TEST_F(RehberTest, HintsFollowThePlayerOneAfterTheOther) {
  EXPECT_EQ(Shown(), "1000");
  TapOffice(9);
  EXPECT_EQ(tap->mainMoney, 9);
  EXPECT_EQ(Shown(), "1000");
  TapOffice(1);  // the first level can be bought now: "Seviye Atla" is pointed at
  EXPECT_EQ(Shown(), "0100");
  Frames(30);
  EXPECT_EQ(Shown(), "0100") << "the tablet's hint waits for the level";
  shop->LevelUp();
  Frames(1);
  EXPECT_EQ(Shown(), "0010");
  ui->TabletUp();
  Frames(1);
  // The market's hint waits until the cheapest business (1000) can be paid.
  EXPECT_EQ(Shown(), "0000");
  tap->AddMoney(999, false, false, false);
  Frames(1);
  EXPECT_EQ(Shown(), "0000");
  tap->AddMoney(1, false, false, false);
  Frames(1);
  EXPECT_EQ(Shown(), "0001");
  // ... and for the home screen.
  ui->BorsaMenuButton();
  Frames(1);
  EXPECT_EQ(Shown(), "0000");
  ui->HomeButton();
  ui->MarketMenuButton();
  Frames(1);
  EXPECT_EQ(Shown(), "0000");
  EXPECT_EQ(host.prefs().GetInt("rehber", 0), 15);
  // Done is done: the next start shows none.
  ui->HomeButton();
  Load();
  EXPECT_EQ(Shown(), "0000");
}

TEST_F(RehberTest, AStepDoneEarlySkipsItsHint) {
  // The tablet raised before the first level is bought: its hint will never come.
  ui->TabletUp();
  Frames(1);
  ui->TabletDown();
  Frames(1);
  EXPECT_EQ(Shown(), "1000");
  tap->AddMoney(10, false, false, false);
  Frames(1);
  EXPECT_EQ(Shown(), "0100");
  shop->LevelUp();
  Frames(1);
  EXPECT_EQ(Shown(), "0000");
  tap->AddMoney(1000, false, false, false);
  ui->TabletUp();
  Frames(1);
  EXPECT_EQ(Shown(), "0001");
}

TEST_F(RehberTest, AContinuedGameStartsAtTheStepItHasReached) {
  // Money enough for the level, none bought: the level's hint.
  host.prefs().SetFloat("para", 500);
  Load();
  EXPECT_EQ(Shown(), "0100");
  // A level bought in a save from before the level's hint existed (the first three steps' bits only):
  // the level's step counts as done at once.
  host.prefs().SetFloat("bakanLevel", 2);
  host.prefs().SetInt("rehber", 1);
  Load();
  EXPECT_EQ(Shown(), "0010");
  EXPECT_EQ(host.prefs().GetInt("rehber", 0), 1 | 8);
}

// Where each hint stands at the window sizes players use: its bubble and arrow stay clear of the
// title and the button it talks about.
class RehberPlacementTest : public ::testing::TestWithParam<std::pair<float, float>> {
 protected:
  // Widths proportional to the character count: enough to place a title, not to judge its size.
  class RoughMeasurer : public TextMeasurer {
   public:
    float Width(std::string_view utf8, int px, bool) override {
      float n = 0;
      for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) n += 1;
      return n * static_cast<float>(px) * 0.62f;
    }
    float LineHeight(int px) override { return static_cast<float>(px) * 1.2f; }
  };
  void SetUp() override {
    host.SetScreen(GetParam().first, GetParam().second);
    ASSERT_TRUE(host.engine().LoadScene(1));
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) host.RunFrame(1.0 / 60);
  }
  Rect Widget(const std::string& path) {
    Rect r;
    SceneObject* o = host.engine().scene()->FindByPath(path);
    EXPECT_TRUE(o && host.engine().ui.ScreenRect(o, r)) << path;
    return r;
  }
  // The screen rectangles of every run of the text drawn in this frame.
  std::vector<Rect> DrawnText(const std::string& text) {
    DrawListBuilder builder{AssetDir() + "/art", measurer};
    DrawList list;
    builder.Build(host.engine(), list);
    std::vector<Rect> found;
    for (const DrawCommand& c : list.commands)
      if (c.op == DrawOp::Text && c.text == text) found.push_back(c.rect);
    return found;
  }
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  }
  // The hint's bubble and arrow against each rectangle it must leave free.
  void ExpectClear(const std::string& hint, const std::vector<Rect>& free, const char* what) {
    ASSERT_TRUE(host.engine().scene()->FindByPath(hint)->ActiveInHierarchy()) << hint;
    for (const char* part : {"/Govde/Balon", "/Govde/Ok"}) {
      Rect r = Widget(hint + part);
      for (const Rect& f : free)
        EXPECT_FALSE(Overlap(r, f)) << hint << part << " covers " << what << " at " << f.x << "," << f.y;
    }
  }

  SimHost host;
  RoughMeasurer measurer;
};

TEST_P(RehberPlacementTest, NoHintCoversTheTitleOrTheButtonItTalksAbout) {
  Scene& scene = *host.engine().scene();
  auto* tap = scene.FindWithTag("TapManager")->GetComponent<Tap>();
  auto* ui = scene.FindWithTag("UImanager")->GetComponent<UIManager>();
  auto* shop = scene.FindByPath("Managers/ShopManager")->GetComponent<ShopManager>();

  std::vector<Rect> sign = DrawnText("T.C. HAZİNE BAKANLIĞI");
  ASSERT_FALSE(sign.empty());
  ExpectClear("HUD/IpucuDokun", sign, "the ministry's sign");

  tap->AddMoney(10, false, false, false);
  Frames(1);
  ExpectClear("HUD/IpucuSeviye", {Widget("HUD/SeviyeButonu")}, "Seviye Atla");

  shop->LevelUp();
  Frames(1);
  ExpectClear("HUD/IpucuTablet", {Widget("HUD/TabletKolu")}, "the tablet's handle");

  tap->AddMoney(1000, false, false, false);
  ui->TabletUp();
  Frames(60);  // the tablet has risen
  ExpectClear(
      "TabletCanvas/Tablet/Ekran/Butonlar/IpucuMarket",
      {Widget("TabletCanvas/Tablet/Ekran/Butonlar/MarketIkon"),
       Widget("TabletCanvas/Tablet/Ekran/Names/MarketAdi"), Widget("TabletCanvas/Tablet/Ekran/Karsilama")},
      "the market's icon, its name or the tablet's title");
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, RehberPlacementTest,
                         ::testing::Values(std::pair{1600.0f, 800.0f}, std::pair{1024.0f, 768.0f},
                                           std::pair{2520.0f, 1080.0f}, std::pair{800.0f, 400.0f}));

}  // namespace
}  // namespace hz
