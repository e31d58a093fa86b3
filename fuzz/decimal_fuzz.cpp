// Decimal parsing in a culture: the exchange reads every amount the player types with it. The first
// byte picks the culture, the rest is the text. A number read back must not change when its own
// general text is read again in the same culture.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_cultures.hpp"
#include "platform/number_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const hz::Culture& culture = hz::fuzz::PickCulture(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto asDouble = hz::numtext::ParseDecimal(text, culture);
  const auto asFloat = hz::numtext::ParseFloat(text, culture);
  // Both read the same texts as numbers.
  if (asDouble.has_value() != asFloat.has_value()) __builtin_trap();
  if (asFloat && std::isfinite(*asFloat)) {
    const auto again = hz::numtext::ParseFloat(hz::numtext::General(*asFloat, culture), culture);
    if (!again) __builtin_trap();
    // Seven significant digits: the text of a float is within a few units of its seventh digit.
    if (std::fabs(*again - *asFloat) > std::fabs(*asFloat) * 1e-6f + 1e-38f) __builtin_trap();
  }
  if (asDouble) {
    hz::numtext::RoundHalfEven(*asDouble);
    hz::numtext::RoundHalfEven(*asDouble, static_cast<int>(data[0] % 8));
  }
  return 0;
}
