// Shortest round-trip float texts.
#include "platform/float_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace hz {
namespace {

// The decimal digits of `value` (positive, finite) rounded to `digits` significant digits, and the
// decimal exponent of the first one.
void Digits(float value, int digits, std::string& out, int& exponent) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
  out.clear();
  const char* p = buffer;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') out += *p;
  exponent = *p == 'e' ? std::atoi(p + 1) : 0;
}

// The digits as a whole number and a power of ten ("12345e-4" for 1.2345): a text without a decimal
// point reads the same under every process locale, whose point may be a comma.
std::string PointlessText(const std::string& digits, int exponent) {
  return digits + "e" + std::to_string(exponent - static_cast<int>(digits.size()) + 1);
}

bool ReadsBackAs(const std::string& digits, int exponent, float value) {
  return std::strtof(PointlessText(digits, exponent).c_str(), nullptr) == value;
}

// digits + 1 in the last place (a carry may add a digit in front: 99 -> 100, exponent one higher).
void NextUp(std::string& digits, int& exponent) {
  size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0) {
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    ++exponent;
  } else {
    ++digits[i - 1];
  }
}

std::string Scientific(const std::string& d, int exponent) {
  std::string text = d.substr(0, 1);
  if (d.size() > 1) text += "." + d.substr(1);
  text += exponent < 0 ? "e-" : "e+";
  int e = std::abs(exponent);
  if (e < 10) text += '0';
  return text + std::to_string(e);
}

std::string Fixed(float value, const std::string& d, int exponent) {
  int n = static_cast<int>(d.size());
  if (exponent < 0) return "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + d;
  // Places before the point that the shortest digits leave empty are filled with the value's own
  // digits rather than zeros (same length, nearer the value): such a float is a whole number.
  if (n <= exponent + 1) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(value));
    return buffer;
  }
  return d.substr(0, static_cast<size_t>(exponent + 1)) + "." + d.substr(static_cast<size_t>(exponent + 1));
}

// The nearest text of `count` significant digits that reads back as value, if there is one.
bool Shortest(float value, int count, std::string& digits, int& exponent) {
  Digits(value, count, digits, exponent);
  if (ReadsBackAs(digits, exponent, value)) return true;
  // Just above a power of two the gap to the next float is twice the gap below, so a text one step
  // above the nearest one can read back when the nearest (below the value) does not.
  if (std::strtod(PointlessText(digits, exponent).c_str(), nullptr) >= static_cast<double>(value))
    return false;
  std::string up = digits;
  int upExponent = exponent;
  NextUp(up, upExponent);
  if (!ReadsBackAs(up, upExponent, value)) return false;
  digits = up;
  exponent = upExponent;
  return true;
}

}  // namespace

std::string ShortestFloatTextFallback(float value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  std::string sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0) return sign + "0";
  float magnitude = std::fabs(value);
  // More digits never stop a text from reading back, so the fewest are found by halving the range.
  std::string digits;
  int exponent = 0;
  int low = 1, high = 9;  // nine significant digits always read back as the same float
  while (low < high) {
    int middle = (low + high) / 2;
    if (Shortest(magnitude, middle, digits, exponent))
      high = middle;
    else
      low = middle + 1;
  }
  Shortest(magnitude, low, digits, exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string fixed = Fixed(magnitude, digits, exponent), scientific = Scientific(digits, exponent);
  return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

std::string ShortestFloatText(float value) {
#if defined(__cpp_lib_to_chars)
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
#else
  return ShortestFloatTextFallback(value);
#endif
}

}  // namespace hz
