// Save codes as a player could paste them: any text, and any bytes wrapped as a code with a right
// checksum (so the fuzzer gets past it to the layout and the values). A code that reads must hold only
// keys of the game with values the game can write, and its entries must make a code that reads back to
// the same entries.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "treasury/prefs_keys.hpp"
#include "treasury/save_code.hpp"

namespace {

bool Same(const hz::savecode::Entries& a, const hz::savecode::Entries& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const hz::PrefValue& x = a[i].second;
    const hz::PrefValue& y = b[i].second;
    if (a[i].first != b[i].first || x.type != y.type || x.i != y.i || x.s != y.s ||
        std::memcmp(&x.f, &y.f, sizeof x.f) != 0)
      return false;
  }
  return true;
}

void Check(const std::string& code) {
  const hz::savecode::Reading reading = hz::savecode::Read(code);
  if (!reading.ok()) {
    if (!reading.entries.empty()) __builtin_trap();
    return;
  }
  for (const auto& [key, value] : reading.entries) {
    const int index = hz::keys::KnownKeyIndex(key);
    if (index < 0 || !hz::keys::KnownKeys()[static_cast<size_t>(index)].Holds(value)) __builtin_trap();
  }
  const hz::savecode::Reading again = hz::savecode::Read(hz::savecode::Make(reading.entries));
  if (!again.ok() || !Same(again.entries, reading.entries)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    Check(rest);
    return 0;
  }
  std::string body = rest;
  const std::uint32_t crc = hz::savecode::Crc32(std::string(hz::savecode::kPrefix) + body);
  for (int shift = 24; shift >= 0; shift -= 8) body += static_cast<char>((crc >> shift) & 0xFF);
  Check(std::string(hz::savecode::kPrefix) + hz::savecode::Base64Url(body));
  return 0;
}
