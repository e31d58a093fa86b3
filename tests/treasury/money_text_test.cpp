// Tests of the money texts: short texts with suffixes, the shop's variant, the rate cut and the
// treasury's balance text, in a culture grouping with "," (en-US) and one grouping with "." (tr-TR).
#include "treasury/money_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/culture.hpp"
#include "platform/number_text.hpp"
#include "support/cultures.hpp"

namespace hz {
namespace {

using testing::EnUs;
using testing::kInf;
using testing::kNaN;
using testing::kNbsp;
using testing::TrTr;
const float kMaxFloat = std::numeric_limits<float>::max();
const std::string kLira = " \xE2\x82\xBA";

// 10^12, 10^15 and 10^18 as floats lie just below the powers of ten; their grouped texts round up to them.
static_assert(1e12f == 999999995904.0f && 1e15f == 999999986991104.0f && 1e18f == 999999984306749440.0f);

struct TextCase {
  float amount;
  std::string enUs;
  std::string trTr;
};

// Every bound of the magnitudes, with each of the three texts in both cultures: the suffix always names
// the digit groups of the text it follows.
struct BoundCase {
  float amount;
  std::string shortEn, shortTr;      // Yuvarla of Tap, BorsaManager and MarketUrun
  std::string shopEn, shopTr;        // Yuvarla of ShopManager
  std::string balanceEn, balanceTr;  // the digits and ending of the treasury labels
};

const std::vector<BoundCase>& Bounds() {
  static const std::vector<BoundCase> cases = {
      {999.4f, "999.4", "999,4", "999", "999", "999.4" + kLira, "999,4" + kLira},
      {999.5f, "999.5", "999,5", "1,00B", "1.00B", "1,00B" + kLira, "1.00B" + kLira},  // grouped 1,000
      {999999.0f, "999,99B", "999.99B", "999,99B", "999.99B", "999,99B" + kLira, "999.99B" + kLira},
      {999999.6f, "1,00Mn", "1.00Mn", "1,00Mn", "1.00Mn", "1,00Mn" + kLira, "1.00Mn" + kLira},
      {1e6f, "1,00Mn", "1.00Mn", "1,00Mn", "1.00Mn", "1,00Mn" + kLira, "1.00Mn" + kLira},
      {1e9f, "1,00Mr", "1.00Mr", "1,00Mr", "1.00Mr", "1,00Mr" + kLira, "1.00Mr" + kLira},
      {1e12f, "1,00Tr", "1.00Tr", "1,00Tr", "1.00Tr", "1,00Tr" + kLira, "1.00Tr" + kLira},
      {1e15f, "1,00Kt", "1.00Kt", "1,00Kt", "1.00Kt", "1,00Kt" + kLira, "1.00Kt" + kLira},
      {1e18f, "1,00Kn", "1.00Kn", "1,00Kn", "1.00Kn", "1,00Kn" + kLira, "1.00Kn" + kLira},
      {1e21f, "1,00Sk", "1.00Sk", "1,00Sk", "1.00Sk", "1,00Sk" + kLira, "1.00Sk" + kLira},
      {kMaxFloat, "340,28Ud", "340.28Ud", "340,28Ud", "340.28Ud", "340,28Ud" + kLira, "340.28Ud" + kLira},
  };
  return cases;
}

std::string BalanceLabel(float balance, const Culture& culture) {
  money::BalanceText text = money::Balance(balance, numtext::Grouped(balance, culture), culture);
  EXPECT_EQ(text.kind, money::BalanceText::Kind::Shown) << balance;
  return text.digits + text.ending;
}

TEST(MoneyTextTest, EveryBoundOfTheMagnitudesInBothCultures) {
  for (const BoundCase& c : Bounds()) {
    EXPECT_EQ(money::ShortText(c.amount, EnUs()), c.shortEn) << c.amount;
    EXPECT_EQ(money::ShortText(c.amount, TrTr()), c.shortTr) << c.amount;
    EXPECT_EQ(money::ShopShortText(c.amount, true, EnUs()), c.shopEn) << c.amount;
    EXPECT_EQ(money::ShopShortText(c.amount, true, TrTr()), c.shopTr) << c.amount;
    EXPECT_EQ(BalanceLabel(c.amount, EnUs()), c.balanceEn) << c.amount;
    EXPECT_EQ(BalanceLabel(c.amount, TrTr()), c.balanceTr) << c.amount;
  }
}

TEST(MoneyTextTest, SuffixNamesTheDigitGroupsUpToTheLargestFloat) {
  const std::vector<std::string> suffixes = {"",   "B",  "Mn", "Mr", "Tr", "Kt", "Kn",
                                             "Sk", "Sp", "Ok", "Nn", "Ds", "Ud"};
  const float powers[] = {1.0f,  1e3f,  1e6f,  1e9f,  1e12f, 1e15f, 1e18f,
                          1e21f, 1e24f, 1e27f, 1e30f, 1e33f, 1e36f};
  for (std::size_t i = 0; i < suffixes.size(); ++i) {
    EXPECT_EQ(money::SuffixOfGroups(i + 1), suffixes[i]);
    EXPECT_EQ(money::Suffix(powers[i], EnUs()), suffixes[i]) << powers[i];
    // The largest amount of each size keeps its suffix: 999 x the power, still i + 1 groups (the
    // thirteenth ends at the largest float).
    if (i > 0 && i < 12) {
      EXPECT_EQ(money::Suffix(999.0f * powers[i], TrTr()), suffixes[i]) << 999.0f * powers[i];
    }
  }
  EXPECT_EQ(money::GroupCount(numtext::Grouped(kMaxFloat, EnUs())), 13u);
  EXPECT_EQ(money::SuffixOfGroups(0), "");
  EXPECT_EQ(money::GroupCount(""), 0u);
  EXPECT_EQ(money::GroupCount("1.000"), 2u);
  EXPECT_EQ(money::GroupCount("-1,235"), 2u);
}

TEST(MoneyTextTest, ShortTextCutsAndAddsTheSuffixOfItsGroups) {
  const std::vector<TextCase> cases = {
      {0.0f, "0", "0"},
      {-0.0f, "0", "0"},
      {0.5f, "0.5", "0,5"},
      {3.14159f, "3.14", "3,14"},
      {12.5f, "12.5", "12,5"},
      {123.456f, "123.45", "123,45"},
      {999.99f, "999.99", "999,99"},  // below 1000: the general text, no suffix
      {1000.0f, "1,00B", "1.00B"},
      {1234.0f, "1,23B", "1.23B"},
      {12345.0f, "12,34B", "12.34B"},
      {123456.0f, "123,45B", "123.45B"},
      {999999.4f, "999,99B", "999.99B"},  // grouped 999,999
      {1000000.0f, "1,00Mn", "1.00Mn"},
      {1234567.0f, "1,23Mn", "1.23Mn"},
      {1999999.0f, "1,99Mn", "1.99Mn"},  // cut, not rounded
      {123456789.0f, "123,45Mn", "123.45Mn"},
      {std::nextafter(1e9f, 0.0f), "999,99Mn", "999.99Mn"},  // grouped 999,999,900
      {2.5e9f, "2,50Mr", "2.50Mr"},
      {5e15f, "5,00Kt", "5.00Kt"},
      {2e18f, "2,00Kn", "2.00Kn"},
      {-1234.5f, "-1234.5", "-1234,5"},  // negative: general text, no suffix
      {-5e6f, "-5000000", "-5000000"},
      {1.201f, "1.20", "1,20"},
      {1.0f, "1", "1"},
      {12.01f, "12.01", "12,01"},
      {12345678.0f, "12,34Mn", "12.34Mn"},
      {kNaN, "NaN", "NaN"},
      {kInf, "\xE2\x88\x9E", "\xE2\x88\x9E"},  // the culture's infinity: no digits, so no suffix
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(money::ShortText(c.amount, EnUs()), c.enUs) << c.amount;
    EXPECT_EQ(money::ShortText(c.amount, TrTr()), c.trTr) << c.amount;
  }
}

TEST(MoneyTextTest, ShortTextKeepsGroupsThatAreNeitherCommaNorPoint) {
  const Culture& fr = *Culture::Find("fr-FR");
  EXPECT_EQ(money::ShortText(1234567.0f, fr), std::string("1") + kNbsp + "234" + kNbsp + "567Mn");
  EXPECT_EQ(money::ShortText(3.14159f, fr), "3,14");
}

TEST(MoneyTextTest, ShopShortTextIsGroupedWithTheSuffixOfItsGroups) {
  const std::vector<TextCase> cases = {
      {0.0f, "", ""},
      {0.4f, "", ""},
      {10.0f, "10", "10"},
      {12.5f, "13", "13"},  // grouped, so rounded, below 1000 too
      {12.2f, "12", "12"},
      {1234.0f, "1,23B", "1.23B"},
      {1000001.0f, "1,00Mn", "1.00Mn"},
      {2.5e9f, "2,50Mr", "2.50Mr"},
      {5e15f, "5,00Kt", "5.00Kt"},
      {2e18f, "2,00Kn", "2.00Kn"},
      {-1234.5f, "-1,23", "-1.23"},  // only a positive amount has a suffix
      {kNaN, "NaN", "NaN"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(money::ShopShortText(c.amount, true, EnUs()), c.enUs) << c.amount;
    EXPECT_EQ(money::ShopShortText(c.amount, true, TrTr()), c.trTr) << c.amount;
  }
  // Without virgul the general text is the base, and zero is "0"; the suffix is still that of the groups.
  EXPECT_EQ(money::ShopShortText(0.0f, false, EnUs()), "0");
  EXPECT_EQ(money::ShopShortText(12.5f, false, TrTr()), "12,5");
  EXPECT_EQ(money::ShopShortText(1234.5f, false, EnUs()), "1234.5B");
}

TEST(MoneyTextTest, SuffixOfAnAmount) {
  struct Case {
    float amount;
    std::string suffix;
  };
  const std::vector<Case> cases = {
      {-5.0f, ""},   {-5e9f, ""},       {0.0f, ""},       {0.4f, ""},        {999.0f, ""},
      {999.49f, ""}, {999.5f, "B"},     {999999.0f, "B"}, {999999.5f, "Mn"}, {1e9f, "Mr"},
      {3e18f, "Kn"}, {kMaxFloat, "Ud"}, {kNaN, ""},       {kInf, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(money::Suffix(c.amount, EnUs()), c.suffix) << c.amount;
    EXPECT_EQ(money::Suffix(c.amount, TrTr()), c.suffix) << c.amount;
  }
}

TEST(MoneyTextTest, TwoPlaceCutKeepsTwoCharactersAfterFirstSeparator) {
  struct Case {
    std::string text;
    std::string separators;
    std::string cut;
  };
  const std::vector<Case> cases = {
      {"3.14159", ",.", "3.14"},
      {"1,999,999", ",.", "1,99"},
      {"1.234.567", ",.", "1.23"},
      {"123,456", ",", "123,45"},
      {"123.456", ",", "123.456"},  // the separator is not among those cut on
      {"1234", ",.", "1234"},
      {"1.", ",.", "1."},
      {"1.5", ",.", "1.5"},
      {"", ",.", ""},
      {",,,,", ",", ",,,"},
      // A character of several bytes counts once, as a separator and after one.
      {"1\xC2\xA0"
       "234\xC2\xA0"
       "567",
       "\xC2\xA0",
       "1\xC2\xA0"
       "23"},
      {"1,\xC4\x9F\xC3\xBC\xC5\x9F", ",", "1,\xC4\x9F\xC3\xBC"},
  };
  for (const Case& c : cases) EXPECT_EQ(money::TwoPlaceCut(c.text, c.separators), c.cut) << c.text;
}

TEST(MoneyTextTest, RateCutStopsTwoCharactersAfterAComma) {
  struct Case {
    std::string text;
    std::string cut;
  };
  const std::vector<Case> cases = {
      {"18,54321", "18,54"},
      {"1,5", "1,5"},
      {"18.54321", "18.54321"},
      {"30", "30"},
      {"", ""},
      {",123", ",12"},
      {"1234567,891", "1234567,89"},
      {"1,5,123", "1,5,12"},  // every comma starts the count anew
  };
  for (const Case& c : cases) EXPECT_EQ(money::RateCut(c.text), c.cut) << c.text;
}

// ---- Balance text --------------------------------------------------------------------------------

struct BalanceCase {
  float balance;
  money::BalanceText::Kind kind;
  std::string enDigits;
  std::string trDigits;
  std::string ending;
};

void ExpectBalance(const BalanceCase& c, const Culture& culture, const std::string& digits) {
  money::BalanceText text = money::Balance(c.balance, numtext::Grouped(c.balance, culture), culture);
  EXPECT_EQ(text.kind, c.kind) << c.balance << " in " << culture.name;
  EXPECT_EQ(text.digits, digits) << c.balance << " in " << culture.name;
  EXPECT_EQ(text.ending, c.ending) << c.balance << " in " << culture.name;
}

TEST(MoneyTextTest, BalanceTextByRange) {
  using Kind = money::BalanceText::Kind;
  const std::string& lira = kLira;
  const std::vector<BalanceCase> cases = {
      {0.0f, Kind::Zero, "", "", ""},
      {0.5f, Kind::Zero, "", "", ""},
      {0.999f, Kind::Zero, "", "", ""},
      {-5.0f, Kind::Zero, "", "", ""},
      {-5e6f, Kind::Zero, "", "", ""},
      {-kInf, Kind::Zero, "", "", ""},
      {1.0f, Kind::Shown, "1", "1", lira},
      {5.0f, Kind::Shown, "5", "5", lira},
      {12.75f, Kind::Shown, "12.75", "12,75", lira},
      {123.456f, Kind::Shown, "123.456", "123,45", lira},  // cut on "," only
      {999.0f, Kind::Shown, "999", "999", lira},
      {999.01f, Kind::Shown, "999.01", "999,01", lira},
      {1000.0f, Kind::Shown, "1,00", "1.00", "B" + lira},
      {50000.0f, Kind::Shown, "50,00", "50.00", "B" + lira},
      {999998.0f, Kind::Shown, "999,99", "999.99", "B" + lira},
      {999999.3f, Kind::Shown, "999,99", "999.99", "B" + lira},  // grouped 999,999
      {999999.5f, Kind::Shown, "1,00", "1.00", "Mn" + lira},     // grouped 1,000,000
      {1234567.0f, Kind::Shown, "1,23", "1.23", "Mn" + lira},
      {12345678.0f, Kind::Shown, "12,34", "12.34", "Mn" + lira},
      {2.5e9f, Kind::Shown, "2,50", "2.50", "Mr" + lira},
      {5e15f, Kind::Shown, "5,00", "5.00", "Kt" + lira},
      {3e18f, Kind::Shown, "3,00", "3.00", "Kn" + lira},
      // No number at all: the labels keep their text.
      {kInf, Kind::None, "", "", ""},
      {kNaN, Kind::None, "", "", ""},
  };
  for (const BalanceCase& c : cases) {
    ExpectBalance(c, EnUs(), c.enDigits);
    ExpectBalance(c, TrTr(), c.trDigits);
  }
}

TEST(MoneyTextTest, BalanceCutsCharactersNotBytes) {
  const Culture& fr = *Culture::Find("fr-FR");
  money::BalanceText text = money::Balance(1234567.0f, numtext::Grouped(1234567.0f, fr), fr);
  EXPECT_EQ(text.kind, money::BalanceText::Kind::Shown);
  EXPECT_EQ(text.digits, std::string("1") + kNbsp + "23");
  EXPECT_EQ(text.ending, "Mn" + kLira);
}

}  // namespace
}  // namespace hz
