// Every key of the saved game, with the type it is always written and read with. The gold keys keep
// the dotless ı (U+0131) of "altın": "altınKuru" is not "altinKuru".
#pragma once
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs.hpp"

namespace hz::keys {

// Treasury (float unless noted).
inline constexpr std::string_view kPara = "para";
inline constexpr std::string_view kAddedMoney = "addedMoney";
inline constexpr std::string_view kBakanLevel = "bakanLevel";
inline constexpr std::string_view kHaliEtkisi = "haliEtkisi";
inline constexpr std::string_view kIsim = "isim";  // text
inline constexpr std::string_view kAddedPrice = "addedPrice";

// Exchange rates, reference rates and holdings (float).
inline constexpr std::string_view kDolarKuru = "dolarKuru";
inline constexpr std::string_view kEuroKuru = "euroKuru";
inline constexpr std::string_view kPoundKuru = "poundKuru";
inline constexpr std::string_view kAltınKuru = "altınKuru";
inline constexpr std::string_view kLastDolarKuru = "lastDolarKuru";
inline constexpr std::string_view kLastEuroKuru = "lastEuroKuru";
inline constexpr std::string_view kLastPoundKuru = "lastPoundKuru";
inline constexpr std::string_view kLastAltınKuru = "lastAltınKuru";
inline constexpr std::string_view kToplamDolar = "toplamDolar";
inline constexpr std::string_view kToplamEuro = "toplamEuro";
inline constexpr std::string_view kToplamPound = "toplamPound";
inline constexpr std::string_view kToplamAltın = "toplamAltın";

// Businesses: the level and the next upgrade price of each card, by its type (float).
std::string Urun(int type);
std::string UrunFiyat(int type);
// Each card keeps its own base income under "baslangicPara" followed by its type (float).
std::string BaslangicPara(int type);
inline constexpr std::string_view kTavukPara = "tavukPara";

// Clock: hour and minute (int), day and light (float).
inline constexpr std::string_view kSaat = "saat";
inline constexpr std::string_view kDakika = "dakika";
inline constexpr std::string_view kGun = "gun";
inline constexpr std::string_view kIsik = "isik";

// Mood (float); Feysbok moves (int) and each person's relationship (float).
inline constexpr std::string_view kMood = "mood";
inline constexpr std::string_view kHakSayisi = "hakSayisi";
std::string Iliski(int index);

// Audio volumes (float).
inline constexpr std::string_view kSes = "ses";
inline constexpr std::string_view kMusic = "music";

// The window's own (int): every sound silenced by the player, and the first-run hints already done
// (one bit each). A new game forgets them with everything else.
inline constexpr std::string_view kSessiz = "sessiz";
inline constexpr std::string_view kRehber = "rehber";
// Less motion (int): the looping decorative motion stands still. While it is missing the host's own
// preference holds (the browser's prefers-reduced-motion); once the player has chosen, the choice does.
inline constexpr std::string_view kHareketiAzalt = "hareketiAzalt";

// The values the game writes under the keys that have a range. The readers use these ranges, so a
// value outside them reads as the default; a save code holding one is refused.
inline constexpr float kFloatMax = std::numeric_limits<float>::max();
inline constexpr IntRange kSaatRange{0, 23};
inline constexpr IntRange kDakikaRange{0, 59};
inline constexpr FloatRange kGunRange{1, kFloatMax};         // days from the first on
inline constexpr FloatRange kBakanLevelRange{1, kFloatMax};  // no level below the first
inline constexpr FloatRange kUrunRange{0, kFloatMax};        // 0 is a card not bought yet
// The day change caps the mood at 100 before it saves it.
inline constexpr FloatRange kMoodRange{std::numeric_limits<float>::lowest(), 100};
// A day gives five moves and each action takes one.
inline constexpr IntRange kHakSayisiRange{0, 5};
// Silenced or not.
inline constexpr IntRange kSessizRange{0, 1};

// The people of Feysbok in the office scene, and so the "iliski" keys; the nine business types.
inline constexpr int kKisiSayisi = 8;
inline constexpr int kUrunSayisi = 9;
// The name field of the main menu takes at most this many characters.
inline constexpr size_t kIsimUzunlugu = 24;
// The first-run hints, one bit each under "rehber".
inline constexpr int kRehberAdimSayisi = 4;

// What play can reach under each key, for the save codes: a code is only taken when every value in it
// is one the game could have written itself, so nothing imported can lead the arithmetic of the game
// beyond the float range (a business of level 10^38 pays NaN dollars).
namespace reach {
// A float counts in whole steps of 1 only up to 2^24: one more level or day no longer changes it.
inline constexpr float kWholeFloatMax = 16777216.0f;
// Credits stop short of the float maximum and nothing pays for what the balance does not cover.
inline constexpr FloatRange kPara{0, 3.40282326e38f};  // the float just below the maximum
// 1 per tap at first; each level adds at most a tenth of the level times the multiplier, and the level
// stops at 2^24: about 6.1 x 10^14 at the very most.
inline constexpr FloatRange kAddedMoney{1, 1e15f};
inline constexpr FloatRange kBakanLevel{1, kWholeFloatMax};
// 10 at first; p + 3 sqrt(p) stops growing in floats at 4.5036 x 10^15.
inline constexpr FloatRange kAddedPrice{10, 4.6e15f};
// The upgrade price grows by a fifth (the carpet's by half) from the card's price, and no balance pays
// a price at the float maximum: the highest level each card can reach, by type.
inline constexpr float kUrunTavani[kUrunSayisi] = {430, 450, 435, 199, 423, 417, 406, 427, 426};
// The cheapest card's price; a price only grows.
inline constexpr FloatRange kUrunFiyat{1000, kFloatMax};
// The carpet adds 0.201 at its purchase and at each upgrade, up to its highest level: 40.999.
inline constexpr FloatRange kHaliEtkisi{1, 41};
// Base incomes only grow from the card's own (0 for a card that has none).
inline constexpr FloatRange kBaslangicPara{0, kFloatMax};
// 50000 at the chicken farm's purchase, then L x 12500 x m per upgrade: about 4.6 x 10^10 at the most.
inline constexpr FloatRange kTavukPara{0, 1e11f};
// Every step that moves a rate is small (a news rise of gold, 85 lira, is the largest), and a float rate
// stops moving by such steps beyond 85 x 2^24, about 1.4 x 10^9. Below zero a rate is lifted to zero
// on the next frame, so it is saved below zero only by what one frame can take off it: the lowest
// rate business pays out at most its level / 7.5 (60 at its highest level) and a news fall of gold 60.
inline constexpr FloatRange kKur{-1000, 2147483648.0f};
// Holdings never go below zero: a sale takes only what is held.
inline constexpr FloatRange kToplam{0, kFloatMax};
inline constexpr FloatRange kGun{1, kWholeFloatMax};
// The office light rises by 0.2 while below 1 and falls by 0.1 while above 0.3.
inline constexpr FloatRange kIsik{0.19f, 1.21f};
// A saved mood is at most 100 (capped before it is saved) and above zero: a mood of zero or less ends
// the game and the save with it.
inline constexpr FloatRange kMood{0, 100};
// Relationships are the values of sliders from 0 to 100. Volumes are the values of sliders whose range
// the scene sets (0 to 1 in ours); the default 100 puts a slider at its maximum, so no more is needed.
inline constexpr FloatRange kIliski{0, 100};
inline constexpr FloatRange kSes{0, 100};
inline constexpr IntRange kRehber{0, (1 << kRehberAdimSayisi) - 1};
// Asked for or not.
inline constexpr IntRange kHareketiAzalt{0, 1};
}  // namespace reach

// A key of the saved game with its type and the values the game can write under it: floats finite and
// within `floats` (whole numbers when `whole`), ints within `ints`, texts of valid UTF-8 without control
// characters and at most `textLimit` characters.
struct KnownKey {
  std::string name;
  PrefType type = PrefType::Float;
  IntRange ints{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
  FloatRange floats{std::numeric_limits<float>::lowest(), kFloatMax};
  bool whole = false;
  size_t textLimit = 0;

  bool Holds(const PrefValue& value) const;
};

// Every key of the game, in a fixed order that the save codes rely on: a key is only ever added at
// the end, together with a new code version.
const std::vector<KnownKey>& KnownKeys();
// The key's place in KnownKeys, or -1 when the game has no such key.
int KnownKeyIndex(std::string_view name);

}  // namespace hz::keys
