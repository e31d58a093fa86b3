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

// A key of the saved game with its type and the values the game can write under it: floats finite and
// within `floats`, ints within `ints`, texts of valid UTF-8 without control characters and at most
// `textLimit` characters.
struct KnownKey {
  std::string name;
  PrefType type = PrefType::Float;
  IntRange ints{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
  FloatRange floats{std::numeric_limits<float>::lowest(), kFloatMax};
  size_t textLimit = 0;

  bool Holds(const PrefValue& value) const;
};

// Every key of the game, in a fixed order that the save codes rely on: a key is only ever added at
// the end, together with a new code version.
const std::vector<KnownKey>& KnownKeys();
// The key's place in KnownKeys, or -1 when the game has no such key.
int KnownKeyIndex(std::string_view name);

}  // namespace hz::keys
