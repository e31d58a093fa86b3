// Money texts: how the game writes an amount of lira. Large amounts are cut to their leading group, a
// separator and two more digits, then the suffix of their digit groups (1,234,567 -> "1,23Mn"); digits
// are cut, never rounded. Every component that shows money uses these.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/culture.hpp"

namespace hz::money {

// The number of digit groups of a grouped text: "999" has one, "1,000" two, "" none.
std::size_t GroupCount(std::string_view grouped);
// The magnitude suffix of a number of digit groups: none for one, "B" for two, "Mn", "Mr", "Tr", "Kt",
// "Kn", "Sk", "Sp", "Ok", "Nn", "Ds", up to "Ud" for thirteen, the groups of the largest float.
std::string_view SuffixOfGroups(std::size_t groups);

// The two-place cut: the text up to and including its first separator, and at most two characters after it.
std::string TwoPlaceCut(std::string_view text, std::string_view separators);
// The magnitude suffix of an amount (MiktarHesapla): that of the digit groups of its grouped text for a
// positive amount, none otherwise. The suffix always names the size of the digits shown.
std::string Suffix(float amount, const Culture& culture);
// The short money text of Tap, BorsaManager and MarketUrun (Yuvarla): "0", "3.14", "999.5", "1,23Mn", ...
std::string ShortText(float amount, const Culture& culture);
// The minister shop's short money text (Yuvarla with virgul): grouped and rounded for every amount when
// virgul is true, and the empty text for zero.
std::string ShopShortText(float amount, bool virgul, const Culture& culture);
// The exchange's rate cut (RoundMoney): up to the first comma and at most two characters after it.
std::string RateCut(std::string_view text);

// The balance text of the treasury labels, from the balance and its grouped text.
struct BalanceText {
  // Zero: below 1; None: no number at all, the labels keep their text.
  enum class Kind { Zero, Shown, None } kind = Kind::None;
  std::string digits;
  std::string ending;  // " ₺", "B ₺", "Mn ₺", ... "Ud ₺"
};
BalanceText Balance(float balance, std::string_view grouped, const Culture& culture);

}  // namespace hz::money
