// Money texts: the short texts with the suffixes of their digit groups, the exchange's rate cut and the
// treasury's balance text. Texts are cut character by character (a no-break space is one character), never
// rounded.
#include "treasury/money_text.hpp"

#include <cmath>
#include <cstddef>
#include <iterator>

#include "platform/number_text.hpp"

namespace hz::money {
namespace {

// The suffixes by the number of digit groups, from one group up: the largest float, 3.4 x 10^38, has
// thirteen groups, so the table ends there.
constexpr std::string_view kSuffixes[] = {"",   "B",  "Mn", "Mr", "Tr", "Kt", "Kn",
                                          "Sk", "Sp", "Ok", "Nn", "Ds", "Ud"};

// Byte length of the UTF-8 character that starts at text[at].
std::size_t CharLength(std::string_view text, std::size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return length <= text.size() - at ? length : text.size() - at;
}

bool IsOneOf(std::string_view character, std::string_view separators) {
  for (std::size_t at = 0; at < separators.size();) {
    std::size_t length = CharLength(separators, at);
    if (separators.substr(at, length) == character) return true;
    at += length;
  }
  return false;
}

constexpr const char* kLira = " \xE2\x82\xBA";

}  // namespace

std::string TwoPlaceCut(std::string_view text, std::string_view separators) {
  std::string result;
  int counter = 2;
  bool separatorCopied = false;
  for (std::size_t at = 0; at < text.size();) {
    std::string_view character = text.substr(at, CharLength(text, at));
    at += character.size();
    result += character;
    if (separatorCopied || IsOneOf(character, separators)) {
      if (--counter < 0) break;
      separatorCopied = true;
    }
  }
  return result;
}

std::size_t GroupCount(std::string_view grouped) {
  std::size_t digits = 0;
  for (char c : grouped) digits += (c >= '0' && c <= '9') ? 1 : 0;
  return (digits + 2) / 3;
}

std::string_view SuffixOfGroups(std::size_t groups) {
  if (groups == 0) return {};
  return kSuffixes[groups <= std::size(kSuffixes) ? groups - 1 : std::size(kSuffixes) - 1];
}

std::string Suffix(float amount, const Culture& culture) {
  // Zero, negative amounts and NaN fail the test and have no suffix.
  if (!(amount > 0.0f)) return {};
  return std::string(SuffixOfGroups(GroupCount(numtext::Grouped(amount, culture))));
}

std::string ShortText(float amount, const Culture& culture) {
  if (amount == 0.0f) return "0";
  // Below a thousand the general text, with its decimals and no suffix; from a thousand the grouped
  // text, whose groups name the suffix (999,999.6 is grouped 1,000,000, so "1,00Mn").
  if (!(amount >= 1000.0f)) return TwoPlaceCut(numtext::General(amount, culture), ",.");
  std::string grouped = numtext::Grouped(amount, culture);
  return TwoPlaceCut(grouped, ",.") + std::string(SuffixOfGroups(GroupCount(grouped)));
}

std::string ShopShortText(float amount, bool virgul, const Culture& culture) {
  std::string base = virgul ? numtext::Grouped(amount, culture) : numtext::General(amount, culture);
  return TwoPlaceCut(base, ",.") + Suffix(amount, culture);
}

std::string RateCut(std::string_view text) {
  std::string result;
  int counter = 2;
  bool commaMet = false;
  for (std::size_t at = 0; at < text.size();) {
    std::string_view character = text.substr(at, CharLength(text, at));
    at += character.size();
    if (character == ",") {
      commaMet = true;
      counter = 3;
    }
    result += character;
    if (commaMet && --counter == 0) break;
  }
  return result;
}

BalanceText Balance(float balance, std::string_view grouped, const Culture& culture) {
  const float m = balance;
  BalanceText text;
  if (m <= 999.0f && m < 1.0f) {
    text.kind = BalanceText::Kind::Zero;
    return text;
  }
  if (!std::isfinite(m)) return text;  // no number at all: the labels keep their text
  text.kind = BalanceText::Kind::Shown;
  std::size_t groups = GroupCount(grouped);
  if (groups <= 1) {
    // One group (up to 999.49...): the general text shows the decimals, cut only where the culture
    // writes a comma.
    text.digits = TwoPlaceCut(numtext::General(m, culture), ",");
    text.ending = kLira;
    return text;
  }
  // The leading group, its separator and two more digits, then the suffix of the groups.
  text.digits = TwoPlaceCut(grouped, ",." + culture.groupSeparator);
  text.ending = std::string(SuffixOfGroups(groups)) + kLira;
  return text;
}

}  // namespace hz::money
