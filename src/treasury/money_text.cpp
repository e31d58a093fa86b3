// Money texts: the short texts with magnitude suffixes, the exchange's rate cut and the treasury's
// balance text. Texts are cut character by character (a no-break space is one character), never rounded.
#include "treasury/money_text.hpp"

#include <cstddef>
#include <iterator>

#include "platform/number_text.hpp"

namespace hz::money {
namespace {

// The magnitudes as 32-bit floats, as the amounts are compared with them: 10^12, 10^15 and 10^18 are
// the nearest floats 999,999,995,904, 999,999,986,991,104 and 999,999,984,306,749,440.
constexpr float kThousand = 999.0f;
constexpr float kMillion = 999999.0f;
constexpr float kBillion = 1e9f;
constexpr float kTrillion = 1e12f;
constexpr float kQuadrillion = 1e15f;
constexpr float kQuintillion = 1e18f;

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

std::size_t CharCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += CharLength(text, at)) ++count;
  return count;
}

// The text without its last `count` characters (empty when it has no more than that).
std::string DropLast(std::string_view text, std::size_t count) {
  std::size_t total = CharCount(text);
  if (total <= count) return {};
  std::size_t keep = total - count;
  std::size_t at = 0;
  for (std::size_t i = 0; i < keep; ++i) at += CharLength(text, at);
  return std::string(text.substr(0, at));
}

std::size_t DigitCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (c >= '0' && c <= '9') ? 1 : 0;
  return count;
}

// The balance ranges above a thousand: the first that holds the balance, by its digits to cut from the
// grouped text and its ending. Index 0 is the thousands.
struct BalanceRange {
  float above;
  float below;
  std::size_t cut;
  const char* ending;
};
constexpr BalanceRange kBalanceRanges[] = {
    {kThousand, kMillion, 1, "B \xE2\x82\xBA"},          {kMillion, kBillion, 5, "Mn \xE2\x82\xBA"},
    {kBillion, kTrillion, 9, "Mr \xE2\x82\xBA"},         {kTrillion, kQuadrillion, 13, "Tr \xE2\x82\xBA"},
    {kQuadrillion, kQuintillion, 17, "Kt \xE2\x82\xBA"},
};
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

std::string Suffix(float amount, SuffixRule rule) {
  // NaN fails every comparison and so has no suffix.
  if (rule == SuffixRule::Closed) {
    if (amount > kThousand && amount <= kMillion) return "B";
    if (amount > kMillion && amount <= kBillion) return "Mn";
    if (amount > kBillion && amount <= kTrillion) return "Mr";
    if (amount > kTrillion && amount <= kQuadrillion) return "Tr";
    if (amount > kQuadrillion && amount <= kQuintillion) return "Kt";
    if (amount > kQuintillion) return "Kn";
    return {};
  }
  if (amount > kThousand && amount < kMillion) return "B";
  if (amount > kMillion && amount < kBillion) return "Mn";
  if (amount > kBillion && amount < kTrillion) return "Mr";
  if (amount > kTrillion && amount < kQuadrillion) return "Tr";
  if (amount > kQuadrillion && amount < kQuintillion) return "Kt";
  return {};
}

std::string ShortText(float amount, const Culture& culture) {
  if (amount == 0.0f) return "0";
  std::string base =
      amount >= 1000.0f ? numtext::Grouped(amount, culture) : numtext::General(amount, culture);
  return TwoPlaceCut(base, ",.") + Suffix(amount, SuffixRule::Closed);
}

std::string ShopShortText(float amount, bool virgul, const Culture& culture) {
  std::string base = virgul ? numtext::Grouped(amount, culture) : numtext::General(amount, culture);
  return TwoPlaceCut(base, ",.") + Suffix(amount, SuffixRule::Open);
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
  if (m <= kThousand && m < 1.0f) {
    text.kind = BalanceText::Kind::Zero;
    return text;
  }
  // Below a thousand the general text shows the decimals, cut only where the culture writes a comma.
  auto underThousand = [&] {
    text.kind = BalanceText::Kind::Shown;
    text.digits = TwoPlaceCut(numtext::General(m, culture), ",");
    text.ending = kLira;
    return text;
  };
  if (m <= kThousand) return underThousand();

  for (std::size_t range = 0; range < std::size(kBalanceRanges); ++range) {
    if (!(m > kBalanceRanges[range].above && m < kBalanceRanges[range].below)) continue;
    // A balance just above a bound can round down to it in the grouped text (999.4 is "999", 999,999.3
    // is "999,999"); cutting that by this range's count would show a wrong amount, so the grouped text's
    // own number of digits picks the range whose cut it fits.
    std::size_t digits = DigitCount(grouped);
    std::size_t fits = digits == 0 ? 0 : (digits - 1) / 3;  // 1 = thousands, 2 = millions, ...
    if (fits == 0) return underThousand();
    const BalanceRange& shown = kBalanceRanges[fits - 1 < range ? fits - 1 : range];
    text.kind = BalanceText::Kind::Shown;
    text.digits = DropLast(grouped, shown.cut);
    text.ending = shown.ending;
    return text;
  }
  return text;  // exactly a bound, 10^18 or more, or not a number: the labels keep their text
}

}  // namespace hz::money
