// The C library's digits of a number. Seven digits or fewer of a number that a power of ten up to 10^22
// scales into whole digits are worked out in double arithmetic, whose error is far below what could turn
// a rounding, and a number that lies too near a half is left to the library: the standard's to_chars
// where the library has it (it writes exactly printf's digits, correctly rounded, and reads no locale),
// else printf itself.
#include "platform/c_digits.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <version>

namespace hz::numtext {
namespace {

constexpr int kFastDigits = 7;  // a float's general text and the seven digits of the custom formats
constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestPower = 22;  // every power of ten up to here is exact in a double

// `digits` significant digits of |value| rounded to nearest, as a whole number n with
// 10^(digits-1) <= n < 10^digits, and the exponent of its first digit; nothing when the rounding could
// go either way (the scaled number lies within a millionth of a half: a tie, or too near one for the
// double arithmetic, whose error here is below 10^-8) or no exact power of ten scales it.
struct Rounded {
  std::int64_t digits;
  int exponent;
};
std::optional<Rounded> RoundToDigits(double magnitude, int digits) {
  const std::int64_t low = static_cast<std::int64_t>(kPowers[digits - 1]);
  const std::int64_t high = low * 10;
  int binaryExponent = 0;
  std::frexp(magnitude, &binaryExponent);
  // 2^(binaryExponent-1) <= magnitude, so its decimal exponent is this estimate or one more.
  int exponent = static_cast<int>(std::floor((binaryExponent - 1) * 0.30102999566398120));
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int scale = digits - 1 - exponent;
    if (scale > kLargestPower || -scale > kLargestPower) return std::nullopt;
    const double scaled = scale >= 0 ? magnitude * kPowers[scale] : magnitude / kPowers[-scale];
    if (scaled >= static_cast<double>(high)) {
      ++exponent;  // the first digit stands one place higher
      continue;
    }
    if (scaled < static_cast<double>(low)) {
      --exponent;
      continue;
    }
    const double whole = std::floor(scaled);
    if (std::fabs(scaled - whole - 0.5) < 1e-6) return std::nullopt;
    const std::int64_t n = static_cast<std::int64_t>(whole) + (scaled - whole > 0.5 ? 1 : 0);
    if (n == high) return Rounded{low, exponent + 1};  // 9.9999996 rounds to 10.00000
    return Rounded{n, exponent};
  }
  return std::nullopt;
}

// printf's text of a rounded number: "%.{digits-1}e", or "%.{digits}G" with its trailing zeros dropped.
// Written into a buffer first, so the text fits in the string's own room where it is short.
std::string Written(bool negative, Rounded r, int digits, CForm form) {
  char d[kFastDigits];
  for (int i = digits - 1; i >= 0; --i, r.digits /= 10) d[i] = static_cast<char>('0' + r.digits % 10);
  char out[32];
  int at = 0;
  auto put = [&](char c) { out[at++] = c; };
  auto putDigits = [&](int from, int to) {
    for (int i = from; i < to; ++i) put(d[i]);
  };
  if (negative) put('-');
  const bool general = form == CForm::General;
  int kept = digits;  // the digits written: the general form drops the zeros at the end
  if (general)
    while (kept > 1 && d[kept - 1] == '0') --kept;
  if (!general || r.exponent < -4 || r.exponent >= digits) {
    put(d[0]);
    if (kept > 1) {
      put('.');
      putDigits(1, kept);
    }
    put(general ? 'E' : 'e');
    put(r.exponent < 0 ? '-' : '+');
    const int e = r.exponent < 0 ? -r.exponent : r.exponent;
    if (e >= 100) put(static_cast<char>('0' + e / 100));
    put(static_cast<char>('0' + e / 10 % 10));
    put(static_cast<char>('0' + e % 10));
  } else if (r.exponent < 0) {
    put('0');
    put('.');
    for (int i = r.exponent + 1; i < 0; ++i) put('0');
    putDigits(0, kept);
  } else {
    const int whole = r.exponent + 1;
    putDigits(0, whole);
    if (kept > whole) {
      put('.');
      putDigits(whole, kept);
    }
  }
  return std::string(out, static_cast<size_t>(at));
}

}  // namespace

std::string CDigits(CForm form, int precision, double value) {
  const int digits = form == CForm::General ? (precision == 0 ? 1 : precision) : precision + 1;
  if (digits >= 1 && digits <= kFastDigits && std::isfinite(value) && value != 0) {
    if (auto rounded = RoundToDigits(std::fabs(value), digits))
      return Written(std::signbit(value), *rounded, digits, form);
  }
  std::array<char, 64> buffer{};
#if defined(__cpp_lib_to_chars)
  const auto format = form == CForm::General ? std::chars_format::general : std::chars_format::scientific;
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
  if (error != std::errc{}) return {};
  std::string out(buffer.data(), end);
  // to_chars writes %g; the general form is printf's %G, whose letters are capitals.
  if (form == CForm::General)
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
#else
  int length =
      std::snprintf(buffer.data(), buffer.size(), form == CForm::General ? "%.*G" : "%.*e", precision, value);
  if (length < 0 || static_cast<size_t>(length) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<size_t>(length));
#endif
}

}  // namespace hz::numtext
