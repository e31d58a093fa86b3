// Tests of the cultures and number texts: the texts in both of the game's main cultures, the reading of
// typed amounts, rounding, and independence from the process locale.
#include "platform/number_text.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/culture.hpp"
#include "platform/process_locale.hpp"
#include "support/cultures.hpp"

namespace hz {
namespace {

using testing::EnUs;
using testing::kInf;
using testing::kNaN;
using testing::kNbsp;
using testing::TrTr;

// ---- Cultures ------------------------------------------------------------------------------------

TEST(CultureTest, FindIgnoresCaseAndSeparatorOfParts) {
  // Four spellings of one culture, with either "-" or "_" and mixed case, must all lead to the
  // entry whose stored name is "tr-TR", so the name that comes back is the table's and not the
  // caller's.
  for (const char* name : {"tr-TR", "tr_TR", "TR-tr", "Tr_tR"}) {
    const Culture* culture = Culture::Find(name);
    ASSERT_NE(culture, nullptr) << name;
    EXPECT_EQ(culture->name, "tr-TR") << name;
  }
  // An unknown name gives null instead of a default, so callers have to check. Both parts are
  // needed here: "tr" alone is refused, although FromLocale below does accept a language alone.
  EXPECT_EQ(Culture::Find("xx-YY"), nullptr);
  EXPECT_EQ(Culture::Find(""), nullptr);
  EXPECT_EQ(Culture::Find("tr"), nullptr);
  EXPECT_EQ(Culture::Find("tr-TR-x"), nullptr);
}

TEST(CultureTest, KnownCulturesHaveTheirSeparators) {
  struct Case {
    const char* name;
    std::string decimal;
    std::string group;
  };
  const std::vector<Case> cases = {
      {"en-US", ".", ","}, {"en-GB", ".", ","},   {"invariant", ".", ","}, {"tr-TR", ",", "."},
      {"de-DE", ",", "."}, {"es-ES", ",", "."},   {"it-IT", ",", "."},     {"nl-NL", ",", "."},
      {"pt-BR", ",", "."}, {"fr-FR", ",", kNbsp}, {"ru-RU", ",", kNbsp},
  };
  for (const Case& c : cases) {
    const Culture* culture = Culture::Find(c.name);
    // Asserted, not expected, because the lines after it read through the pointer.
    ASSERT_NE(culture, nullptr) << c.name;
    EXPECT_EQ(culture->decimalSeparator, c.decimal) << c.name;
    EXPECT_EQ(culture->groupSeparator, c.group) << c.name;
    EXPECT_EQ(culture->minusSign, "-") << c.name;
    EXPECT_EQ(culture->nanSymbol, "NaN") << c.name;
  }
  EXPECT_EQ(Culture::Invariant().decimalSeparator, ".");
  EXPECT_EQ(Culture::Invariant().groupSeparator, ",");
  EXPECT_EQ(Culture::Turkish().name, "tr-TR");
  // Infinity has no column in the table above because its text differs by culture: the invariant
  // culture spells it in words, while tr-TR shows the infinity sign, given here as its three UTF-8
  // bytes.
  EXPECT_EQ(numtext::General(kInf, Culture::Invariant()), "Infinity");
  EXPECT_EQ(numtext::General(-kInf, Culture::Invariant()), "-Infinity");
  EXPECT_EQ(numtext::General(kInf, TrTr()), "\xE2\x88\x9E");
}

TEST(CultureTest, FromLocaleReadsLanguageAndTerritory) {
  struct Case {
    const char* locale;
    const char* culture;
  };
  // The part after "." (encoding) and the part after "@" (modifier) play no role in the choice.
  // Whatever names no known culture, the empty text included, ends at tr-TR, so FromLocale has a
  // culture to give where Find would return null.
  const std::vector<Case> cases = {
      {"tr_TR.UTF-8", "tr-TR"},
      {"en_US.UTF-8", "en-US"},
      {"de_DE@euro", "de-DE"},
      {"fr_FR.ISO-8859-1@euro", "fr-FR"},
      {"en_GB", "en-GB"},
      {"ru_RU.utf8", "ru-RU"},
      {"pt_BR.UTF-8", "pt-BR"},
      {"C", "tr-TR"},
      {"C.UTF-8", "tr-TR"},
      {"POSIX", "tr-TR"},
      {"", "tr-TR"},
      {"xx_YY.UTF-8", "tr-TR"},
      {"@euro", "tr-TR"},
      {".UTF-8", "tr-TR"},
      // A language alone takes its main culture.
      {"de", "de-DE"},
      {"en.UTF-8", "en-US"},
  };
  for (const Case& c : cases) EXPECT_EQ(Culture::FromLocale(c.locale).name, c.culture) << c.locale;
}

// ---- General texts -------------------------------------------------------------------------------

struct TextCase {
  // A float, so each literal is already rounded to 24 bits before the conversion sees it:
  // 16777217.0f arrives as 16777216.
  float value;
  std::string enUs;
  std::string trTr;
};

TEST(NumberTextTest, GeneralOfFloatHasSevenSignificantDigits) {
  // Trailing zeros are dropped and nothing is grouped. The exponent form starts where seven digits
  // no longer hold the whole part (9999999 stays, 10000000 becomes 1E+07) and below 0.0001. The
  // exponent has at least two digits, and negative zero loses its sign.
  const std::vector<TextCase> cases = {
      {0.5f, "0.5", "0,5"},
      {1234567.0f, "1234567", "1234567"},
      {12345678.0f, "1.234568E+07", "1,234568E+07"},
      {10000000.0f, "1E+07", "1E+07"},
      {9999999.0f, "9999999", "9999999"},
      {0.00005f, "5E-05", "5E-05"},
      {0.0001f, "0.0001", "0,0001"},
      {123.456f, "123.456", "123,456"},
      {1.201f, "1.201", "1,201"},
      {0.999999f, "0.999999", "0,999999"},
      {0.1f, "0.1", "0,1"},
      {3.14159265f, "3.141593", "3,141593"},
      {12.75f, "12.75", "12,75"},
      {-1234.5f, "-1234.5", "-1234,5"},
      {16777217.0f, "1.677722E+07", "1,677722E+07"},
      {3.4028235e38f, "3.402823E+38", "3,402823E+38"},
      {-1.5e-10f, "-1.5E-10", "-1,5E-10"},
      {0.0f, "0", "0"},
      {-0.0f, "0", "0"},
      {kNaN, "NaN", "NaN"},
      {kInf, "\xE2\x88\x9E", "\xE2\x88\x9E"},
      {-kInf, "-\xE2\x88\x9E", "-\xE2\x88\x9E"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(numtext::General(c.value, EnUs()), c.enUs) << c.value;
    EXPECT_EQ(numtext::General(c.value, TrTr()), c.trTr) << c.value;
  }
}

TEST(NumberTextTest, GeneralOfDoubleHasFifteenSignificantDigits) {
  struct Case {
    double value;
    std::string enUs;
    std::string trTr;
  };
  // The overload decides the digits: 1.7f passed as a float shows 1.7, but widened to double it
  // shows the float's error, 1.70000004768372. Fifteen digits still hide the error of 0.1 + 0.2,
  // and the exponent form starts at sixteen whole digits.
  const std::vector<Case> cases = {
      // A rate computed in 32 bits, rounded to two decimals in 64 bits: shown as the price, not 1.70000005.
      {numtext::RoundHalfEven(static_cast<double>(1.7f), 2), "1.7", "1,7"},
      {0.1 + 0.2, "0.3", "0,3"},
      {static_cast<double>(1.7f), "1.70000004768372", "1,70000004768372"},
      {123456789012345.0, "123456789012345", "123456789012345"},
      {1234567890123456.0, "1.23456789012346E+15", "1,23456789012346E+15"},
      {0.00001, "1E-05", "1E-05"},
      {-2.5, "-2.5", "-2,5"},
      {-0.0, "0", "0"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN", "NaN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numtext::General(c.value, EnUs()), c.enUs) << c.value;
    EXPECT_EQ(numtext::General(c.value, TrTr()), c.trTr) << c.value;
  }
}

// ---- Grouped and F2 ------------------------------------------------------------------------------

TEST(NumberTextTest, GroupedRoundsSevenDigitsToWholeNumber) {
  // Two roundings in a row, halves away from zero: 123456789 is cut to seven digits, 1234568, and
  // filled up with zeros to 123,456,800. A result of zero gives an empty text, not "0", and -0.4
  // leaves no lone minus sign behind.
  const std::vector<TextCase> cases = {
      {123456789.0f, "123,456,800", "123.456.800"},
      {999.5f, "1,000", "1.000"},
      {999.4f, "999", "999"},
      {999999.3f, "999,999", "999.999"},
      {1234567.0f, "1,234,567", "1.234.567"},
      {1000.0f, "1,000", "1.000"},
      {100.0f, "100", "100"},
      {12.5f, "13", "13"},
      {19.5f, "20", "20"},  // the carry reaches the first digit, which takes it
      {0.5f, "1", "1"},
      {0.4f, "", ""},
      {-0.4f, "", ""},
      {0.0f, "", ""},
      {-1234.5f, "-1,235", "-1.235"},
      {1e9f, "1,000,000,000", "1.000.000.000"},
      {2e18f, "2,000,000,000,000,000,000", "2.000.000.000.000.000.000"},
      // Seven digits first, then the whole number: 0.49999997 is taken as 0.5000000 and rounds up.
      {0.49999997f, "1", "1"},
      {kNaN, "NaN", "NaN"},
      {-kInf, "-\xE2\x88\x9E", "-\xE2\x88\x9E"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(numtext::Grouped(c.value, EnUs()), c.enUs) << c.value;
    EXPECT_EQ(numtext::Grouped(c.value, TrTr()), c.trTr) << c.value;
  }
  // The separator comes from the culture as a string, so groups can be joined by the no-break
  // space as well as by a point or comma.
  EXPECT_EQ(numtext::Grouped(1234567.0f, *Culture::Find("fr-FR")),
            std::string("1") + kNbsp + "234" + kNbsp + "567");
}

TEST(NumberTextTest, GroupedValueIsTheWholeNumberShown) {
  struct Case {
    float value;
    double whole;
  };
  // The value is the decimal number that Grouped writes, held as a double, so it can be compared
  // exactly: 3e38f gives 3e38 itself and not the nearby float. Where Grouped writes nothing, as
  // for 0.4, the value is 0.
  const std::vector<Case> cases = {
      {123456789.0f, 123456800.0},
      {999.4f, 999.0},
      {999.5f, 1000.0},
      {0.4f, 0.0},
      {-1234.5f, -1235.0},
      {12.5f, 13.0},
      {999999.3f, 999999.0},
      {3e38f, 3e38},
      {1e12f, 1e12},  // 999,999,995,904 has seven digits 1.000000E+12
  };
  for (const Case& c : cases) EXPECT_EQ(numtext::GroupedValue(c.value), c.whole) << c.value;
  // NaN is unequal even to itself, so it cannot be a row of the table, which compares with
  // EXPECT_EQ.
  EXPECT_TRUE(std::isnan(numtext::GroupedValue(kNaN)));
  EXPECT_EQ(numtext::GroupedValue(-kInf), -std::numeric_limits<double>::infinity());
}

TEST(NumberTextTest, Fixed2HasTwoDecimalsRoundedAwayFromZero) {
  // Like Grouped, this takes seven digits first: 1234567.8 becomes 1234568 and then gets ".00".
  // Unlike Grouped it shows zero, as "0.00", and puts no separators between groups. A negative
  // number that rounds to zero loses its minus sign.
  const std::vector<TextCase> cases = {
      {2.0f, "2.00", "2,00"},
      {1.7777778f, "1.78", "1,78"},
      {1920.0f / 1080.0f, "1.78", "1,78"},  // screen aspects
      {2160.0f / 1080.0f, "2.00", "2,00"},
      {2.675f, "2.68", "2,68"},  // 2.67499995 as seven digits is 2.675000
      {0.005f, "0.01", "0,01"},
      {0.004f, "0.00", "0,00"},
      {-1.5f, "-1.50", "-1,50"},
      {-0.001f, "0.00", "0,00"},
      {0.0f, "0.00", "0,00"},
      {1234567.8f, "1234568.00", "1234568,00"},
      {1e10f, "10000000000.00", "10000000000,00"},
      {99.999f, "100.00", "100,00"},
      {kNaN, "NaN", "NaN"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(numtext::Fixed2(c.value, EnUs()), c.enUs) << c.value;
    EXPECT_EQ(numtext::Fixed2(c.value, TrTr()), c.trTr) << c.value;
  }
}

// ---- Parsing -------------------------------------------------------------------------------------

struct ParseCase {
  // Must be a name that Culture::Find knows, since the loops below dereference its result
  // unchecked.
  const char* culture;
  std::string text;
  // Left empty in the table of rejected texts, where it is not read.
  std::optional<double> value;
};

TEST(NumberTextTest, ParseDecimalReadsTheCulturesNumbers) {
  // Group separators are skipped wherever they stand between the first digit and the decimal
  // separator, without counting three digits: "1,5" is 15 and "1,,2" is 12 in en-US. Digits may be
  // missing on one side of the decimal separator, and white space around the number is ignored.
  const std::vector<ParseCase> cases = {
      {"en-US", "1234.5", 1234.5},  {"en-US", "1,234.5", 1234.5},
      {"en-US", "1,5", 15.0},  // "," groups in en-US
      {"en-US", "1,5,5", 155.0},    {"en-US", "1,,2", 12.0},
      {"en-US", "12,", 12.0},       {"en-US", "-5", -5.0},
      {"en-US", "+5", 5.0},         {"en-US", "0", 0.0},
      {"en-US", "007", 7.0},        {"en-US", ".5", 0.5},
      {"en-US", "5.", 5.0},         {"en-US", "  \t42 \n", 42.0},
      {"en-US", "1e5", 1e5},        {"en-US", "2.5E-3", 0.0025},
      {"en-US", "1E+2", 100.0},     {"en-US", "1e40", 1e40},
      {"en-US", "0.1", 0.1},        {"tr-TR", "1.234,5", 1234.5},
      {"tr-TR", "1.5", 15.0},  // "." groups in tr-TR
      {"tr-TR", "2,5", 2.5},        {"tr-TR", "-0,001", -0.001},
      {"tr-TR", "2,5e3", 2500.0},   {"fr-FR", std::string("1") + kNbsp + "234,5", 1234.5},
      {"fr-FR", "1 234,5", 1234.5},  // a typed space for the no-break space
      {"de-DE", "3,25", 3.25},
  };
  for (const ParseCase& c : cases) {
    std::optional<double> parsed = numtext::ParseDecimal(c.text, *Culture::Find(c.culture));
    ASSERT_TRUE(parsed.has_value()) << c.culture << " '" << c.text << "'";
    EXPECT_EQ(*parsed, *c.value) << c.culture << " '" << c.text << "'";
  }
}

TEST(NumberTextTest, ParseDecimalRejectsWhatIsNoNumber) {
  // A group separator needs a digit before it (",5" fails) and may not follow the decimal
  // separator ("1.5,5" fails). The culture decides: "1,5,5" is 155 in en-US but has two decimal
  // separators in tr-TR. A sign must come first and touch the number, and "NaN" is not read back
  // although General writes it.
  const std::vector<ParseCase> cases = {
      {"en-US", "", {}},        {"en-US", "   ", {}},  {"en-US", "abc", {}},   {"en-US", "12a", {}},
      {"en-US", "1.2.3", {}},   {"en-US", "1e", {}},   {"en-US", "1e+", {}},   {"en-US", "--5", {}},
      {"en-US", "-", {}},       {"en-US", ".", {}},    {"en-US", ",5", {}},    {"en-US", "1.5,5", {}},
      {"en-US", "5-", {}},      {"en-US", "1 2", {}},  {"en-US", "NaN", {}},   {"en-US", "1e5.5", {}},
      {"en-US", "- 5", {}},     {"en-US", "0x10", {}}, {"en-US", "1e5e5", {}}, {"tr-TR", "1,5,5", {}},
      {"tr-TR", "1,234.5", {}}, {"tr-TR", "abc", {}},  {"tr-TR", "", {}},      {"tr-TR", "1,2,", {}},
  };
  for (const ParseCase& c : cases) {
    EXPECT_FALSE(numtext::ParseDecimal(c.text, *Culture::Find(c.culture)).has_value())
        << c.culture << " '" << c.text << "'";
    EXPECT_FALSE(numtext::ParseFloat(c.text, *Culture::Find(c.culture)).has_value())
        << c.culture << " '" << c.text << "'";
  }
}

// 9007199254740993 is 2^53 + 1, which no double can hold. Its neighbours are the numbers ending in
// 992 and 994, and the one ending in 992 has the even last bit.
TEST(NumberTextTest, ParseIsCorrectlyRounded) {
  // Halfway between two doubles: ties go to even, and any digit further on breaks the tie.
  EXPECT_EQ(*numtext::ParseDecimal("9007199254740993", EnUs()), 9007199254740992.0);
  EXPECT_EQ(*numtext::ParseDecimal("9007199254740993.000000001", EnUs()), 9007199254740994.0);
  // The same tie broken by a digit past a thousand zeros, where the reader keeps only the first digits.
  std::string farTie = "9007199254740993." + std::string(1000, '0') + "1";
  // If the digits past the kept ones were dropped without a trace, this would look like an exact
  // tie and give the number ending in 992.
  EXPECT_EQ(*numtext::ParseDecimal(farTie, EnUs()), 9007199254740994.0);
  // The smallest normal double, at the edge where precision begins to shrink.
  EXPECT_EQ(*numtext::ParseDecimal("2.2250738585072014e-308", EnUs()), 2.2250738585072014e-308);
  EXPECT_EQ(*numtext::ParseFloat("0,1", TrTr()), 0.1f);
  EXPECT_EQ(*numtext::ParseFloat("3.4028235e38", EnUs()), std::numeric_limits<float>::max());
  // Too small for a float is still a number: the result is zero, not an empty optional.
  EXPECT_EQ(*numtext::ParseFloat("1e-50", EnUs()), 0.0f);
}

TEST(NumberTextTest, ParseFloatOverflowsToInfinity) {
  // Overflow gives a value with the right sign, not a failure. The limit is that of the type asked
  // for: ParseDecimal reads the same "1e40" as a finite number.
  EXPECT_EQ(*numtext::ParseFloat("1e40", EnUs()), kInf);
  EXPECT_EQ(*numtext::ParseFloat("-1e40", TrTr()), -kInf);
  EXPECT_EQ(*numtext::ParseDecimal("1e400", EnUs()), std::numeric_limits<double>::infinity());
  // This exponent does not fit in 32 bits. If it wrapped around while being read, a huge number
  // could come out small, or the tiny one below could come out large.
  EXPECT_EQ(*numtext::ParseDecimal("1e999999999999999999", EnUs()), std::numeric_limits<double>::infinity());
  EXPECT_EQ(*numtext::ParseDecimal("1e-999999999999999999", EnUs()), 0.0);
}

TEST(NumberTextTest, ParseReadsVeryLongTexts) {
  EXPECT_EQ(*numtext::ParseDecimal(std::string(10000, '7'), EnUs()), std::numeric_limits<double>::infinity());
  // 100,000 digits whose exponent brings them back to one.
  EXPECT_EQ(*numtext::ParseDecimal("1" + std::string(100000, '0') + "e-100000", EnUs()), 1.0);
  // The 1 stands at decimal place 100001, so the exponent brings it back to exactly 1. Zeros
  // before the first significant digit must therefore still count towards the scale.
  EXPECT_EQ(*numtext::ParseDecimal("0," + std::string(100000, '0') + "1e100001", TrTr()), 1.0);
  EXPECT_EQ(*numtext::ParseDecimal("0." + std::string(100000, '3'), EnUs()), 1.0 / 3.0);
  // Leading zeros must not use up the digits the reader keeps, or the 5 would be lost.
  EXPECT_EQ(*numtext::ParseFloat(std::string(100000, '0') + "5", EnUs()), 5.0f);
  // The text has to be checked to its end, even long after further digits have stopped mattering.
  EXPECT_FALSE(numtext::ParseDecimal(std::string(100000, '1') + "x", EnUs()).has_value());
}

// ---- Rounding and integers -----------------------------------------------------------------------

TEST(NumberTextTest, RoundHalfEvenToWholeNumber) {
  struct Case {
    double value;
    double rounded;
  };
  // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4. Adding 0.5 and taking the floor would
  // fail on two other rows: 0.49999999999999994 would become 1, and 4503599627370497 (2^52 + 1),
  // already whole, would move to its even neighbour.
  const std::vector<Case> cases = {
      {1082.5, 1082.0}, {1083.5, 1084.0},
      {2.5, 2.0},       {1.5, 2.0},
      {0.5, 0.0},       {-2.5, -2.0},
      {-3.5, -4.0},     {2.4, 2.0},
      {2.6, 3.0},       {0.49999999999999994, 0.0},
      {-0.7, -1.0},     {4503599627370497.0, 4503599627370497.0},
      {1e300, 1e300},
  };
  for (const Case& c : cases) EXPECT_EQ(numtext::RoundHalfEven(c.value), c.rounded) << c.value;
  EXPECT_TRUE(std::isnan(numtext::RoundHalfEven(std::numeric_limits<double>::quiet_NaN())));
}

TEST(NumberTextTest, RoundHalfEvenToDecimals) {
  struct Case {
    double value;
    int decimals;
    double rounded;
  };
  // The value is scaled, rounded to even and scaled back: 0.125 becomes 12.5, then 12, then 0.12,
  // while 0.375 becomes 37.5, then 38, then 0.38. At 1e17 a double has no fraction left to round,
  // so it must come back unchanged.
  const std::vector<Case> cases = {
      {static_cast<double>(1.7f), 2, 1.7},
      {0.125, 2, 0.12},
      {0.375, 2, 0.38},
      {2.675, 2, 2.68},  // 2.67499999... scales to exactly 267.5 in 64 bits, which goes to even
      {1082.5, 0, 1082.0},
      {-1.005, 2, -1.0},
      {3.14159, 3, 3.142},
      {1e17, 2, 1e17},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numtext::RoundHalfEven(c.value, c.decimals), c.rounded) << c.value << " to " << c.decimals;
  }
  // Negative decimals round to a whole number; more than 15 round as 15.
  EXPECT_EQ(numtext::RoundHalfEven(2.5, -3), 2.0);
  EXPECT_EQ(numtext::RoundHalfEven(3.5, -1), 4.0);
  EXPECT_EQ(numtext::RoundHalfEven(1.0 / 3.0, 20), numtext::RoundHalfEven(1.0 / 3.0, 15));
}

// Every number of decimals keeps that many: a third rounded to d decimals is within half a unit of the
// d-th decimal, and nearer than with one decimal fewer.
TEST(NumberTextTest, RoundHalfEvenKeepsEveryNumberOfDecimals) {
  // A third has no finite decimal form, so every number of decimals leaves an error that can be
  // measured.
  const double third = 1.0 / 3.0;
  for (int d = 0; d <= 15; ++d) {
    SCOPED_TRACE(d);
    const double unit = std::pow(10.0, -d);
    const double rounded = numtext::RoundHalfEven(third, d);
    // A lost decimal shows up here: for d = 2 the result 0.33 is off by 0.0033, within 0.005, but
    // 0.3 would be off by 0.033. The factor just above 1 allows for the error in computing the
    // unit itself.
    EXPECT_LE(std::fabs(rounded - third), unit / 2 * (1 + 1e-9));
    if (d > 0) {
      EXPECT_GT(rounded, 0.3 - unit);
    }
  }
}

TEST(NumberTextTest, IntegerUsesTheMinusSign) {
  EXPECT_EQ(numtext::Integer(0, TrTr()), "0");
  EXPECT_EQ(numtext::Integer(1234567, TrTr()), "1234567");
  EXPECT_EQ(numtext::Integer(-42, EnUs()), "-42");
  // The smallest 64-bit integer has no positive counterpart in its type, so simply negating it to
  // get the digits would overflow.
  EXPECT_EQ(numtext::Integer(std::numeric_limits<std::int64_t>::min(), EnUs()), "-9223372036854775808");
  // A copy, so that changing the sign below leaves the en-US culture used by the other tests as it
  // is.
  Culture unicodeMinus = EnUs();
  unicodeMinus.minusSign = "\xE2\x88\x92";
  // The literal is split because a hex escape takes in every hex digit that follows: written
  // together, the 7 would become part of the last escape.
  EXPECT_EQ(numtext::Integer(-7, unicodeMinus),
            "\xE2\x88\x92"
            "7");
  EXPECT_EQ(numtext::General(-7.5f, unicodeMinus),
            "\xE2\x88\x92"
            "7.5");
  // The reader takes the culture's own minus sign, here three bytes long, so what General writes
  // can be read back.
  EXPECT_EQ(*numtext::ParseDecimal("\xE2\x88\x92"
                                   "7.5",
                                   unicodeMinus),
            -7.5);
}

// ---- Process locale ------------------------------------------------------------------------------

// Every text and reading the game makes, in both cultures, to compare across process locales.
std::vector<std::string> Sample() {
  std::vector<std::string> out;
  const std::vector<float> values = {0.5f, 123.456f, 12345678.0f, 0.00005f, -1234.5f, 999.5f, 1.7777778f};
  for (const Culture* culture : {&EnUs(), &TrTr()}) {
    for (float v : values) {
      out.push_back(numtext::General(v, *culture));
      // The double overload shows up to fifteen digits of the same value, so it gives other texts
      // than the line above, such as for 123.456f.
      out.push_back(numtext::General(static_cast<double>(v), *culture));
      out.push_back(numtext::Grouped(v, *culture));
      out.push_back(numtext::Fixed2(v, *culture));
      out.push_back(numtext::General(numtext::GroupedValue(v), EnUs()));
    }
    // The same text reads differently by culture: "1,5" is 15 in en-US and 1.5 in tr-TR, and
    // "1.234,5" is 1234.5 in tr-TR but no number in en-US.
    for (const char* text : {"1.234,5", "1,234.5", "2,5e3", "0.1", "1,5"}) {
      std::optional<double> d = numtext::ParseDecimal(text, *culture);
      std::optional<float> f = numtext::ParseFloat(text, *culture);
      // Readings are written in en-US whatever culture read them, and a refused text still adds an
      // entry, so two samples stay aligned entry by entry.
      out.push_back(d ? numtext::General(*d, EnUs()) : "none");
      out.push_back(f ? numtext::General(*f, EnUs()) : "none");
    }
  }
  return out;
}

class ProcessLocaleTest : public ::testing::TestWithParam<const char*> {
 protected:
  // The locale belongs to the whole process, so it is put back for the tests that follow. TearDown
  // also runs when the test body fails or skips.
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(ProcessLocaleTest, TextsDoNotFollowTheProcessLocale) {
  std::setlocale(LC_ALL, "C");
  // Taken before the locale changes, since this is what the second sample is measured against.
  const std::vector<std::string> expected = Sample();
  HZ_USE_PROCESS_LOCALE_OR_SKIP(GetParam());
  EXPECT_EQ(Sample(), expected);
}

// Both locales write a decimal comma. Number formatting from the C library would then put "0,5"
// into en-US texts, and its reading would stop at the point in "0.1".
INSTANTIATE_TEST_SUITE_P(Locales, ProcessLocaleTest, ::testing::Values("de_DE.UTF-8", "tr_TR.UTF-8"));

}  // namespace
}  // namespace hz
