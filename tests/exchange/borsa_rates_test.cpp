// The exchange's rates: the first tick at start, the drift, the change labels and their colours, the
// end-of-day reference rates, the zero floor, and the business pay-outs into rates and holdings.
#include <gtest/gtest.h>

#include "exchange/office_fixture.hpp"

namespace hz::testing {
namespace {

Label* RateLabel(BorsaManager* b, int i) {
  Label* labels[] = {b->dolarText, b->euroText, b->poundText, b->altınText};
  return labels[i];
}

Label* ChangeLabel(BorsaManager* b, int i) {
  Label* labels[] = {b->dolarKuruDegisimText, b->euroKuruDegisimText, b->poundKuruDegisimText,
                     b->altınKuruDegisimText};
  return labels[i];
}

const char* kRatePrefixes[] = {"$ - ", "€ - ", "£ - ", "A - "};
const char* kRateKeys[] = {"dolarKuru", "euroKuru", "poundKuru", "altınKuru"};
const char* kLastKeys[] = {"lastDolarKuru", "lastEuroKuru", "lastPoundKuru", "lastAltınKuru"};
const char* kHoldingKeys[] = {"toplamDolar", "toplamEuro", "toplamPound", "toplamAltın"};

TEST(BorsaRatesTest, AnEmptyStoreStartsAtTheDefaultsAndTheFirstTickDoesNotDrift) {
  Office o;
  o.Load();
  const char* rates[] = {"$ - 1 ₺", "€ - 1 ₺", "£ - 1 ₺", "A - 30 ₺"};
  const char* holdings[] = {"Dolar: 0", "Euro: 0", "Pound: 0", "Altın: 0"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(RateLabel(o.borsa, i)->text, rates[i]);
    EXPECT_EQ(ChangeLabel(o.borsa, i)->text, "% 0");
    EXPECT_EQ(ChangeLabel(o.borsa, i)->color, Green());
    EXPECT_EQ(o.borsa->sahipOlunanMiktarlarText[i]->text, holdings[i]);
    // The first tick saved the rate; the references and holdings were only read.
    EXPECT_EQ(o.prefs().GetFloat(kRateKeys[i], -1), i == 3 ? 30 : 1);
    EXPECT_FALSE(o.prefs().Has(kLastKeys[i]));
    EXPECT_FALSE(o.prefs().Has(kHoldingKeys[i]));
  }
  EXPECT_EQ(o.borsa->SonDakikaText->text, "");
  EXPECT_EQ(o.borsa->RandomEventText->text, "");
}

TEST(BorsaRatesTest, SavedStateIsReadBack) {
  Office o("en-US");
  o.prefs().SetFloat("dolarKuru", 2.5f);
  o.prefs().SetFloat("lastDolarKuru", 2);
  o.prefs().SetFloat("toplamAltın", 1234567);
  o.prefs().SetFloat("toplamPound", 0.5f);
  o.Load();
  EXPECT_EQ(o.borsa->dolarText->text, "$ - 2.5 ₺");
  EXPECT_EQ(o.borsa->dolarKuruDegisimText->text, "% 25");
  EXPECT_EQ(o.borsa->sahipOlunanMiktarlarText[3]->text, "Altın: 1,23Mn");
  EXPECT_EQ(o.borsa->sahipOlunanMiktarlarText[2]->text, "Pound: 0.5");
}

// The second tick adds the constructor's increments; the change text is cut after its comma, so a
// point culture shows it whole.
TEST(BorsaRatesTest, TheSecondTickDriftsEveryRateByItsIncrement) {
  struct Case {
    const char* culture;
    const char* rates[4];
    const char* changes[4];
  } cases[] = {
      {"tr-TR",
       {"$ - 1,01 ₺", "€ - 1,01 ₺", "£ - 1,02 ₺", "A - 30,65 ₺"},
       {"% 0,99", "% 1,75", "% 1,99", "% 2,16"}},
      {"en-US",
       {"$ - 1.01 ₺", "€ - 1.0175 ₺", "£ - 1.02 ₺", "A - 30.65 ₺"},
       {"% 0.999999", "% 1.750004", "% 1.999998", "% 2.166665"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.culture);
    Office o(c.culture);
    o.Load();
    o.Frames(179);
    EXPECT_EQ(o.borsa->dolarKuru, 1);  // the ticker waits a full 3 seconds
    o.Frames(1);
    EXPECT_EQ(o.borsa->dolarKuru, 1.0f + 0.01f);
    EXPECT_EQ(o.borsa->altınKuru, 30.0f + 0.65f);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(RateLabel(o.borsa, i)->text, c.rates[i]);
      EXPECT_EQ(ChangeLabel(o.borsa, i)->text, c.changes[i]);
      EXPECT_EQ(ChangeLabel(o.borsa, i)->color, Green());
      EXPECT_EQ(o.prefs().GetFloat(kRateKeys[i], -1), *o.Rate(i));
    }
  }
}

// One dollar tick without drift from a given reference and rate: what the change label says and how it
// is coloured. The sign of the cut text decides, so a cut to "-0,00" is no fall.
TEST(BorsaRatesTest, TheChangeLabelIsCutNotRoundedAndColouredByWhatItShows) {
  struct Case {
    const char* culture;
    float reference, rate;
    const char* text;
    bool green;
  } cases[] = {
      {"tr-TR", 1000, 999.96f, "% -0,00", true},
      {"en-US", 1000, 999.96f, "% -0.003997803", false},
      {"tr-TR", 1, 1.123456f, "% 12,34", true},
      {"en-US", 1, 1.123456f, "% 12.3456", true},
      {"tr-TR", 2, 1, "% -50", false},
      {"tr-TR", 1, 1, "% 0", true},
      // A cut inside the exponent cannot be read back; the change itself decides the colour.
      {"tr-TR", 1, 120001, "% 1,2E", true},
      {"tr-TR", -1, 119999, "% -1,2E", false},
      // A zero reference leaves the change undefined.
      {"tr-TR", 0, 0, "% -", true},
      {"en-US", 0, 5, "% -", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.culture) + " " + c.text);
    Office o(c.culture);
    o.Load();
    o.borsa->dolarHareket = false;
    o.borsa->lastDolarKuru = c.reference;
    o.borsa->dolarKuru = c.rate;
    Office::Call(o.borsa, "UpdateDolar");
    EXPECT_EQ(o.borsa->dolarKuruDegisimText->text, c.text);
    EXPECT_EQ(o.borsa->dolarKuruDegisimText->color, c.green ? Green() : Red());
  }
}

// The movement flag remembers whether the asset's own last tick went down; what other parts do to the
// rate between ticks does not count.
TEST(BorsaRatesTest, ANegativeIncrementMovesTheRateOnEverySecondTick) {
  Office o;
  o.Load();
  ASSERT_TRUE(o.borsa->euroHareket);  // the first tick did not fall
  o.borsa->artisMiktarlari[1] = -0.25f;
  const float expected[] = {0.75f, 0.75f, 0.5f, 0.5f, 0.25f};
  for (float want : expected) {
    Office::Call(o.borsa, "UpdateEuro");
    EXPECT_EQ(o.borsa->euroKuru, want);
  }
  // A tap-sized drop between two ticks leaves the flag as the last tick set it.
  o.borsa->artisMiktarlari[0] = 0.5f;
  o.borsa->dolarKuru -= 0.75f;
  Office::Call(o.borsa, "UpdateDolar");
  EXPECT_EQ(o.borsa->dolarKuru, 0.75f);
  EXPECT_TRUE(o.borsa->dolarHareket);
}

// A drift below zero: the currencies write their label before the floor, gold after it.
TEST(BorsaRatesTest, TheGoldTickFloorsBeforeItsLabelTheCurrencyTicksAfter) {
  Office o;
  o.Load();
  o.borsa->artisMiktarlari = {-2, -2, -2, -40};
  Office::Call(o.borsa, "UpdateDolar");
  Office::Call(o.borsa, "UpdatePound");
  Office::Call(o.borsa, "UpdateAltın");
  EXPECT_EQ(o.borsa->dolarText->text, "$ - -1 ₺");
  EXPECT_EQ(o.borsa->poundText->text, "£ - -1 ₺");
  EXPECT_EQ(o.borsa->altınText->text, "A - 0 ₺");
  for (int i : {0, 2, 3}) {
    EXPECT_EQ(*o.Rate(i), 0) << i;
    EXPECT_EQ(o.prefs().GetFloat(kRateKeys[i], -1), 0) << i;
  }
  EXPECT_EQ(o.borsa->dolarKuruDegisimText->text, "% -100");
  EXPECT_EQ(o.borsa->dolarKuruDegisimText->color, Red());
  EXPECT_EQ(o.borsa->euroText->text, "€ - 1 ₺");
}

// During hour 23 the references follow their rates on every frame: the dollar through minute 58, the
// others in minute 59 only.
TEST(BorsaRatesTest, ReferenceRatesFollowTheRatesDuringTheLastHour) {
  struct Case {
    int hour, minute;
    bool dollarFollows, othersFollow;
  } cases[] = {
      {22, 59, false, false}, {23, 0, true, false},  {23, 30, true, false},
      {23, 58, true, false},  {23, 59, false, true}, {0, 0, false, false},
  };
  Office o;
  o.Load();
  o.Frames(1);  // the clock's first step; the next comes a game minute later
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
    o.prefs().DeleteAll();
    for (int i = 0; i < 4; ++i) {
      *o.Rate(i) = 5.0f + static_cast<float>(i);
      Office::Set(o.borsa, kLastKeys[i], "1");
    }
    o.saat->saat = c.hour;
    o.saat->dakika = c.minute;
    o.Frames(1);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      bool follows = i == 0 ? c.dollarFollows : c.othersFollow;
      EXPECT_EQ(Office::Get(o.borsa, kLastKeys[i]).f, follows ? *o.Rate(i) : 1);
      EXPECT_EQ(o.prefs().Has(kLastKeys[i]), follows);
      if (follows) {
        EXPECT_EQ(o.prefs().GetFloat(kLastKeys[i], -1), *o.Rate(i));
      }
    }
    // Every frame, not once: a later rate is followed too.
    o.borsa->dolarKuru = 9;
    o.Frames(1);
    EXPECT_EQ(o.borsa->lastDolarKuru, c.dollarFollows ? 9 : 1);
  }
}

TEST(BorsaRatesTest, TheFrameTickLiftsNegativeRatesToZeroWithoutSavingThem) {
  Office o;
  o.Load();
  for (int i = 0; i < 4; ++i) *o.Rate(i) = -0.5f - static_cast<float>(i);
  o.borsa->euroKuru = -0.0f;
  o.Frames(1);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(*o.Rate(i), 0);
    EXPECT_FALSE(std::signbit(*o.Rate(i)));
    EXPECT_EQ(o.prefs().GetFloat(kRateKeys[i], -1), i == 3 ? 30 : 1);  // still the first tick's save
  }
  // The next tick saves the floor.
  o.borsa->artisMiktarlari = {0, 0, 0, 0};
  o.Frames(179);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(o.prefs().GetFloat(kRateKeys[i], -1), 0) << i;
}

TEST(BorsaRatesTest, RandomDovizLowersOneCurrencyAndSavesItEvenBelowZero) {
  Office o;
  o.Load();
  int hits[3] = {0, 0, 0};
  for (int round = 0; round < 30; ++round) {
    for (int i = 0; i < 3; ++i) *o.Rate(i) = 10;
    Office::Call(o.borsa, "RandomDoviz", {"0.5", "0.5"});
    int changed = -1;
    for (int i = 0; i < 3; ++i)
      if (*o.Rate(i) != 10) {
        EXPECT_EQ(changed, -1) << "two currencies moved";
        changed = i;
      }
    ASSERT_NE(changed, -1);
    EXPECT_EQ(*o.Rate(changed), 9.5f);
    EXPECT_EQ(o.prefs().GetFloat(kRateKeys[changed], -1), 9.5f);
    EXPECT_EQ(RateLabel(o.borsa, changed)->text, std::string(kRatePrefixes[changed]) + "9,5 ₺");
    EXPECT_EQ(o.borsa->altınKuru, 30);
    ++hits[changed];
  }
  for (int h : hits) EXPECT_GT(h, 0);

  for (int i = 0; i < 3; ++i) *o.Rate(i) = 0.1f;
  Office::Call(o.borsa, "RandomDoviz", {"0.6", "0.6"});
  int low = 0;
  while (low < 3 && *o.Rate(low) >= 0) ++low;
  ASSERT_LT(low, 3);
  EXPECT_EQ(o.prefs().GetFloat(kRateKeys[low], 1), 0.1f - 0.6f);
  EXPECT_EQ(RateLabel(o.borsa, low)->text, std::string(kRatePrefixes[low]) + "-0,5 ₺");
  o.Frames(1);
  EXPECT_EQ(*o.Rate(low), 0);
  EXPECT_EQ(o.prefs().GetFloat(kRateKeys[low], 1), 0.1f - 0.6f);
}

TEST(BorsaRatesTest, RandomBorsaAndRandomAltınPayIntoTheHoldings) {
  Office o;
  o.Load();
  int hits[3] = {0, 0, 0};
  float before[3] = {0, 0, 0};
  for (int round = 0; round < 30; ++round) {
    Office::Call(o.borsa, "RandomBorsa", {"4000", "7500"});
    int changed = -1;
    for (int i = 0; i < 3; ++i) {
      float grew = *o.Holding(i) - before[i];
      if (grew == 0) continue;
      EXPECT_EQ(changed, -1) << "two holdings grew";
      changed = i;
      EXPECT_GE(grew, 4000);
      EXPECT_LE(grew, 7500);
      EXPECT_EQ(o.prefs().GetFloat(kHoldingKeys[i], -1), *o.Holding(i));
    }
    ASSERT_NE(changed, -1);
    before[changed] = *o.Holding(changed);
    ++hits[changed];
  }
  for (int h : hits) EXPECT_GT(h, 0);
  EXPECT_EQ(o.borsa->toplamAltın, 0);

  // Exact amounts show on the labels.
  for (int i = 0; i < 3; ++i) *o.Holding(i) = 0;
  Office::Call(o.borsa, "RandomBorsa", {"5000", "5000"});
  int paid = 0;
  while (paid < 3 && *o.Holding(paid) == 0) ++paid;
  ASSERT_LT(paid, 3);
  const char* prefixes[] = {"Dolar: ", "Euro: ", "Pound: "};
  EXPECT_EQ(o.borsa->sahipOlunanMiktarlarText[paid]->text, std::string(prefixes[paid]) + "5.00B");

  Office::Call(o.borsa, "RandomAltın", {"2.5", "2.5"});
  Office::Call(o.borsa, "RandomAltın", {"2.5", "2.5"});
  EXPECT_EQ(o.borsa->toplamAltın, 5);
  EXPECT_EQ(o.prefs().GetFloat("toplamAltın", -1), 5);
  EXPECT_EQ(o.borsa->sahipOlunanMiktarlarText[3]->text, "Altın: 5");
  Office::Call(o.borsa, "RandomAltın", {"1", "2"});
  EXPECT_GE(o.borsa->toplamAltın, 6);
  EXPECT_LE(o.borsa->toplamAltın, 7);
}

TEST(BorsaRatesTest, UpdateKurTextsRewritesOnlyTheRateLabels) {
  Office o("en-US");
  o.Load();
  o.borsa->dolarKuru = 18.54321f;
  o.borsa->euroKuru = 1234567.f;
  o.borsa->altınKuru = 12345678.f;
  Office::Call(o.borsa, "UpdateKurTexts");
  EXPECT_EQ(o.borsa->dolarText->text, "$ - 18.54321 ₺");  // only a comma ends the rate text
  EXPECT_EQ(o.borsa->euroText->text, "€ - 1234567 ₺");
  EXPECT_EQ(o.borsa->altınText->text, "A - 1.234568E+07 ₺");
  EXPECT_EQ(o.borsa->dolarKuruDegisimText->text, "% 0");

  Office t("tr-TR");
  t.Load();
  t.borsa->dolarKuru = 18.54321f;
  t.borsa->altınKuru = 12345678.f;
  Office::Call(t.borsa, "UpdateKurTexts");
  EXPECT_EQ(t.borsa->dolarText->text, "$ - 18,54 ₺");
  EXPECT_EQ(t.borsa->altınText->text, "A - 1,23 ₺");
}

}  // namespace
}  // namespace hz::testing
