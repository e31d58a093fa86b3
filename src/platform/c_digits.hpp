// The digits the C library writes for a number in the C locale ("%.7G", "%.15G", "%.6e"), without
// printf: the number texts of every tap and rate label start here, and printf's locale lookups cost
// several times what the digits do.
#pragma once
#include <string>

namespace hz::numtext {

enum class CForm {
  General,     // "%.*G": the shorter of fixed and exponent form, trailing zeros dropped, "E"
  Scientific,  // "%.*e": one digit, the point, `precision` digits, "e" and a signed exponent of 2+ digits
};

// Exactly what snprintf writes with that form and precision in the C locale (a '.' for the point);
// the empty text if it does not fit in 64 characters, which no float or double reaches.
std::string CDigits(CForm form, int precision, double value);

}  // namespace hz::numtext
