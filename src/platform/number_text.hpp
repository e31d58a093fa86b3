// Number texts of a culture: the general text of a 32-bit and of a 64-bit number, the grouped
// text "{0:#,#}", "F2", decimal parsing and rounding with halves to even. Money texts build on these.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/culture.hpp"

namespace hz::numtext {

// At most seven significant digits, the culture's decimal separator, no group separators, trailing
// zeros dropped; exponent form ("1.234568E+07", "5E-05") from 1e7 up and below 1e-4, as C's "%.7G".
// Zero is "0" (negative zero too); NaN and infinities give the culture's symbols.
std::string General(float value, const Culture& culture);
// The same for a 64-bit number, with at most fifteen significant digits ("%.15G").
std::string General(double value, const Culture& culture);
// "{0:#,#}": the value taken with seven significant digits, rounded to a whole number with halves away
// from zero, groups of three separated by the group separator, a leading minus when negative. A value
// that rounds to zero gives the empty text. NaN and infinities give the culture's symbols.
std::string Grouped(float value, const Culture& culture);
// The whole number that Grouped writes, as a double (0 for the empty text); NaN and infinities pass through.
double GroupedValue(float value);
// "F2": exactly two decimals, rounded with halves away from zero, no group separators.
std::string Fixed2(float value, const Culture& culture);
// A decimal text in the culture: optional surrounding spaces, a sign, digits with the culture's group
// separators, the culture's decimal separator, an exponent ("1e5", "2,5E-3"). nullopt when it is no
// number. An overflowing number reads as infinity (the caller decides whether it can use it).
std::optional<double> ParseDecimal(std::string_view text, const Culture& culture);
std::optional<float> ParseFloat(std::string_view text, const Culture& culture);
// Rounding to a whole number with halves to even, in 64-bit arithmetic.
double RoundHalfEven(double value);
// Rounding to the given number of decimals with halves to even, as the game rounds prices it shows.
double RoundHalfEven(double value, int decimals);
// The decimal text of an int (no grouping), with the culture's minus sign.
std::string Integer(std::int64_t value, const Culture& culture);

}  // namespace hz::numtext
