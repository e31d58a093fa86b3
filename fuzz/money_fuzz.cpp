// Every money text of the game, for any float (NaN, infinities, subnormals, -1e38 and the like) in
// every culture: the first byte picks the culture, each following four bytes are one amount.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_cultures.hpp"
#include "platform/number_text.hpp"
#include "treasury/money_text.hpp"

namespace {

void AllTexts(float amount, const hz::Culture& culture) {
  namespace nt = hz::numtext;
  namespace money = hz::money;
  const std::string general = nt::General(amount, culture);
  nt::General(static_cast<double>(amount) * 1e9, culture);
  const std::string grouped = nt::Grouped(amount, culture);
  nt::GroupedValue(amount);
  const std::string fixed = nt::Fixed2(amount, culture);
  if (std::isfinite(amount)) nt::Integer(static_cast<std::int64_t>(std::fmod(amount, 9e18f)), culture);
  money::Suffix(amount, culture);
  money::ShortText(amount, culture);
  money::ShopShortText(amount, true, culture);
  money::ShopShortText(amount, false, culture);
  money::RateCut(general);
  money::TwoPlaceCut(grouped, culture.groupSeparator + culture.decimalSeparator);
  money::Balance(amount, grouped, culture);
  // What the game writes of a finite amount, it can read back as a number.
  if (std::isfinite(amount)) {
    if (!nt::ParseDecimal(general, culture)) __builtin_trap();
    if (!nt::ParseDecimal(fixed, culture)) __builtin_trap();
    if (!grouped.empty() && !nt::ParseDecimal(grouped, culture)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const hz::Culture& culture = hz::fuzz::PickCulture(data[0]);
  for (std::size_t at = 1; at + 4 <= size; at += 4) {
    float amount;
    std::memcpy(&amount, data + at, 4);
    AllTexts(amount, culture);
  }
  return 0;
}
