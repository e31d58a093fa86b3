// Tests of the C library's digits written without printf: every form the number texts use gives what
// snprintf gives in the C locale, for the edges of floats and doubles and for many numbers drawn at random.
#include "platform/c_digits.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace hz::numtext {
namespace {

struct Form {
  CForm form;
  int precision;
  const char* printf;
};
// The forms the number texts ask for: a float's and a double's general text, a float's seven digits.
constexpr Form kForms[] = {
    {CForm::General, 7, "%.7G"}, {CForm::General, 15, "%.15G"}, {CForm::Scientific, 6, "%.6e"}};

std::string Printf(const char* format, double value) {
  char buffer[128];
  int length = std::snprintf(buffer, sizeof buffer, format, value);
  return std::string(buffer, static_cast<size_t>(length));
}

class CDigitsTest : public ::testing::Test {
 protected:
  // The reference is printf in the C locale, whatever another test left the process in.
  void SetUp() override { std::setlocale(LC_ALL, "C"); }

  static void ExpectAsPrintf(double value) {
    for (const Form& f : kForms)
      ASSERT_EQ(CDigits(f.form, f.precision, value), Printf(f.printf, value))
          << f.printf << " of " << Printf("%.17g", value);
  }
};

TEST_F(CDigitsTest, EdgesAsPrintfWritesThem) {
  const float fmax = std::numeric_limits<float>::max();
  const std::vector<double> values = {
      0.0, -0.0, 1, -1, 0.5, 1e30, 1e30f, 12.01f, 1.201f * 10, 999999.0f, 9999999.0f, 99999995.0f, 1e7, 1e-4,
      9.9999995e-5, 0.0001f, 123456.75f, 1234567.5f, 5e-5, fmax, -fmax, std::numeric_limits<float>::min(),
      std::numeric_limits<float>::denorm_min(), std::numeric_limits<double>::max(),
      std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), 0.0007f, 3.4028235e38,
      2.5, 0.125, 1.0 / 3, 9.5, 99.5,
      // halfway cases of the last digit kept, where the rounding rule shows
      1.0000005, 1.00000050000001, 2.0000005, 1234567.5, 0.30000000000000004,
      // exact halves at the seventh digit, which printf rounds to even, and one that carries
      1000000.5, 1000001.5, 9999999.5, 12345665.0, 12345675.0, 0.0625, 1.5e-5, 999999.95, 99999.995};
  for (double v : values) {
    ExpectAsPrintf(v);
    ExpectAsPrintf(-v);
  }
}

TEST_F(CDigitsTest, EveryKindOfFloatAsPrintfWritesIt) {
  std::mt19937 random(20261231);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 200000; ++i) {
    float f = std::bit_cast<float>(bits(random));
    if (!std::isfinite(f)) continue;
    ExpectAsPrintf(static_cast<double>(f));
  }
}

TEST_F(CDigitsTest, EveryKindOfDoubleAsPrintfWritesIt) {
  std::mt19937_64 random(31122026);
  for (int i = 0; i < 200000; ++i) {
    double d = std::bit_cast<double>(random());
    if (!std::isfinite(d)) continue;
    ExpectAsPrintf(d);
  }
}

TEST_F(CDigitsTest, DoublesOfEverySizeAMoneyTextMeetsAsPrintfWritesThem) {
  // From 10^-20 to 10^30, spread evenly over the exponents, and each just beside a seventh-digit half.
  std::mt19937_64 random(1231);
  std::uniform_real_distribution<double> exponent(-20, 30);
  for (int i = 0; i < 200000; ++i) {
    const double d = std::pow(10.0, exponent(random));
    ExpectAsPrintf(d);
    const double e = std::floor(std::log10(d));
    const double half = (std::floor(d / std::pow(10.0, e - 6)) + 0.5) * std::pow(10.0, e - 6);
    ExpectAsPrintf(std::nextafter(half, 0.0));
    ExpectAsPrintf(std::nextafter(half, 1e300));
  }
}

TEST_F(CDigitsTest, MoneyOfEveryDayAsPrintfWritesIt) {
  // Balances, credits and rates as a game meets them: a few digits before and after the point.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> amount(0, 1e7f);
  std::uniform_int_distribution<int> scale(-6, 12);
  for (int i = 0; i < 100000; ++i) {
    float f = amount(random) * std::pow(10.0f, static_cast<float>(scale(random) - 6));
    ExpectAsPrintf(static_cast<double>(f));
  }
}

}  // namespace
}  // namespace hz::numtext
