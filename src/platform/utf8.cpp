// UTF-8 validation and trimming.
#include "platform/utf8.hpp"

namespace hz::utf8 {
namespace {

// Length of the valid sequence at text[i] and its code point, or 0 when the bytes there are invalid.
size_t Decode(std::string_view text, size_t i, char32_t& cp) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = byte(i);
  // A stray continuation byte (0x80 to 0xBF) or a lead byte from 0xF8 up gets length 0, so it
  // can't start a sequence.
  size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  // Must come before the loop below, which reads up to text[i + n - 1].
  if (n == 0 || i + n > text.size()) return 0;
  cp = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Smallest code point for each length, indexed by n: C0 AF decodes to 0x2F, below 0x80, so that
  // overlong form is refused.
  static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Characters that show nothing: spaces of every width, the zero-width space and the byte order mark.
bool IsSpace(char32_t cp) {
  return cp == ' ' || cp == '\t' || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200B) ||
         cp == 0x202F || cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
}

// Tab and line feed count too, so Sanitize drops them.
bool IsControl(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
}

}  // namespace

std::string Sanitize(std::string_view text, size_t limit) {
  std::string out;
  out.reserve(text.size() < 256 ? text.size() : 256);
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    size_t n = Decode(text, i, cp);
    if (n == 0) {
      // Moves one byte only, so a valid character right after a broken lead byte is kept.
      ++i;
      continue;
    }
    if (!IsControl(cp)) {
      // Dropped characters don't use up the limit.
      if (limit && count == limit) break;
      out.append(text.substr(i, n));
      ++count;
    }
    i += n;
  }
  return out;
}

size_t CodePoints(std::string_view text) {
  size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

bool IsBlank(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    size_t n = Decode(text, i, cp);
    // Invalid bytes and line feeds make a text not blank.
    if (n == 0 || !IsSpace(cp)) return false;
    i += n;
  }
  return true;
}

size_t ByteOffset(std::string_view text, size_t index) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // In "éa", index 1 gives byte 2, since the second byte of "é" is skipped.
    if (seen++ == index) return i;
  }
  return text.size();
}

void PopBack(std::string& text) {
  while (!text.empty()) {
    unsigned char c = static_cast<unsigned char>(text.back());
    text.pop_back();
    // Continuation bytes go first; removing the lead or ASCII byte ends the character.
    if ((c & 0xC0) != 0x80) break;
  }
}

}  // namespace hz::utf8
