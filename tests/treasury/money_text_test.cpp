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

namespace hz {
namespace {

const Culture& EnUs() {
  return *Culture::Find("en-US");
}
const Culture& TrTr() {
  return *Culture::Find("tr-TR");
}

constexpr const char* kNbsp = "\xC2\xA0";
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
// The magnitudes as the game compares them, and the first amounts past them.
const float kTrillion = 1e12f;
const float kQuadrillion = 1e15f;
const float kQuintillion = 1e18f;
const float kPastBillion = std::nextafter(1e9f, kInf);
const float kPastTrillion = std::nextafter(kTrillion, kInf);

static_assert(1e12f == 999999995904.0f && 1e15f == 999999986991104.0f && 1e18f == 999999984306749440.0f);

struct TextCase {
  float amount;
  std::string enUs;
  std::string trTr;
};

TEST(MoneyTextTest, ShortTextCutsAndAddsClosedSuffix) {
  const std::vector<TextCase> cases = {
      {0.0f, "0", "0"},
      {-0.0f, "0", "0"},
      {0.5f, "0.5", "0,5"},
      {3.14159f, "3.14", "3,14"},
      {12.5f, "12.5", "12,5"},
      {123.456f, "123.45", "123,45"},
      {999.5f, "999.5B", "999,5B"},  // general text below 1000, but already thousands
      {1000.0f, "1,00B", "1.00B"},
      {1234.0f, "1,23B", "1.23B"},
      {12345.0f, "12,34B", "12.34B"},
      {123456.0f, "123,45B", "123.45B"},
      {999999.0f, "999,99B", "999.99B"},
      {1000000.0f, "1,00Mn", "1.00Mn"},
      {1234567.0f, "1,23Mn", "1.23Mn"},
      {1999999.0f, "1,99Mn", "1.99Mn"},  // cut, not rounded
      {123456789.0f, "123,45Mn", "123.45Mn"},
      {1e9f, "1,00Mn", "1.00Mn"},  // the upper bound belongs to the millions
      {kPastBillion, "1,00Mr", "1.00Mr"},
      {2.5e9f, "2,50Mr", "2.50Mr"},
      {kTrillion, "1,00Mr", "1.00Mr"},
      {kPastTrillion, "1,00Tr", "1.00Tr"},
      {5e15f, "5,00Kt", "5.00Kt"},
      {2e18f, "2,00Kn", "2.00Kn"},
      {-1234.5f, "-1234.5", "-1234,5"},  // negative: general text, no suffix
      {-5e6f, "-5000000", "-5000000"},
      {1.201f, "1.20", "1,20"},
      {1.0f, "1", "1"},
      {12.01f, "12.01", "12,01"},
      {12345678.0f, "12,34Mn", "12.34Mn"},
      {kNaN, "NaN", "NaN"},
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

TEST(MoneyTextTest, ShopShortTextIsGroupedWithOpenSuffix) {
  const std::vector<TextCase> cases = {
      {0.0f, "", ""},
      {0.4f, "", ""},
      {10.0f, "10", "10"},
      {12.5f, "13", "13"},  // grouped, so rounded, below 1000 too
      {12.2f, "12", "12"},
      {999.5f, "1,00B", "1.00B"},
      {1234.0f, "1,23B", "1.23B"},
      {999999.0f, "999,99", "999.99"},  // open rule: the bounds themselves have no suffix
      {1000001.0f, "1,00Mn", "1.00Mn"},
      {1e9f, "1,00", "1.00"},
      {2.5e9f, "2,50Mr", "2.50Mr"},
      {kTrillion, "1,00", "1.00"},
      {5e15f, "5,00Kt", "5.00Kt"},
      {kQuintillion, "1,00", "1.00"},
      {2e18f, "2,00", "2.00"},
      {-1234.5f, "-1,23", "-1.23"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(money::ShopShortText(c.amount, true, EnUs()), c.enUs) << c.amount;
    EXPECT_EQ(money::ShopShortText(c.amount, true, TrTr()), c.trTr) << c.amount;
  }
  // Without virgul the general text is the base, and zero is "0".
  EXPECT_EQ(money::ShopShortText(0.0f, false, EnUs()), "0");
  EXPECT_EQ(money::ShopShortText(12.5f, false, TrTr()), "12,5");
  EXPECT_EQ(money::ShopShortText(1234.5f, false, EnUs()), "1234.5B");
}

TEST(MoneyTextTest, SuffixUnderBothRules) {
  struct Case {
    float amount;
    std::string closed;
    std::string open;
  };
  const std::vector<Case> cases = {
      {-5.0f, "", ""},          {0.0f, "", ""},
      {999.0f, "", ""},         {999.01f, "B", "B"},
      {999999.0f, "B", ""},     {1000000.0f, "Mn", "Mn"},
      {1e9f, "Mn", ""},         {kPastBillion, "Mr", "Mr"},
      {kTrillion, "Mr", ""},    {kPastTrillion, "Tr", "Tr"},
      {kQuadrillion, "Tr", ""}, {std::nextafter(kQuadrillion, kInf), "Kt", "Kt"},
      {kQuintillion, "Kt", ""}, {std::nextafter(kQuintillion, kInf), "Kn", ""},
      {3e38f, "Kn", ""},        {kInf, "Kn", ""},
      {kNaN, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(money::Suffix(c.amount, money::SuffixRule::Closed), c.closed) << c.amount;
    EXPECT_EQ(money::Suffix(c.amount, money::SuffixRule::Open), c.open) << c.amount;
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
  const std::string lira = " \xE2\x82\xBA";
  const std::vector<BalanceCase> cases = {
      {0.0f, Kind::Zero, "", "", ""},
      {0.5f, Kind::Zero, "", "", ""},
      {0.999f, Kind::Zero, "", "", ""},
      {-5.0f, Kind::Zero, "", "", ""},
      {-5e6f, Kind::Zero, "", "", ""},
      {1.0f, Kind::Shown, "1", "1", lira},
      {5.0f, Kind::Shown, "5", "5", lira},
      {12.75f, Kind::Shown, "12.75", "12,75", lira},
      {123.456f, Kind::Shown, "123.456", "123,45", lira},  // cut on "," only
      {999.0f, Kind::Shown, "999", "999", lira},
      {1000.0f, Kind::Shown, "1,00", "1.00", "B" + lira},
      {999.5f, Kind::Shown, "1,00", "1.00", "B" + lira},  // grouped 1,000
      {50000.0f, Kind::Shown, "50,00", "50.00", "B" + lira},
      {999998.0f, Kind::Shown, "999,99", "999.99", "B" + lira},
      {1234567.0f, Kind::Shown, "1,23", "1.23", "Mn" + lira},
      {12345678.0f, Kind::Shown, "12,34", "12.34", "Mn" + lira},
      {kPastBillion, Kind::Shown, "1,00", "1.00", "Mr" + lira},
      {2.5e9f, Kind::Shown, "2,50", "2.50", "Mr" + lira},
      {kPastTrillion, Kind::Shown, "1,00", "1.00", "Tr" + lira},
      {5e15f, Kind::Shown, "5,00", "5.00", "Kt" + lira},
      // The exact bounds and from 10^18 on there is no balance text.
      {999999.0f, Kind::None, "", "", ""},
      {1e9f, Kind::None, "", "", ""},
      {kTrillion, Kind::None, "", "", ""},
      {kQuadrillion, Kind::None, "", "", ""},
      {kQuintillion, Kind::None, "", "", ""},
      {3e18f, Kind::None, "", "", ""},
      {kInf, Kind::None, "", "", ""},
      {kNaN, Kind::None, "", "", ""},
  };
  for (const BalanceCase& c : cases) {
    ExpectBalance(c, EnUs(), c.enDigits);
    ExpectBalance(c, TrTr(), c.trDigits);
  }
}

TEST(MoneyTextTest, BalanceRoundedDownToABoundShowsByTheRangeItRoundedInto) {
  using Kind = money::BalanceText::Kind;
  const std::string lira = " \xE2\x82\xBA";
  const std::vector<BalanceCase> cases = {
      {999.4f, Kind::Shown, "999.4", "999,4", lira},  // grouped "999", not "99B"
      {999.01f, Kind::Shown, "999.01", "999,01", lira},
      {999999.3f, Kind::Shown, "999,99", "999.99", "B" + lira},  // grouped "999,999", not "99Mn"
      {999999.5f, Kind::Shown, "1,00", "1.00", "Mn" + lira},     // grouped 1,000,000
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
  EXPECT_EQ(text.ending, "Mn \xE2\x82\xBA");
}

}  // namespace
}  // namespace hz
