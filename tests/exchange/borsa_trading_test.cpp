// Two-press trading on the exchange: quotes and confirmations character for character, the snapshot
// rate, the price impact and the floor of sales, refusals, switching quotes, and what the amount field
// does with anything a player can type.
#include <gtest/gtest.h>

#include "exchange/office_fixture.hpp"

namespace hz::testing {
namespace {

struct Trade {
  const char* culture;
  int asset;
  float rate;
  const char* amount;
  bool buy;
  float holdingBefore;
  const char* quote;
  const char* done;
  float treasuryAfter, holdingAfter;
  float liveRate;  // the rate when the confirm is pressed: the quote's snapshot still decides the price
  float rateAfter;
  const char* holdingText;
};

// The treasury starts at 10000 in each case.
const Trade kTrades[] = {
    {"tr-TR", 0, 1.5f, "100", true, 0,
     "<color=green><b>100 DOLAR</b></color> 1,7<color=green>₺</color> uzerinden alinacak ve toplamda "
     "<color=red><b> 170 TL </b></color> odenecek.",
     "<color=green><b>100 DOLAR</b></color>, <color=red><b>170 TL'ye </b></color> alindi!", 9830, 100, 3,
     3.0001f, "Dolar: 100"},
    {"en-US", 3, 30, "2", true, 0,
     "<color=green><b>2 ALTIN</b></color> 40<color=green>₺</color> uzerinden alinacak ve toplamda "
     "<color=red><b> 80 TL </b></color> odenecek.",
     "<color=green><b>2 ALTIN</b></color>, <color=red><b>80 TL'ye </b></color> alindi!", 9920, 2, 31,
     31.000002f, "Altın: 2"},
    {"en-US", 3, 30, "2", false, 5,
     "<color=red><b>2 ALTIN</b></color>20₺ uzerinden satilip <color=green><b>40 TL </b></color> alinacak.",
     "<color=red><b>2 ALTIN</b></color>, <color=green><b>40 TL'ye </b></color> satildi!", 10040, 3, 31, 31,
     "Altın: 3"},
    {"tr-TR", 1, 1.25f, "1.234,5", true, 0,
     "<color=green><b>1.23B EURO</b></color> 1,45<color=green>₺</color> uzerinden alinacak ve toplamda "
     "<color=red><b> 1.79B TL </b></color> odenecek.",
     "<color=green><b>1.23B EURO</b></color>, <color=red><b>1.79B TL'ye </b></color> alindi!",
     10000 - 1234.5f * 1.45f, 1234.5f, 2.25f, 2.25f + 1234.5f / 1000000, "Euro: 1.23B"},
    {"tr-TR", 2, 2.5f, "0,5", false, 0.5f,
     "<color=red><b>0,5 POUND</b></color>2,3₺ uzerinden satilip <color=green><b>1,15 TL </b></color> "
     "alinacak.",
     "<color=red><b>0,5 POUND</b></color>, <color=green><b>1,15 TL'ye </b></color> satildi!", 10001.15f, 0,
     3.5f, 3.5f, "Pound: 0"},
};

TEST(BorsaTradingTest, AQuoteThenAConfirmTradesAtTheSnapshot) {
  const char* holdingKeys[] = {"toplamDolar", "toplamEuro", "toplamPound", "toplamAltın"};
  for (const auto& t : kTrades) {
    SCOPED_TRACE(t.quote);
    Office o(t.culture);
    o.Load();
    o.tap->mainMoney = 10000;
    *o.Holding(t.asset) = t.holdingBefore;
    o.Choose(t.asset);
    o.Type(t.amount);
    *o.Rate(t.asset) = t.rate;
    auto press = [&] { Office::Call(o.borsa, t.buy ? "DolarAl" : "DolarSat"); };

    press();
    EXPECT_EQ(o.Info(), t.quote);
    EXPECT_EQ(o.BuyQuoted(), t.buy);
    EXPECT_EQ(o.SellQuoted(), !t.buy);
    EXPECT_EQ(o.ui->Al->plays() + o.ui->Sat->plays(), 0);  // quotes are silent
    EXPECT_EQ(o.tap->mainMoney, 10000);

    *o.Rate(t.asset) = t.liveRate;
    press();
    EXPECT_EQ(o.Info(), t.done);
    EXPECT_FALSE(o.BuyQuoted());
    EXPECT_FALSE(o.SellQuoted());
    EXPECT_EQ(o.ui->Al->plays(), 1);
    EXPECT_EQ(o.ui->Sat->plays(), 0);
    EXPECT_FLOAT_EQ(o.tap->mainMoney, t.treasuryAfter);
    EXPECT_EQ(*o.Holding(t.asset), t.holdingAfter);
    EXPECT_EQ(o.prefs().GetFloat(holdingKeys[t.asset], -1), t.holdingAfter);
    EXPECT_EQ(o.borsa->sahipOlunanMiktarlarText[t.asset]->text, t.holdingText);
    // The impact lands on the live rate, which the next tick saves.
    EXPECT_FLOAT_EQ(*o.Rate(t.asset), t.rateAfter);
  }
}

// A sale at a rate no higher than the deduction would pay nothing or cost money: its quote step says
// so with the refusal text, plays nothing and leaves every other state as it was (a pending buy quote
// included), so no confirm can follow.
TEST(BorsaTradingTest, ASaleQuoteAtARateThatWouldPayNothingOrLessIsRefused) {
  struct Case {
    const char* culture;
    int asset;
    float rate;
    const char* amount;
  };
  const Case cases[] = {
      {"en-US", 0, 0.2f, "3"}, {"tr-TR", 2, 0.1f, "3"}, {"en-US", 3, 10, "2"},
      {"tr-TR", 3, 4.5f, "2"}, {"en-US", 1, -1, "1"},
  };
  const char* snapshots[] = {"curDolarKuru", "curEuroKuru", "curPoundKuru", "curAltınKuru"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    Office o(c.culture);
    o.Load();
    o.tap->mainMoney = 10000;
    *o.Holding(c.asset) = 5;
    o.Choose(c.asset);
    o.Type(c.amount);
    Office::Call(o.borsa, "DolarAl");  // a buy quote at the starting rate, still pending
    ASSERT_TRUE(o.BuyQuoted());
    const float buySnapshot = Office::Get(o.borsa, snapshots[c.asset]).f;
    *o.Rate(c.asset) = c.rate;

    Office::Call(o.borsa, "DolarSat");
    EXPECT_EQ(o.Info(), "<color=red><b> BU KURDAN SATILAMAZ.</b></color>");
    EXPECT_FALSE(o.SellQuoted());
    EXPECT_TRUE(o.BuyQuoted());
    EXPECT_EQ(Office::Get(o.borsa, snapshots[c.asset]).f, buySnapshot);
    EXPECT_EQ(o.ui->Sat->plays() + o.ui->Al->plays(), 0);
    // A second press is a quote again, not a confirm: nothing is ever sold at that rate.
    Office::Call(o.borsa, "DolarSat");
    EXPECT_FALSE(o.SellQuoted());
    EXPECT_EQ(o.tap->mainMoney, 10000);
    EXPECT_EQ(*o.Holding(c.asset), 5);
    EXPECT_EQ(*o.Rate(c.asset), c.rate);
    // Just above the deduction the quote is a quote.
    *o.Rate(c.asset) = (c.asset == 3 ? 10 : 0.2f) + 0.5f;
    Office::Call(o.borsa, "DolarSat");
    EXPECT_TRUE(o.SellQuoted());
    EXPECT_FALSE(o.BuyQuoted());
  }
}

// The confirm reads the amount again: one changed to zero after the quote (by the scene, which fires no
// event that drops the quote) would sell for nothing, and the confirm refuses it with the same text and
// the refusal sound.
TEST(BorsaTradingTest, AConfirmThatWouldPayNothingIsRefused) {
  Office o("en-US");
  o.Load();
  o.tap->mainMoney = 10000;
  *o.Holding(0) = 5;
  o.Choose(0);
  o.Type("3");
  Office::Call(o.borsa, "DolarSat");
  ASSERT_TRUE(o.SellQuoted());
  o.borsa->inputFields[0]->SetTextWithoutNotify("0");
  Office::Call(o.borsa, "DolarSat");
  EXPECT_EQ(o.Info(), "<color=red><b> BU KURDAN SATILAMAZ.</b></color>");
  EXPECT_FALSE(o.SellQuoted());
  EXPECT_EQ(o.ui->Sat->plays(), 1);
  EXPECT_EQ(o.ui->Al->plays(), 0);
  EXPECT_EQ(o.tap->mainMoney, 10000);
  EXPECT_EQ(*o.Holding(0), 5);
}

TEST(BorsaTradingTest, ABuyQuoteLogsTheSurchargeAndTheChosenAsset) {
  Office o;
  o.Load();
  o.Choose(3);
  o.Type("1");
  Office::Call(o.borsa, "DolarAl");
  EXPECT_TRUE(o.Logged(o.infoLog, "Vergi: %10"));
  EXPECT_TRUE(o.Logged(o.errorLog, "3"));
  EXPECT_EQ(o.borsa->vergiOrani, 10);
  EXPECT_EQ(Office::Get(o.borsa, "curAltınKuru").f, 30);
  o.Choose(0);
  o.Type("1");
  Office::Call(o.borsa, "DolarAl");
  EXPECT_TRUE(o.Logged(o.infoLog, "Vergi: %0,2"));
}

// The unit price of a quote is rounded to two places with halves to even (a 32-bit sum taken as a
// 64-bit number), unlike every other amount, which is cut.
TEST(BorsaTradingTest, TheQuotedUnitPriceIsRoundedHalfToEven) {
  struct Case {
    const char* culture;
    int asset;
    float rate;
    bool buy;
    const char* price;
  } cases[] = {
      {"en-US", 3, 0.125f, true, "10.12"},   {"en-US", 3, 0.375f, true, "10.38"},
      {"en-US", 3, 30.125f, false, "20.12"}, {"tr-TR", 0, 1.5f, true, "1,7"},
      {"tr-TR", 0, 1.005f, false, "0,81"},   {"en-US", 1, 1.0f, true, "1.2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.price);
    Office o(c.culture);
    o.Load();
    o.Choose(c.asset);
    o.Type("1");
    *o.Rate(c.asset) = c.rate;
    Office::Call(o.borsa, c.buy ? "DolarAl" : "DolarSat");
    const std::string& info = o.Info();
    std::string from = c.buy ? "</b></color> " : "</b></color>";
    std::string to = c.buy ? "<color=green>₺" : "₺ uzerinden";
    auto start = info.find(from);
    ASSERT_NE(start, std::string::npos);
    start += from.size();
    EXPECT_EQ(info.substr(start, info.find(to, start) - start), c.price);
  }
}

// Bigger trades push harder, in steps; a sale never leaves the rate at 0.5 or less.
TEST(BorsaTradingTest, ThePriceImpactGrowsWithTheTradeAndSalesStopAtHalfALira) {
  struct Case {
    int asset;
    bool buy;
    const char* amount;
    float rateBefore, rateAfter;
  } cases[] = {
      {0, true, "1000000", 10, 11},       {1, true, "1000001", 10, 12},
      {2, true, "100000000", 10, 12},     {0, true, "200000000", 10, 14},
      {3, true, "1000000", 30, 31},       {3, true, "1000001", 30, 40},
      {3, true, "100000000", 30, 40},     {3, true, "200000000", 30, 50},
      {0, false, "100000000", 10, 9},     {1, false, "200000000", 10, 8.5f},
      {2, false, "20000000000", 10, 8},   {3, false, "100000000", 30, 29},
      {3, false, "200000000", 30, 25},    {3, false, "20000000000", 30, 20},
      {0, false, "20000000000", 1, 0.5f}, {0, false, "1", 0.3f, 0.5f},
      {3, false, "20000000000", 12, 2},   {3, false, "20000000000", 10.4f, 0.5f},
      {1, false, "40000000", 1, 0.6f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.buy ? "buy " : "sell ") + c.amount + " of " + std::to_string(c.asset));
    Office o("en-US");
    o.Load();
    o.tap->mainMoney = 1e30f;
    *o.Holding(c.asset) = 1e11f;
    o.Choose(c.asset);
    o.Type(c.amount);
    *o.Rate(c.asset) = c.rateBefore;
    const char* op = c.buy ? "DolarAl" : "DolarSat";
    Office::Call(o.borsa, op);
    Office::Call(o.borsa, op);
    ASSERT_EQ(o.ui->Al->plays(), 1);
    EXPECT_FLOAT_EQ(*o.Rate(c.asset), c.rateAfter);
    EXPECT_EQ(o.prefs().GetFloat(c.asset == 3 ? "altınKuru"
                                              : (c.asset == 0   ? "dolarKuru"
                                                 : c.asset == 1 ? "euroKuru"
                                                                : "poundKuru"),
                                 -1),
              c.asset == 3 ? 30 : 1);  // not saved until the next tick
  }
}

TEST(BorsaTradingTest, ABuyNeedsTheWholeCostASaleTheWholeAmount) {
  const char* refused[] = {
      "<color=red><b> YETERLI DOLAR YOK.</b></color>", "<color=red><b> YETERLI EURO YOK.</b></color>",
      "<color=red><b> YETERLI POUND YOK.</b></color>", "<color=red><b> YETERLI ALTIN YOK.</b></color>"};
  struct Case {
    int asset;
    bool buy;
    float money, holding;
    const char* message;  // nullptr: the trade goes through
  } cases[] = {
      {0, true, 169.99f, 0, "<color=red><b> YETERLI PARANIZ YOK.</b></color>"},
      {0, true, 170, 0, nullptr},
      {3, true, 3999, 0, "<color=red><b> YETERLI PARANIZ YOK.</b></color>"},
      {0, false, 0, 99.5f, refused[0]},
      {1, false, 0, 99.5f, refused[1]},
      {2, false, 0, 0, refused[2]},
      {3, false, 0, 99.99f, refused[3]},
      {3, false, 0, 100, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.asset) + (c.buy ? " buy" : " sell"));
    Office o;
    o.Load();
    o.tap->mainMoney = c.money;
    *o.Holding(c.asset) = c.holding;
    o.Choose(c.asset);
    o.Type("100");
    if (c.asset == 0) o.borsa->dolarKuru = 1.5f;
    const char* op = c.buy ? "DolarAl" : "DolarSat";
    Office::Call(o.borsa, op);
    float rate = *o.Rate(c.asset);
    Office::Call(o.borsa, op);
    EXPECT_FALSE(o.BuyQuoted());
    EXPECT_FALSE(o.SellQuoted());
    if (c.message) {
      EXPECT_EQ(o.Info(), c.message);
      EXPECT_EQ(o.ui->Sat->plays(), 1);
      EXPECT_EQ(o.ui->Al->plays(), 0);
      EXPECT_EQ(o.tap->mainMoney, c.money);
      EXPECT_EQ(*o.Holding(c.asset), c.holding);
      EXPECT_EQ(*o.Rate(c.asset), rate);
    } else {
      EXPECT_EQ(o.ui->Al->plays(), 1);
      EXPECT_EQ(o.ui->Sat->plays(), 0);
      EXPECT_EQ(*o.Holding(c.asset), c.buy ? 100 : 0);
    }
  }
}

TEST(BorsaTradingTest, APressOfTheOtherButtonReplacesThePendingQuote) {
  Office o;
  o.Load();
  o.tap->mainMoney = 1000;
  o.borsa->toplamDolar = 10;
  o.Type("10");
  Office::Call(o.borsa, "DolarAl");
  ASSERT_TRUE(o.BuyQuoted());
  Office::Call(o.borsa, "DolarSat");
  EXPECT_FALSE(o.BuyQuoted());
  EXPECT_TRUE(o.SellQuoted());
  EXPECT_EQ(
      o.Info(),
      "<color=red><b>10 DOLAR</b></color>0,8₺ uzerinden satilip <color=green><b>8 TL </b></color> alinacak.");
  Office::Call(o.borsa, "DolarAl");  // a new buy quote, not a purchase
  EXPECT_TRUE(o.BuyQuoted());
  EXPECT_FALSE(o.SellQuoted());
  EXPECT_EQ(o.Info().rfind("<color=green><b>10 DOLAR</b></color> 1,2", 0), 0u);
  EXPECT_EQ(o.tap->mainMoney, 1000);
  EXPECT_EQ(o.borsa->toplamDolar, 10);
  EXPECT_EQ(o.ui->Al->plays() + o.ui->Sat->plays(), 0);
}

// The panel's change events drop a pending quote, so a confirm always belongs to what is on screen.
TEST(BorsaTradingTest, ChangingTheAmountOrTheAssetDropsThePendingQuote) {
  for (bool byAsset : {false, true}) {
    SCOPED_TRACE(byAsset ? "asset" : "amount");
    Office o;
    o.Load();
    o.tap->mainMoney = 1000;
    o.borsa->toplamEuro = 50;
    o.Choose(1);
    o.Type("10");
    Office::Call(o.borsa, "DolarSat");
    ASSERT_TRUE(o.SellQuoted());
    ASSERT_EQ(Office::Get(o.borsa, "curEuroKuru").f, 1);
    if (byAsset)
      o.Choose(2);
    else
      o.Type("20");
    EXPECT_FALSE(o.SellQuoted());
    EXPECT_EQ(o.Info(), "");
    EXPECT_EQ(Office::Get(o.borsa, "curEuroKuru").f, 0);
    // The next press quotes afresh rather than selling.
    Office::Call(o.borsa, "DolarSat");
    EXPECT_TRUE(o.SellQuoted());
    EXPECT_EQ(o.borsa->toplamEuro, 50);
  }
}

// Whatever lands in the amount field, a quote press quotes only a finite amount above zero whose total
// is finite too; anything else changes nothing at all.
TEST(BorsaTradingTest, AQuotePressIgnoresAnythingThatIsNoUsableAmount) {
  struct Case {
    const char* culture;
    const char* text;
    const char* shown;  // the amount as the quote shows it; nullptr: no quote
  } cases[] = {
      {"tr-TR", "", nullptr},
      {"tr-TR", "abc", nullptr},
      {"tr-TR", "1e40", nullptr},
      {"tr-TR", "-5", nullptr},
      {"tr-TR", "0", nullptr},
      {"tr-TR", "-0", nullptr},
      {"tr-TR", "3e38", nullptr},  // a finite amount whose total is not
      {"tr-TR", "5abc", nullptr},
      {"tr-TR", "1,5,5", nullptr},
      {"tr-TR", "1.234,5", "1.23B"},
      {"tr-TR", "1,5", "1,5"},
      {"tr-TR", "1.5", "15"},  // the other culture's decimal point is a group separator here
      {"tr-TR", " 7 ", "7"},
      {"tr-TR", "2,5e3", "2.50B"},
      {"tr-TR", "1111111111111111111111111111111111111111", "111.11Tr"},  // cut to 15 characters
      {"en-US", "1,5", "15"},
      {"en-US", "1.5", "1.5"},
      {"en-US", "1e3", "1,00B"},
      {"en-US", "Infinity", nullptr},
      {"en-US", "NaN", nullptr},
      {"en-US", "--5", nullptr},
      {"en-US", "1e-50", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.culture) + " '" + c.text + "'");
    for (bool buy : {true, false}) {
      Office o(c.culture);
      o.Load();
      o.tap->mainMoney = 500;
      o.borsa->dolarKuru = 2;
      o.Type(c.text);
      Office::Call(o.borsa, buy ? "DolarAl" : "DolarSat");
      EXPECT_EQ(buy ? o.BuyQuoted() : o.SellQuoted(), c.shown != nullptr);
      if (c.shown) {
        std::string head =
            std::string(buy ? "<color=green><b>" : "<color=red><b>") + c.shown + " DOLAR</b></color>";
        EXPECT_EQ(o.Info().rfind(head, 0), 0u) << o.Info();
        EXPECT_EQ(Office::Get(o.borsa, "curDolarKuru").f, 2);
      } else {
        EXPECT_EQ(o.Info(), "");
        EXPECT_EQ(Office::Get(o.borsa, "curDolarKuru").f, 0);
      }
      EXPECT_EQ(o.ui->Al->plays() + o.ui->Sat->plays(), 0);
      EXPECT_EQ(o.tap->mainMoney, 500);
      EXPECT_EQ(o.borsa->toplamDolar, 0);
      EXPECT_EQ(o.borsa->dolarKuru, 2);
    }
  }
}

// A confirm press whose amount cannot be used trades nothing: the diagnostic line, the refusal sound,
// no new message, and the panel is idle again. The field changes here without its change event, as
// only a scene that forgot to reset the quote would let it.
TEST(BorsaTradingTest, AConfirmPressWithoutAUsableAmountTradesNothing) {
  struct Case {
    bool buy;
    const char* text;
    float holding, money;
  } cases[] = {
      {true, "abc", 0, 1000},   {true, "", 0, 1000},          {true, "1e40", 0, 1000},
      {true, "3e38", 0, 1000},  {true, "1e38", 3e38f, 3e38f},  // the holding would overflow
      {false, "abc", 50, 1000}, {false, "1e40", 50, 1000},    {false, "3e38", 3.2e38f, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.buy ? "buy '" : "sell '") + c.text + "'");
    Office o;
    o.Load();
    o.tap->mainMoney = c.money;
    o.borsa->toplamDolar = c.holding;
    o.borsa->dolarKuru = 2;
    o.Type("10");
    const char* op = c.buy ? "DolarAl" : "DolarSat";
    Office::Call(o.borsa, op);
    std::string quote = o.Info();
    ASSERT_FALSE(quote.empty());
    o.borsa->inputFields[0]->SetTextWithoutNotify(c.text);
    Office::Call(o.borsa, op);
    EXPECT_TRUE(o.Logged(o.infoLog, "o ne la, sayi gir!"));
    EXPECT_EQ(o.ui->Sat->plays(), 1);
    EXPECT_EQ(o.ui->Al->plays(), 0);
    EXPECT_EQ(o.Info(), quote);
    EXPECT_FALSE(o.BuyQuoted());
    EXPECT_FALSE(o.SellQuoted());
    EXPECT_EQ(o.tap->mainMoney, c.money);
    EXPECT_EQ(o.borsa->toplamDolar, c.holding);
    EXPECT_EQ(o.borsa->dolarKuru, 2);
    EXPECT_TRUE(o.StoreIsFinite());
    // The next press starts a new quote.
    o.Type("10");
    Office::Call(o.borsa, op);
    EXPECT_EQ(c.buy ? o.BuyQuoted() : o.SellQuoted(), true);
  }
}

// A confirm re-reads the text and makes no other check, so a zero that slipped in trades nothing
// worth speaking of, as the game always did.
TEST(BorsaTradingTest, AConfirmOfZeroTradesZero) {
  Office o;
  o.Load();
  o.tap->mainMoney = 1000;
  o.Type("10");
  Office::Call(o.borsa, "DolarAl");
  o.borsa->inputFields[0]->SetTextWithoutNotify("0");
  Office::Call(o.borsa, "DolarAl");
  EXPECT_EQ(o.Info(), "<color=green><b>0 DOLAR</b></color>, <color=red><b>0 TL'ye </b></color> alindi!");
  EXPECT_EQ(o.ui->Al->plays(), 1);
  EXPECT_EQ(o.tap->mainMoney, 1000);
  EXPECT_EQ(o.borsa->toplamDolar, 0);
}

}  // namespace
}  // namespace hz::testing
