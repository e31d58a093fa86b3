// The business cards of the office: what a first game shows, buying, the income cycle, the yields, the
// upgrades and what a restart brings back, each card with its own base income.
#include "businesses/market_urun.hpp"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "actors/tavuk_controller.hpp"
#include "exchange/borsa_manager.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/button.hpp"
#include "platform/label.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"
#include "shell/ui_manager.hpp"
#include "support/office_test.hpp"
#include "treasury/shop_manager.hpp"
#include "treasury/tap.hpp"

namespace hz {
namespace {

class MarketUrunTest : public OfficeTest {
 protected:
  void SetUp() override { Load(); }
  void Load() { LoadOffice(); }
  MarketUrun* Card(int type) {
    for (auto* o : host.engine().scene()->objects())
      if (auto* card = o->GetComponent<MarketUrun>(); card && card->type == type) return card;
    ADD_FAILURE() << "no card of type " << type;
    return nullptr;
  }
  // Reads a bound field of the card that the game keeps to itself ("level", "satinAlindi").
  InspectValue Read(MarketUrun* card, const char* name) {
    return BindingsOf(*card).Field(*card, name)->Get();
  }
  // Runs frames until the treasury changes (at most `seconds`), counting the progress steps meanwhile.
  int StepsUntilPaid(MarketUrun* card, float seconds) {
    float before = tap->mainMoney;
    int steps = 0;
    for (int frame = 0; frame < seconds * 60 && tap->mainMoney == before; ++frame) {
      float value = card->slider->value();
      host.RunFrame(1.0 / 60);
      if (card->slider->value() > value) ++steps;
    }
    return tap->mainMoney == before ? -1 : steps;
  }
  void Buy(MarketUrun* card) {
    tap->mainMoney = card->fiyat;
    card->LevelUP();
  }
  // Drains the bar of a bought card by letting it pay once.
  void PayOnce(MarketUrun* card) { ASSERT_GE(StepsUntilPaid(card, 400), 0); }
};

// The catalogue: price order, cycles, base incomes and what an unbought card shows.
TEST_F(MarketUrunTest, FirstGameShowsEveryCardWithItsPriceAndDescription) {
  struct Case {
    int type;
    float price, cycle;
    const char* priceText;
    const char* info;
  };
  const Case cases[] = {
      {1, 1000, 10, "1,00B ₺", "10sn/25"},
      {3, 5000, 60, "5,00B ₺", "Tum kar 1.2x"},
      {2, 15000, 120, "15,00B ₺", "120sn/-0.01- -0.025"},
      {0, 40000, 90, "40,00B ₺", "90sn/4K-7.5K"},
      {7, 75000, 180, "75,00B ₺", "180sn/400-700"},
      {8, 90000, 90, "90,00B ₺", "90sn/275-325"},
      {4, 150000, 30, "150,00B ₺", "30sn/7500TL"},
      {5, 400000, 90, "400,00B ₺", "30-150sn/150K-300K"},
      {6, 3000000, 300, "3,00Mn ₺", "300sn/500kTL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    MarketUrun* card = Card(c.type);
    EXPECT_EQ(card->fiyat, c.price);
    EXPECT_EQ(card->baslangicYuklenmeSuresi, c.cycle);
    EXPECT_EQ(card->fiyatText->text, c.priceText);
    EXPECT_EQ(card->levelText->text, "0");
    EXPECT_EQ(card->bilgiText->text, c.info);
    EXPECT_TRUE(card->bilgiText->enabled);
    EXPECT_EQ(card->slider->maxValue(), c.cycle);
    EXPECT_FALSE(card->satinAlinanUrun->activeSelf());
    EXPECT_TRUE(card->SatinAlButon->activeSelf());
    EXPECT_FALSE(card->GelistirButon->activeSelf());
  }
  // The cash businesses pay what their descriptions promise.
  EXPECT_EQ(Card(4)->baslangicPara, 7500);
  EXPECT_EQ(Card(6)->baslangicPara, 500000);
}

// A purchase shows what it cost beside the treasury, with its own sound, for a while; a refused one
// shows nothing.
TEST_F(MarketUrunTest, APurchaseShowsItsCostBesideTheTreasury) {
  Scene& scene = *host.engine().scene();
  SceneObject* yazi = scene.FindByPath("HUD/HarcamaYazi");
  SoundPlayer* ses = scene.FindByPath("Managers/Harcama/Ses")->GetComponent<SoundPlayer>();
  ASSERT_NE(yazi, nullptr);
  Frames(1);
  EXPECT_FALSE(yazi->activeSelf());
  MarketUrun* kebap = Card(1);
  tap->mainMoney = 999;
  kebap->LevelUP();
  Frames(1);
  EXPECT_FALSE(yazi->activeSelf());
  EXPECT_EQ(ses->plays(), 0);
  Buy(kebap);
  Frames(1);
  EXPECT_TRUE(yazi->activeSelf());
  EXPECT_EQ(yazi->GetComponent<Label>()->text, "- 1,000 ₺");
  EXPECT_EQ(ses->plays(), 1);
  Frames(90);
  EXPECT_FALSE(yazi->activeSelf());
  // An upgrade, at the price before it grows.
  float price = kebap->fiyat;
  tap->mainMoney = price;
  kebap->LevelUP();
  Frames(1);
  EXPECT_EQ(yazi->GetComponent<Label>()->text, "- 1,000 ₺");
  EXPECT_GT(kebap->fiyat, price);
  EXPECT_EQ(ses->plays(), 2);
  // The purchase sound follows the effects' volume slider.
  host.engine().scene()->FindWithTag("UImanager")->GetComponent<UIManager>()->AyarlarSes->SetValue(0.25f);
  Buy(Card(3));
  EXPECT_FLOAT_EQ(ses->volume(), 0.25f);
}

// A price the treasury can pay is green, one it cannot is red, on the card and on its upgrade button.
TEST_F(MarketUrunTest, APriceIsGreenWhenItCanBePaidAndRedWhenNot) {
  MarketUrun* kebap = Card(1);
  // The deep money green and a deep alert red, which read on the card's paper.
  const Color green{0x1B / 255.f, 0x5E / 255.f, 0x3A / 255.f, 1},
      red{0xB0 / 255.f, 0x2E / 255.f, 0x2E / 255.f, 1};
  struct Case {
    float money;
    bool affordable;
  };
  for (Case c : {Case{0, false}, Case{999.99f, false}, Case{1000, true}, Case{5000, true}}) {
    tap->mainMoney = c.money;
    Frames(1);
    EXPECT_EQ(kebap->fiyatText->color, c.affordable ? green : red) << c.money;
  }
  Buy(kebap);
  tap->mainMoney = 0;
  Frames(1);
  Label* upgrade = kebap->upgradeFiyatText;
  Color poor = upgrade->color;
  tap->mainMoney = kebap->fiyat;
  Frames(1);
  EXPECT_FALSE(upgrade->color == poor);
}

// A business the treasury cannot pay shows its "Satın Al" with a light grey face, not only a red
// price; the button stays pressable, and a press still buys nothing.
TEST_F(MarketUrunTest, ABuyButtonLooksDimmedWhileTheBusinessCannotBePaid) {
  for (int type = 0; type <= 8; ++type) {
    SCOPED_TRACE(type);
    MarketUrun* card = Card(type);
    auto* image = card->SatinAlButon->GetComponent<Image>();
    auto* button = card->SatinAlButon->GetComponent<Button>();
    ASSERT_NE(image, nullptr);
    tap->mainMoney = card->fiyat - 1;
    Frames(1);
    EXPECT_EQ(image->sprite, "ui/button_soluk");
    EXPECT_TRUE(button->interactable);
    button->Click();
    EXPECT_FALSE(Read(card, "satinAlindi").b);
    tap->mainMoney = card->fiyat;
    Frames(1);
    EXPECT_EQ(image->sprite, "ui/button_brass");
  }
}

TEST_F(MarketUrunTest, BothButtonsOfACardCallItsLevelUp) {
  for (int type = 0; type <= 8; ++type) {
    MarketUrun* card = Card(type);
    for (SceneObject* o : {card->SatinAlButon, card->GelistirButon}) {
      const auto& calls = o->GetComponent<Button>()->onClick;
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].target, card->gameObject);
      EXPECT_EQ(calls[0].op, "LevelUP");
    }
  }
}

TEST_F(MarketUrunTest, APurchaseNeedsTheWholePrice) {
  struct Case {
    float balance;
    bool bought;
  };
  for (const Case c : {Case{1000, true}, Case{999, false}, Case{1500, true}}) {
    SCOPED_TRACE(c.balance);
    host.prefs().DeleteAll();
    Load();
    MarketUrun* card = Card(1);
    tap->mainMoney = c.balance;
    card->LevelUP();
    EXPECT_EQ(Read(card, "satinAlindi").b, c.bought);
    EXPECT_EQ(tap->mainMoney, c.bought ? c.balance - 1000 : c.balance);
    EXPECT_EQ(card->satinAlinanUrun->activeSelf(), c.bought);
    EXPECT_EQ(card->SatinAlButon->activeSelf(), !c.bought);
    EXPECT_EQ(card->GelistirButon->activeSelf(), c.bought);
    EXPECT_EQ(card->fiyatText->gameObject->activeSelf(), !c.bought);
    EXPECT_EQ(card->levelText->text, c.bought ? "Lv. 1" : "0");
    EXPECT_EQ(host.prefs().GetFloat("urun1", -1), c.bought ? 1 : -1);
    // The first upgrade costs the purchase price, and the purchase saves no price.
    EXPECT_EQ(card->fiyat, 1000);
    EXPECT_EQ(host.prefs().GetFloat("urunFiyat1", -1), -1);
    if (c.bought) {
      EXPECT_EQ(card->upgradeFiyatText->text, "1,00B ₺");
    }
  }
}

TEST_F(MarketUrunTest, ACycleOfNinetySecondsShortensWithTheLevel) {
  MarketUrun* card = Card(4);
  card->baslangicYuklenmeSuresi = 90;
  Buy(card);
  EXPECT_EQ(StepsUntilPaid(card, 200), 90);
  EXPECT_EQ(StepsUntilPaid(card, 200), 90);
  tap->mainMoney = card->fiyat;
  card->LevelUP();
  // Level 2: 90 over the fourth root of 2 is 75.68 seconds, which takes 76 whole steps.
  EXPECT_EQ(StepsUntilPaid(card, 200), 76);
  EXPECT_FLOAT_EQ(card->slider->maxValue(), 75.6807f);
  EXPECT_EQ(card->bilgiText->text, "75.68sn / 9,00B ₺");
}

TEST_F(MarketUrunTest, CashYieldIsTheBaseIncomeTimesTheMultiplier) {
  struct Case {
    float multiplier, paid;
  };
  for (const Case c : {Case{1, 7500}, Case{1.201f, 9007.5f}}) {
    SCOPED_TRACE(c.multiplier);
    host.prefs().DeleteAll();
    Load();
    tap->haliEtkisi = c.multiplier;
    MarketUrun* card = Card(4);
    Buy(card);
    PayOnce(card);
    ASSERT_EQ(StepsUntilPaid(card, 40), 30);
    EXPECT_EQ(tap->mainMoney, 2 * c.paid);
  }
}

// The exchange businesses pay into the holdings or lower a rate; only the rate board ignores the
// multiplier. Each pays on the frame after its bar is full, before the exchange's next tick.
TEST_F(MarketUrunTest, ExchangeBusinessesPayHoldingsOrLowerARate) {
  struct Case {
    int type, level;
    float multiplier, low, high;
    bool gold, rate;
  };
  const Case cases[] = {
      {0, 1, 1.201f, 4000 * 1.201f, 7500 * 1.201f, false, false},
      {0, 2, 1, 8000, 15000, false, false},
      {7, 2, 1.201f, 2 * 400 * 1.201f, 2 * 700 * 1.201f, true, false},
      {8, 1, 1.201f, 275 * 1.201f, 325 * 1.201f, true, false},
      {2, 1, 1.201f, 0.1f, 1 / 7.5f, false, true},
      {2, 3, 1, 0.3f, 3 / 7.5f, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " level " << c.level);
    host.prefs().DeleteAll();
    host.engine().random.Seed(c.type * 10 + c.level);
    Load();
    auto* borsa = host.engine().scene()->FindWithTag("BorsaManager")->GetComponent<BorsaManager>();
    MarketUrun* card = Card(c.type);
    ASSERT_EQ(card->borsaManager, borsa);
    Buy(card);
    for (int l = 1; l < c.level; ++l) {
      tap->mainMoney = card->fiyat;
      card->LevelUP();
    }
    tap->haliEtkisi = c.multiplier;
    float currencies[] = {borsa->toplamDolar, borsa->toplamEuro, borsa->toplamPound};
    float rates[] = {borsa->dolarKuru, borsa->euroKuru, borsa->poundKuru};
    float gold = borsa->toplamAltın;
    card->slider->SetValue(card->baslangicYuklenmeSuresi);
    Frames(1);
    float after[] = {borsa->toplamDolar, borsa->toplamEuro, borsa->toplamPound};
    float ratesAfter[] = {borsa->dolarKuru, borsa->euroKuru, borsa->poundKuru};
    int moved = 0;
    float change = borsa->toplamAltın - gold;
    for (int i = 0; i < 3; ++i) {
      float d = c.rate ? rates[i] - ratesAfter[i] : after[i] - currencies[i];
      if (d != 0) {
        ++moved;
        change = d;
      }
    }
    EXPECT_EQ(moved, c.gold ? 0 : 1);
    EXPECT_EQ(borsa->toplamAltın != gold, c.gold);
    // A sum or a difference of floats may miss the drawn amount in its last place.
    EXPECT_GE(change, c.low * 0.9999f);
    EXPECT_LE(change, c.high * 1.0001f);
    EXPECT_EQ(tap->mainMoney, 0);
  }
}

// A bought card's info line names what its business yields at its level and multiplier: the gold shops
// their range of gold (no lira sign), the henhouse what an egg pays (its value to half as much again).
TEST_F(MarketUrunTest, TheLiveInfoLineNamesWhatTheBusinessYields) {
  struct Case {
    int type;
    const char* info;
  };
  // Level 2, multiplier 1.5, an egg value of 60000.
  const Case cases[] = {
      {0, "75.68sn / 12,00B - 22,50B"}, {1, "8.40sn / 45.03 ₺"},
      {2, "100.90sn / 0.2 - 0.26"},     {3, "Tum kar 1.5x"},
      {4, "25.22sn / 13,51B ₺"},        {5, "30 - 150 sn / 90,00B - 135,00B"},
      {6, "252.26sn / 900,75B"},        {7, "151.36sn / 1,20B - 2,10B"},
      {8, "75.68sn / 825 - 975"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    host.prefs().DeleteAll();
    Load();
    MarketUrun* card = Card(c.type);
    Buy(card);
    tap->mainMoney = card->fiyat;
    card->LevelUP();
    ASSERT_EQ(Read(card, "level").f, 2);
    tap->haliEtkisi = 1.5f;
    Card(5)->tavukController->tavukPara = 60000;
    Frames(1);
    EXPECT_EQ(card->bilgiText->text, c.info);
  }
}

TEST_F(MarketUrunTest, ACardThatIsNotBoughtNeverPays) {
  Frames(400 * 60);
  EXPECT_EQ(tap->mainMoney, 0);
  EXPECT_EQ(Card(4)->slider->value(), 30);
  // Bought with a full bar, it pays on its next frame.
  Buy(Card(4));
  Frames(1);
  EXPECT_EQ(tap->mainMoney, 7500);
  EXPECT_EQ(Card(4)->slider->value(), 0);
}

// Each card saves its base income under its own key: the factory keeps its 500 thousand after a
// smaller card was upgraded, and the key once shared by all cards is neither read nor written.
TEST_F(MarketUrunTest, EveryCardKeepsItsOwnBaseIncomeAcrossARestart) {
  host.prefs().SetFloat("baslangicPara", 120.1f);  // left by an older save
  Load();
  EXPECT_EQ(Card(6)->baslangicPara, 500000);
  Buy(Card(1));
  tap->mainMoney = 1000;
  Card(1)->LevelUP();
  Buy(Card(6));
  EXPECT_EQ(host.prefs().GetFloat("baslangicPara1", -1), 25 * 1.201f);
  EXPECT_EQ(host.prefs().GetFloat("baslangicPara6", -1), -1);
  EXPECT_EQ(host.prefs().GetFloat("baslangicPara", -1), 120.1f);
  Load();
  EXPECT_EQ(Card(1)->baslangicPara, 25 * 1.201f);
  EXPECT_EQ(Card(4)->baslangicPara, 7500);
  EXPECT_EQ(Card(6)->baslangicPara, 500000);
  // Full bars pay each card's own income.
  tap->mainMoney = 0;
  Card(6)->slider->SetValue(300);
  Frames(1);
  EXPECT_EQ(tap->mainMoney, 500000);
  Card(1)->slider->SetValue(10);
  Frames(1);
  EXPECT_EQ(tap->mainMoney, 500000 + 25 * 1.201f);
}

TEST_F(MarketUrunTest, AnUpgradeRaisesPriceLevelAndBaseIncome) {
  struct Case {
    int type;
    float price, nextPrice;
    const char* nextText;
  };
  const Case cases[] = {{4, 150000, 180000, "180,00B ₺"}, {3, 5000, 7500, "7,50B ₺"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    MarketUrun* card = Card(c.type);
    float base = card->baslangicPara;
    Buy(card);
    tap->mainMoney = c.price;  // exactly the price shown
    card->LevelUP();
    EXPECT_EQ(tap->mainMoney, 0);
    EXPECT_EQ(card->fiyat, c.nextPrice);
    EXPECT_EQ(card->upgradeFiyatText->text, c.nextText);
    EXPECT_EQ(card->levelText->text, "Lv. 2");
    EXPECT_EQ(card->baslangicPara, base * 1.201f);
    EXPECT_EQ(host.prefs().GetFloat("urun" + std::to_string(c.type), 0), 2);
    EXPECT_EQ(host.prefs().GetFloat("urunFiyat" + std::to_string(c.type), 0), c.nextPrice);
    // One lira short: nothing moves.
    tap->mainMoney = c.nextPrice - 1;
    card->LevelUP();
    EXPECT_EQ(Read(card, "level").f, 2);
    EXPECT_EQ(tap->mainMoney, c.nextPrice - 1);
  }
  // A restart shows the bare level and the price without its sign, until the next upgrade.
  Load();
  MarketUrun* taxi = Card(4);
  EXPECT_EQ(taxi->levelText->text, "2");
  EXPECT_EQ(taxi->upgradeFiyatText->text, "180,00B");
  EXPECT_FALSE(taxi->fiyatText->gameObject->activeSelf());
  EXPECT_TRUE(taxi->satinAlinanUrun->activeSelf());
  tap->mainMoney = 180000;
  taxi->LevelUP();
  EXPECT_EQ(taxi->levelText->text, "Lv. 3");
  EXPECT_EQ(taxi->upgradeFiyatText->text, "216,00B ₺");
}

TEST_F(MarketUrunTest, TheHenhouseSetsAndRaisesTheEggValue) {
  host.prefs().SetFloat("tavukPara", 1234);
  Load();
  MarketUrun* card = Card(5);
  ASSERT_NE(card->tavukController, nullptr);
  EXPECT_EQ(card->tavukController->tavukPara, 1234);
  Buy(card);
  EXPECT_EQ(card->tavukController->tavukPara, 50000);
  EXPECT_EQ(host.prefs().GetFloat("tavukPara", 0), 50000);
  Frames(1);
  EXPECT_EQ(card->bilgiText->text, "30 - 150 sn / 50,00B - 75,00B");
  tap->mainMoney = card->fiyat;
  card->LevelUP();
  EXPECT_EQ(card->tavukController->tavukPara, 75000);
  EXPECT_EQ(host.prefs().GetFloat("tavukPara", 0), 75000);
  // Level 3 at multiplier 1.201: 3 x 0.5 x 25000 x 1.201 more.
  tap->haliEtkisi = 1.201f;
  tap->mainMoney = card->fiyat;
  card->LevelUP();
  EXPECT_EQ(card->tavukController->tavukPara, 75000 + 3 * 0.5f * 25000 * 1.201f);
  // The henhouse's cycle pays nothing itself.
  float balance = tap->mainMoney;
  Frames(200 * 60);
  EXPECT_EQ(tap->mainMoney, balance);
}

TEST_F(MarketUrunTest, TheCarpetRaisesTheMultiplierAndTheShopsLabels) {
  auto* shop = host.engine().scene()->FindByPath("Managers/ShopManager")->GetComponent<ShopManager>();
  ASSERT_NE(shop, nullptr);
  tap->addedMoney = 10;
  shop->KazancText();
  ASSERT_EQ(shop->Kazanc->text, "Kazanc: + 10 ₺");
  MarketUrun* carpet = Card(3);
  Buy(carpet);
  EXPECT_FLOAT_EQ(tap->haliEtkisi, 1.201f);
  EXPECT_EQ(host.prefs().GetFloat("haliEtkisi", 0), tap->haliEtkisi);
  EXPECT_EQ(shop->Kazanc->text, "Kazanc: + 12 ₺");
  EXPECT_EQ(shop->MarketKazanc->text, "Kazanc: + 12 ₺");
  EXPECT_EQ(carpet->bilgiText->text, "Tum kar 1.2x");  // until the next frame rewrites it
  Frames(1);
  EXPECT_EQ(carpet->bilgiText->text, "Tum kar 1.20x");

  tap->mainMoney = 5000;
  carpet->LevelUP();
  EXPECT_FLOAT_EQ(tap->haliEtkisi, 1.402f);
  EXPECT_EQ(carpet->bilgiText->text, "Tum kar 1.40x");
  EXPECT_EQ(carpet->fiyat, 7500);
  EXPECT_EQ(shop->Kazanc->text, "Kazanc: + 14 ₺");
  // The next cycle of a cash business pays with the new multiplier.
  MarketUrun* taxi = Card(4);
  Buy(taxi);
  taxi->slider->SetValue(30);
  Frames(1);
  EXPECT_EQ(tap->mainMoney, 7500 * tap->haliEtkisi);
  // After a restart the carpet describes the multiplier it built.
  Load();
  EXPECT_EQ(Card(3)->bilgiText->text, "Tum kar 1.40x");
}

TEST_F(MarketUrunTest, ABusinessOfAnUnknownTypeDescribesAndPaysNothing) {
  MarketUrun* card = Card(4);
  card->type = 9;
  card->bilgiText->enabled = false;
  card->Start();
  EXPECT_EQ(card->bilgiText->text, "");
  EXPECT_FALSE(card->bilgiText->enabled);
  Buy(card);
  Frames(100 * 60);
  EXPECT_EQ(tap->mainMoney, 0);
  EXPECT_EQ(card->bilgiText->text, "30sn / 7,50B ₺");
  EXPECT_EQ(host.prefs().GetFloat("urun9", 0), 1);
}

}  // namespace
}  // namespace hz
