// Number texts of a culture, written and read without the process locale: the C library only produces
// digits, and every separator in a text the player sees comes from the game's own Culture.
#include "platform/number_text.hpp"

#include <array>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "platform/c_digits.hpp"

#if defined(__APPLE__)
#include <xlocale.h>
#endif
#if defined(__GLIBC__) || defined(__APPLE__)
#include <locale.h>
#define HZ_HAVE_STRTOD_L 1
#endif

namespace hz::numtext {
namespace {

// ---- Writing -------------------------------------------------------------------------------------

// The C library's point may be the bytes of LC_NUMERIC where printf writes the digits; digits, signs and
// the exponent letter are always ASCII, so whatever else stands in the text is that point.
std::string ToCulture(std::string_view cText, const Culture& culture) {
  std::string out;
  bool inPoint = false;
  for (char c : cText) {
    bool plain = (c >= '0' && c <= '9') || c == '+' || c == 'E';
    if (plain || c == '-') {
      if (c == '-') {
        out += culture.minusSign;
      } else {
        out += c;
      }
      inPoint = false;
    } else if (!inPoint) {
      out += culture.decimalSeparator;
      inPoint = true;
    }
  }
  return out;
}

const std::string* SymbolOf(double value, const Culture& culture) {
  if (std::isnan(value)) return &culture.nanSymbol;
  if (std::isinf(value)) return value > 0 ? &culture.positiveInfinity : &culture.negativeInfinity;
  return nullptr;
}

std::string GeneralText(double value, int precision, const Culture& culture) {
  if (const std::string* symbol = SymbolOf(value, culture)) return *symbol;
  if (value == 0) return "0";  // negative zero too
  return ToCulture(CDigits(CForm::General, precision, value), culture);
}

// A float as the custom formats see it: seven significant digits d1..d7 and the exponent of d1, so the
// value is d1.d2...d7 x 10^exponent.
struct SevenDigits {
  bool negative = false;
  std::array<char, 7> digits{};
  int exponent = 0;
};

SevenDigits ToSevenDigits(float value) {
  SevenDigits seven;
  // "-d.dddddde+XX", any decimal point
  std::string text = CDigits(CForm::Scientific, 6, static_cast<double>(value));
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    seven.negative = true;
    ++i;
  }
  std::size_t count = 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] >= '0' && text[i] <= '9' && count < seven.digits.size()) seven.digits[count++] = text[i];
  }
  while (count < seven.digits.size()) seven.digits[count++] = '0';
  if (i < text.size()) seven.exponent = std::atoi(text.c_str() + i + 1);
  return seven;
}

// The digits of |value| x 10^decimals rounded to a whole number with halves away from zero, after the
// value was taken with seven significant digits; empty when that whole number is zero. Written in place
// in one text: a grouped balance of 10^30 has 31 digits, and a tap writes one.
std::string RoundedDigits(const SevenDigits& seven, int decimals) {
  int whole = seven.exponent + 1 + decimals;  // digits before the rounding position
  if (whole < 0) return {};
  const int kept = static_cast<int>(seven.digits.size());
  // A zero in front takes the carry of a rounding that runs through every digit (9.5 -> 10).
  std::string out(static_cast<std::size_t>(whole) + 1, '0');
  for (int i = 0; i < whole && i < kept; ++i) out[static_cast<std::size_t>(i) + 1] = seven.digits[i];
  if (whole < kept && seven.digits[whole] >= '5') {
    std::size_t i = static_cast<std::size_t>(whole);
    for (; out[i] == '9'; --i) out[i] = '0';  // stops at the zero in front at the latest
    ++out[i];
  }
  std::size_t first = out.find_first_not_of('0');
  if (first == std::string::npos) return {};
  out.erase(0, first);
  return out;
}

// The sign, then the digits in groups of three.
std::string WithGroups(std::string_view sign, std::string_view digits, const std::string& separator) {
  std::string out;
  out.reserve(sign.size() + digits.size() +
              (digits.empty() ? 0 : (digits.size() - 1) / 3 * separator.size()));
  out += sign;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

// ---- Reading -------------------------------------------------------------------------------------

// The C library's reading of an ASCII number with ".", whatever the process locale is.
template <typename T>
T ReadC(const std::string& text) {
#if HZ_HAVE_STRTOD_L
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (cLocale != static_cast<locale_t>(nullptr)) {
    if constexpr (std::is_same_v<T, float>) {
      return strtof_l(text.c_str(), nullptr, cLocale);
    } else {
      return strtod_l(text.c_str(), nullptr, cLocale);
    }
  }
#endif
  std::string local = text;
  const char* point = std::localeconv()->decimal_point;
  if (std::size_t at = local.find('.'); at != std::string::npos && point != nullptr && *point != '\0') {
    local.replace(at, 1, point);
  }
  if constexpr (std::is_same_v<T, float>) {
    return std::strtof(local.c_str(), nullptr);
  } else {
    return std::strtod(local.c_str(), nullptr);
  }
}

// Enough significant digits to decide the rounding of any double exactly; the digits past them only
// matter as "something nonzero follows", which one extra digit 1 keeps.
constexpr std::size_t kMaxSignificant = 800;
// Beyond this decimal exponent every double and float is zero or infinity.
constexpr long long kExponentLimit = 400;

bool IsWhite(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool Matches(std::string_view text, std::size_t at, std::string_view what) {
  return !what.empty() && text.substr(at, what.size()) == what;
}

// Phones type a plain space where the culture groups with a no-break space, and it means the same.
std::size_t GroupLength(std::string_view text, std::size_t at, const Culture& culture) {
  if (Matches(text, at, culture.groupSeparator)) return culture.groupSeparator.size();
  bool spaceLike = culture.groupSeparator == "\xC2\xA0" || culture.groupSeparator == "\xE2\x80\xAF";
  if (spaceLike && at < text.size() && text[at] == ' ') return 1;
  return 0;
}

// A decimal text brought to the plain form "[-]0.DDDDe+N" that the C library reads, or nullopt when it
// is no number.
std::optional<std::string> Normalize(std::string_view text, const Culture& culture) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && IsWhite(text[i])) ++i;

  bool negative = false;
  if (Matches(text, i, culture.minusSign)) {
    negative = true;
    i += culture.minusSign.size();
  } else if (Matches(text, i, "+")) {
    ++i;
  }

  std::string significant;
  bool sticky = false;     // a nonzero digit past kMaxSignificant
  long long exponent = 0;  // the value is 0.significant x 10^exponent
  bool sawDigit = false;
  bool inFraction = false;
  while (i < n) {
    char c = text[i];
    if (IsDigit(c)) {
      sawDigit = true;
      if (significant.empty() && c == '0') {
        if (inFraction) --exponent;
      } else {
        if (!inFraction) ++exponent;
        if (significant.size() < kMaxSignificant) {
          significant += c;
        } else if (c != '0') {
          sticky = true;
        }
      }
      ++i;
    } else if (!inFraction && Matches(text, i, culture.decimalSeparator)) {
      inFraction = true;
      i += culture.decimalSeparator.size();
    } else if (std::size_t group = GroupLength(text, i, culture); !inFraction && sawDigit && group > 0) {
      i += group;  // group separators may stand anywhere among the integer digits
    } else {
      break;
    }
  }
  if (!sawDigit) return std::nullopt;

  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (Matches(text, j, culture.minusSign)) {
      expNegative = true;
      j += culture.minusSign.size();
    } else if (Matches(text, j, "+")) {
      ++j;
    }
    if (j < n && IsDigit(text[j])) {  // an "e" without digits is not an exponent
      long long value = 0;
      for (; j < n && IsDigit(text[j]); ++j) {
        if (value < 1'000'000'000) value = value * 10 + (text[j] - '0');
      }
      exponent += expNegative ? -value : value;
      i = j;
    }
  }

  while (i < n && IsWhite(text[i])) ++i;
  if (i != n) return std::nullopt;

  std::string plain = negative ? "-" : "";
  if (significant.empty()) return plain + "0";
  if (exponent > kExponentLimit) return plain + "1e999";
  if (exponent < -kExponentLimit) return plain + "0";
  plain += "0.";
  plain += significant;
  if (sticky) plain += '1';
  plain += 'e';
  plain += std::to_string(exponent);
  return plain;
}

}  // namespace

std::string General(float value, const Culture& culture) {
  return GeneralText(static_cast<double>(value), 7, culture);
}

std::string General(double value, const Culture& culture) {
  return GeneralText(value, 15, culture);
}

std::string Grouped(float value, const Culture& culture) {
  if (const std::string* symbol = SymbolOf(value, culture)) return *symbol;
  SevenDigits seven = ToSevenDigits(value);
  std::string digits = RoundedDigits(seven, 0);
  if (digits.empty()) return {};
  return WithGroups(seven.negative ? std::string_view(culture.minusSign) : std::string_view(), digits,
                    culture.groupSeparator);
}

double GroupedValue(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  SevenDigits seven = ToSevenDigits(value);
  std::string digits = RoundedDigits(seven, 0);
  if (digits.empty()) return 0.0;
  double whole = ReadC<double>(digits);
  return seven.negative ? -whole : whole;
}

std::string Fixed2(float value, const Culture& culture) {
  if (const std::string* symbol = SymbolOf(value, culture)) return *symbol;
  SevenDigits seven = ToSevenDigits(value);
  std::string digits = RoundedDigits(seven, 2);
  bool negative = seven.negative && !digits.empty();
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  std::string out = negative ? culture.minusSign : std::string();
  out.append(digits, 0, digits.size() - 2);
  out += culture.decimalSeparator;
  out.append(digits, digits.size() - 2, 2);
  return out;
}

std::optional<double> ParseDecimal(std::string_view text, const Culture& culture) {
  std::optional<std::string> plain = Normalize(text, culture);
  if (!plain) return std::nullopt;
  return ReadC<double>(*plain);
}

std::optional<float> ParseFloat(std::string_view text, const Culture& culture) {
  // Read straight to 32 bits, so the text is rounded once, not first to a double and then again.
  std::optional<std::string> plain = Normalize(text, culture);
  if (!plain) return std::nullopt;
  return ReadC<float>(*plain);
}

double RoundHalfEven(double value) {
  // From 2^52 on every double is a whole number already.
  if (!std::isfinite(value) || std::fabs(value) >= 4503599627370496.0) return value;
  double below = std::floor(value);
  double rest = value - below;  // exact in this range
  double result = below;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0)) result = below + 1.0;
  return result == 0.0 ? std::copysign(0.0, value) : result;
}

double RoundHalfEven(double value, int decimals) {
  // Scale, round, scale back, as prices have always been rounded; above 10^16 there is nothing to round.
  static constexpr std::array<double, 16> kPowers = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  if (!(std::fabs(value) < 1e16)) return value;
  double power = kPowers[static_cast<std::size_t>(decimals)];
  return RoundHalfEven(value * power) / power;
}

std::string Integer(std::int64_t value, const Culture& culture) {
  std::uint64_t magnitude =
      value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  return value < 0 ? culture.minusSign + digits : digits;
}

}  // namespace hz::numtext
