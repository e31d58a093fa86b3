// The minister level shop in the office scene: the price table of a new game, purchases at exactly
// the price and short of it, the income labels with the profit multiplier, and a restart.
#include "treasury/shop_manager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/sim/sim_host.hpp"
#include "platform/animator.hpp"
#include "platform/button.hpp"
#include "platform/label.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"
#include "support/office_test.hpp"
#include "treasury/tap.hpp"

namespace hz {
namespace {

// Prices are compared as text. From 16 up, neighbouring floats lie more than 0.000001 apart, so
// two different prices never print alike.
std::string SixDecimals(float v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(v));
  return buffer;
}

class ShopManagerTest : public OfficeTest {
 protected:
  void SetUp() override {
    host.engine().log.SetSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
    Load();
  }
  void Load() {
    LoadOffice();
    shop = At<ShopManager>("Managers/ShopManager");
    ASSERT_NE(shop, nullptr);
    log.clear();
  }
  std::string ButtonText() const { return shop->shopButtonList[0]->FirstLabel()->text; }
  // One purchase with a balance of exactly the price.
  float BuyAtPrice() {
    float price = shop->priceList[0];
    tap->mainMoney = price;
    shop->LevelUp();
    return price;
  }

  ShopManager* shop = nullptr;
  std::vector<std::string> log;
};

TEST_F(ShopManagerTest, NewGameShowsTheFirstPriceAndOneLiraATap) {
  EXPECT_EQ(shop->priceList[0], 10);
  EXPECT_EQ(ButtonText(), "10₺");
  EXPECT_EQ(shop->Kazanc->text, "Kazanc: + 1 ₺");
  EXPECT_EQ(shop->MarketKazanc->text, "Kazanc: + 1 ₺");
}

// Purchases from a new game with multiplier 1, each paid with exactly the price.
TEST_F(ShopManagerTest, ALevelBoughtShowsItsCostWithThePurchaseSound) {
  SceneObject* yazi = host.engine().scene()->FindByPath("HUD/HarcamaYazi");
  auto* ses = host.engine().scene()->FindByPath("Managers/Harcama/Ses")->GetComponent<SoundPlayer>();
  // One short of the price of 10: the refused try must leave the cost text hidden.
  tap->mainMoney = 9;
  shop->LevelUp();
  EXPECT_FALSE(yazi->activeSelf());
  tap->mainMoney = 10;
  shop->LevelUp();
  EXPECT_TRUE(yazi->activeSelf());
  EXPECT_EQ(yazi->GetComponent<Label>()->text, "- 10 ₺");
  // One play after two tries shows that the refused one was silent.
  EXPECT_EQ(ses->plays(), 1);
}

TEST_F(ShopManagerTest, PriceTableOfANewGame) {
  struct Row {
    int purchase;
    const char* paid;
    float level;
    float perTap;
    const char* next;
    const char* button;
  };
  // The rows fit next = paid + 3 * sqrt(paid rounded to whole): 19.486834 gives 19, and 3 *
  // 4.358899 adds 13.076697. The income grows by 1 a purchase up to level 11, then by a tenth of
  // the new level: 11 + 1.2 = 12.2, then 12.2 + 1.3 = 13.5.
  const Row rows[] = {
      {1, "10.000000", 2, 2, "19.486834", "19₺"},
      {2, "19.486834", 3, 3, "32.563530", "33₺"},
      {3, "32.563530", 4, 4, "49.797218", "50₺"},
      {10, "239.293228", 11, 11, "285.672119", "286₺"},
      {11, "285.672119", 12, 12.2f, "336.406738", "336₺"},
      {12, "336.406738", 13, 13.5f, "391.397644", "391₺"},
      // 1082.5 rounds to the even 1082 before the square root.
      {22, "1082.500000", 23, 32, "1181.181274", "1,18B₺"},
      {30, "1995.565308", 31, 54, "2129.595215", "2,13B₺"},
  };
  // Kept across the rows, so the row for purchase 10 adds purchases 4 to 10 to the three already
  // made.
  int bought = 0;
  for (const Row& row : rows) {
    float paid = 0;
    while (bought < row.purchase) {
      paid = BuyAtPrice();
      ++bought;
      ASSERT_EQ(tap->mainMoney, 0) << "purchase " << bought;
    }
    SCOPED_TRACE("purchase " + std::to_string(row.purchase));
    EXPECT_EQ(SixDecimals(paid), row.paid);
    EXPECT_EQ(tap->bakanLevel, row.level);
    // Tenths have no exact float, and their rounding errors can add up over the purchases.
    EXPECT_NEAR(tap->addedMoney, row.perTap, 1e-4);
    EXPECT_EQ(SixDecimals(shop->priceList[0]), row.next);
    EXPECT_EQ(ButtonText(), row.button);
    // The default of 0 differs from every expected value, so a key that was not saved fails.
    EXPECT_EQ(host.prefs().GetFloat("addedPrice", 0), shop->priceList[0]);
    EXPECT_EQ(host.prefs().GetFloat("addedMoney", 0), tap->addedMoney);
    EXPECT_EQ(host.prefs().GetFloat("bakanLevel", 0), row.level);
  }
  EXPECT_EQ(shop->Kazanc->text, "Kazanc: + 54 ₺");
}

TEST_F(ShopManagerTest, APurchaseLogsAndUpdatesBothIncomeLabels) {
  BuyAtPrice();
  EXPECT_EQ(log, (std::vector<std::string>{"Level UP!", "Paranız: "}));
  EXPECT_EQ(tap->BakanLevelText->text, "Lv.2");
  EXPECT_EQ(shop->Kazanc->text, "Kazanc: + 2 ₺");
  EXPECT_EQ(shop->MarketKazanc->text, "Kazanc: + 2 ₺");
}

// A balance that does not cover the price changes nothing, saves nothing and says nothing.
TEST_F(ShopManagerTest, ABalanceShortOfThePriceBuysNothing) {
  // 9.999999f becomes the largest float below 10. Ordered comparisons with NaN are false, so a
  // purchase must depend on the balance reaching the price, not on the absence of a shortfall.
  for (float balance : {9.0f, 9.999999f, std::numeric_limits<float>::quiet_NaN()}) {
    Load();
    tap->mainMoney = balance;
    const auto saved = host.prefs().Entries().size();
    shop->LevelUp();
    SCOPED_TRACE(balance);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(host.prefs().Entries().size(), saved);
    EXPECT_FALSE(host.prefs().Has("addedPrice") || host.prefs().Has("bakanLevel") ||
                 host.prefs().Has("para"));
    EXPECT_EQ(tap->bakanLevel, 1);
    EXPECT_EQ(tap->addedMoney, 1);
    EXPECT_EQ(shop->priceList[0], 10);
    EXPECT_EQ(ButtonText(), "10₺");
  }
  // The balance is checked apart from the loop because NaN does not equal even itself.
  Load();
  tap->mainMoney = 9;
  shop->LevelUp();
  EXPECT_EQ(tap->mainMoney, 9);
}

// What the balance cannot pay looks dimmed (a grey picture, not only another colour) but can still be
// pressed; a press it refuses shakes the button with the refusal sound and changes nothing else.
TEST_F(ShopManagerTest, TheButtonDimsWhileThePriceIsOutOfReachAndShakesAtARefusedPress) {
  Button* button = shop->shopButtonList[0];
  auto* image = button->gameObject->GetComponent<Image>();
  ASSERT_NE(image, nullptr);
  ASSERT_NE(shop->sallanma, nullptr);
  ASSERT_NE(shop->yetersizSes, nullptr);
  auto frame = [&] { host.RunFrame(1.0 / 60); };
  struct Case {
    float balance;
    const char* picture;
  };
  for (Case c : {Case{0, "ui/level_button_soluk"}, Case{9.99f, "ui/level_button_soluk"},
                 Case{std::numeric_limits<float>::quiet_NaN(), "ui/level_button_soluk"},
                 Case{10, "ui/level_button"}, Case{500, "ui/level_button"}}) {
    SCOPED_TRACE(c.balance);
    tap->mainMoney = c.balance;
    frame();
    EXPECT_EQ(image->sprite, c.picture);
    EXPECT_TRUE(button->interactable);
  }

  tap->mainMoney = 9;
  frame();
  const float restX = button->gameObject->localPosition.x;
  const int refusals = shop->yetersizSes->plays();
  button->Click();
  EXPECT_EQ(tap->bakanLevel, 1);
  EXPECT_EQ(shop->yetersizSes->plays(), refusals + 1);
  EXPECT_EQ(shop->sallanma->state(), "Salla");
  float farthest = 0;
  for (int i = 0; i < 30; ++i) {  // half a second
    frame();
    farthest = std::max(farthest, std::abs(button->gameObject->localPosition.x - restX));
  }
  EXPECT_GE(farthest, 5) << "the button shakes";
  EXPECT_EQ(button->gameObject->localPosition.x, restX) << "and comes back to rest";

  // A press that buys neither shakes nor sounds the refusal.
  tap->mainMoney = 10;
  frame();
  button->Click();
  EXPECT_EQ(tap->bakanLevel, 2);
  EXPECT_EQ(shop->yetersizSes->plays(), refusals + 1);
  frame();
  EXPECT_EQ(image->sprite, "ui/level_button_soluk") << "the next level costs more than what is left";
}

TEST_F(ShopManagerTest, FromLevelTwelveAPurchaseAddsATenthOfTheLevelTimesTheMultiplier) {
  // Set before Load, which reads them into tap and the shop.
  host.prefs().SetFloat("addedMoney", 11);
  host.prefs().SetFloat("bakanLevel", 11);
  host.prefs().SetFloat("haliEtkisi", 1.201f);
  host.prefs().SetFloat("addedPrice", 285.672119f);
  Load();
  BuyAtPrice();
  EXPECT_EQ(tap->bakanLevel, 12);
  // Level 12 adds 1.2 * 1.201 = 1.4412, so the multiplier is already in the stored income and the
  // label applies it once more.
  EXPECT_FLOAT_EQ(tap->addedMoney, 11 + 1.2f * 1.201f);
  // 12.4412 a tap times 1.201 is 14.94, shown whole.
  EXPECT_EQ(shop->Kazanc->text, "Kazanc: + 15 ₺");
  EXPECT_EQ(shop->MarketKazanc->text, "Kazanc: + 15 ₺");
}

TEST_F(ShopManagerTest, KazancTextFollowsTheMultiplierWithoutAPurchase) {
  // 10 * 1.402 = 14.02, shown whole as 14.
  tap->addedMoney = 10;
  tap->haliEtkisi = 1.402f;
  shop->KazancText();
  EXPECT_EQ(shop->Kazanc->text, "Kazanc: + 14 ₺");
  EXPECT_EQ(shop->MarketKazanc->text, "Kazanc: + 14 ₺");
  // The shop's money text of zero is empty, which leaves two spaces.
  tap->addedMoney = 0;
  shop->KazancText();
  EXPECT_EQ(shop->Kazanc->text, "Kazanc: +  ₺");
}

TEST_F(ShopManagerTest, PurchasesSurviveARestart) {
  for (int i = 0; i < 3; ++i) BuyAtPrice();
  Load();
  EXPECT_EQ(SixDecimals(shop->priceList[0]), "49.797218");
  EXPECT_EQ(ButtonText(), "50₺");
  EXPECT_EQ(tap->bakanLevel, 4);
  EXPECT_EQ(shop->Kazanc->text, "Kazanc: + 4 ₺");
}

}  // namespace
}  // namespace hz
