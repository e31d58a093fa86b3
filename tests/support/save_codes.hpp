// Save codes made by hand, as someone could make them on purpose: any bytes after the head, wrapped
// with a right checksum, so a test reaches the reader's checks of the layout and of the values.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "treasury/prefs_keys.hpp"
#include "treasury/save_code.hpp"

namespace hz::testing {

// A code of the bytes given, with a right checksum.
inline std::string CodeOf(std::string body, std::string_view prefix = savecode::kPrefix) {
  const std::uint32_t crc = savecode::Crc32(std::string(prefix) + body);
  for (int shift = 24; shift >= 0; shift -= 8) body += static_cast<char>((crc >> shift) & 0xFF);
  return std::string(prefix) + savecode::Base64Url(body);
}

inline size_t HeadBytes() {
  return (keys::KnownKeys().size() + 3) / 4;
}

// The head with one key marked as written in the given kind (1 number, 2 float bytes, 3 text).
inline std::string HeadWith(std::string_view key, int kind) {
  std::string head(HeadBytes(), '\0');
  const int index = keys::KnownKeyIndex(key);
  head[static_cast<size_t>(index) / 4] = static_cast<char>(kind << (2 * (index % 4)));
  return head;
}

// A float's four bytes as a code holds them (little-endian).
inline std::string FloatBytes(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((bits >> shift) & 0xFF);
  return bytes;
}

// An int as a code holds it: zigzagged, then base-128 from the lowest bits.
inline std::string VarintBytes(std::int32_t value) {
  std::uint32_t zig = (static_cast<std::uint32_t>(value) << 1) ^ static_cast<std::uint32_t>(value >> 31);
  std::string bytes;
  do {
    const std::uint8_t low = zig & 0x7F;
    zig >>= 7;
    bytes += static_cast<char>(low | (zig ? 0x80 : 0));
  } while (zig);
  return bytes;
}

}  // namespace hz::testing
