// Money texts: how the game writes an amount of lira. Large amounts are cut to their leading group, a
// separator and two more digits, then a magnitude suffix (1,234,567 -> "1,23Mn"); digits are cut, never
// rounded. Every component that shows money uses these.
#pragma once
#include <string>
#include <string_view>

#include "platform/culture.hpp"

namespace hz::money {

enum class SuffixRule { Closed, Open };

// The two-place cut: the text up to and including its first separator, and at most two characters after it.
std::string TwoPlaceCut(std::string_view text, std::string_view separators);
// The magnitude suffix ("B", "Mn", "Mr", "Tr", "Kt", "Kn" or empty) of an amount (MiktarHesapla).
std::string Suffix(float amount, SuffixRule rule);
// The short money text of Tap, BorsaManager and MarketUrun (Yuvarla): "0", "3.14", "1,23Mn", ...
std::string ShortText(float amount, const Culture& culture);
// The minister shop's short money text (Yuvarla with virgul): grouped and rounded for every amount when
// virgul is true, the open suffix rule, and the empty text for zero.
std::string ShopShortText(float amount, bool virgul, const Culture& culture);
// The exchange's rate cut (RoundMoney): up to the first comma and at most two characters after it.
std::string RateCut(std::string_view text);

// The balance text of the treasury labels, from the balance and its grouped text.
struct BalanceText {
  enum class Kind { Zero, Shown, None } kind = Kind::None;  // Zero: below 1; None: the labels keep their text
  std::string digits;
  std::string ending;  // " ₺", "B ₺", "Mn ₺", "Mr ₺", "Tr ₺", "Kt ₺"
};
BalanceText Balance(float balance, std::string_view grouped, const Culture& culture);

}  // namespace hz::money
