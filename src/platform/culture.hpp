// The number conventions of a culture: separators, minus sign and the symbols of non-numbers.
// The device's culture decides how every amount the game shows is written.
#pragma once
#include <string>
#include <string_view>

namespace hz {

struct Culture {
  std::string name;              // "en-US", "tr-TR", ...
  std::string decimalSeparator;  // "." or ","
  std::string groupSeparator;    // "," or "." (groups of three digits)
  std::string minusSign = "-";
  std::string nanSymbol = "NaN";
  std::string positiveInfinity = "Infinity";
  std::string negativeInfinity = "-Infinity";

  // A known culture by its name (case-insensitive, "_" or "-" between the parts); nullptr if unknown.
  static const Culture* Find(std::string_view name);
  // The culture of a POSIX locale name such as "tr_TR.UTF-8" or "de_DE@euro"; a locale that names no
  // known culture ("C", "POSIX", "") gives tr-TR, the game's own.
  static const Culture& FromLocale(std::string_view locale);
  static const Culture& Invariant();  // en-US conventions
  static const Culture& Turkish();    // tr-TR
};

}  // namespace hz
