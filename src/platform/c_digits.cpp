// The C library's digits of a number, by the standard's to_chars where the library has it (it writes
// exactly printf's digits, correctly rounded, and reads no locale), else by printf itself.
#include "platform/c_digits.hpp"

#include <array>
#include <charconv>
#include <cstdio>
#include <version>

namespace hz::numtext {

std::string CDigits(CForm form, int precision, double value) {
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
