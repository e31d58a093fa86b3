// Every key of the saved game, with the type it is always written and read with. The gold keys keep
// the dotless ı (U+0131) of "altın": "altınKuru" is not "altinKuru".
#pragma once
#include <string>
#include <string_view>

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

}  // namespace hz::keys
