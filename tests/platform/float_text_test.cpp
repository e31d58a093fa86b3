// The fallback for standard libraries without a float std::to_chars gives the same text as to_chars.
#include "platform/float_text.hpp"

#include <gtest/gtest.h>

#include "platform/process_locale.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace hz {
namespace {

std::string ToChars(float value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

float FromBits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

TEST(FloatText, NamedValuesAsToCharsWritesThem) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {0.1f, "0.1"},
      {12.01f, "12.01"},
      {1e10f, "1e+10"},
      {123456792.0f, "123456792"},
      {1e-5f, "1e-05"},
      {0.0001f, "1e-04"},
      {0.001f, "0.001"},
      {3.4028235e38f, "3.4028235e+38"},
      {1.4e-45f, "1e-45"},
      {-56.25f, "-56.25"},
      {std::numeric_limits<float>::infinity(), "inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShortestFloatTextFallback(c.value), c.text) << c.text;
    EXPECT_EQ(ToChars(c.value), c.text) << c.text;
  }
  EXPECT_EQ(ShortestFloatTextFallback(std::nanf("")), ToChars(std::nanf("")));
}

// Every power of two and its neighbours (where the gap below a float is half the gap above), then
// evenly spread bit patterns and random ones: several million floats in all. The emulated and sanitized
// CI runs (HAZINE_QUICK_SWEEPS) take every sixteenth of the spread, random and game-sized ones, since the
// native run already sweeps them all and the page uses the fallback only on its own machine.
TEST(FloatText, FallbackMatchesToCharsOverMillionsOfFloats) {
  const std::uint32_t thin = std::getenv("HAZINE_QUICK_SWEEPS") ? 16 : 1;
  long checked = 0, differing = 0;
  auto check = [&](std::uint32_t bits) {
    float f = FromBits(bits);
    ++checked;
    std::string want = ToChars(f), got = ShortestFloatTextFallback(f);
    if (want != got && ++differing <= 10) ADD_FAILURE() << "bits " << bits << ": " << got << " for " << want;
  };
  for (std::uint32_t exponent = 0; exponent < 256; ++exponent)
    for (std::uint32_t mantissa : {0u, 1u, 2u, 0x7FFFFEu, 0x7FFFFFu})
      for (std::uint32_t sign : {0u, 0x80000000u}) check(sign | exponent << 23 | mantissa);
  for (std::uint64_t bits = 0; bits < 0x100000000ull; bits += 1031 * thin)
    check(static_cast<std::uint32_t>(bits));
  std::mt19937 random(20261224);
  for (std::uint32_t i = 0; i < 1000000 / thin; ++i) check(static_cast<std::uint32_t>(random()));
  // Game-sized amounts: every float from 0.001 to 100000 in a fine step.
  const float step = 1 + 0.00003f * static_cast<float>(thin);
  for (float f = 0.001f; f < 100000; f = std::nextafter(f, 1e9f) * step) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    check(bits);
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(checked, 4000000 / static_cast<long>(thin));
}

// Under a process locale that reads and writes a decimal comma the fallback still gives to_chars' text:
// named values and a spread of every kind of float.
class FloatTextLocaleTest : public ::testing::TestWithParam<const char*> {
 protected:
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(FloatTextLocaleTest, FallbackDoesNotFollowTheProcessLocale) {
  HZ_USE_PROCESS_LOCALE_OR_SKIP(GetParam());
  for (float f : {0.1f, 1.5f, -1234.5f, 12.01f, 3.4028235e38f, 1.4e-45f, 1e10f, 0.001f, 123456792.0f})
    EXPECT_EQ(ShortestFloatTextFallback(f), ToChars(f));
  long differing = 0;
  for (std::uint64_t bits = 0; bits < 0x100000000ull; bits += 104729) {
    float f = FromBits(static_cast<std::uint32_t>(bits));
    std::string want = ToChars(f), got = ShortestFloatTextFallback(f);
    if (want != got && ++differing <= 10) ADD_FAILURE() << "bits " << bits << ": " << got << " for " << want;
  }
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Locales, FloatTextLocaleTest, ::testing::Values("de_DE.UTF-8", "tr_TR.UTF-8"));

}  // namespace
}  // namespace hz
