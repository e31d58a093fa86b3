// Colour names and hexadecimal colour texts.
#include "platform/vec.hpp"

#include <cstdint>

namespace hz {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedColor {
  const char* name;
  Color color;
};

// The names that rich text may use. Red and green are the game's alert red and gain green, which read
// on both the light office panels and the dark tablet.
const NamedColor kNames[] = {
    {"red", {0xD6 / 255.f, 0x3A / 255.f, 0x3A / 255.f, 1}},
    {"green", {0x27 / 255.f, 0xAE / 255.f, 0x60 / 255.f, 1}},
    {"blue", {0.2f, 0.4f, 0.9f, 1}},
    {"yellow", {0.95f, 0.8f, 0.2f, 1}},
    {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"orange", {1, 0.6f, 0.1f, 1}},
    {"brass", {0xC9 / 255.f, 0xA2 / 255.f, 0x27 / 255.f, 1}},
};

}  // namespace

bool Color::Parse(std::string_view text, Color& out) {
  if (!text.empty() && text[0] == '#') {
    if (text.size() != 7 && text.size() != 9) return false;
    std::uint8_t parts[4] = {0, 0, 0, 255};
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
      int hi = HexDigit(text[i + 1]), lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
      if (hi < 0 || lo < 0) return false;
      parts[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    out = {parts[0] / 255.f, parts[1] / 255.f, parts[2] / 255.f, parts[3] / 255.f};
    return true;
  }
  for (const auto& named : kNames) {
    if (text == named.name) {
      out = named.color;
      return true;
    }
  }
  return false;
}

}  // namespace hz
