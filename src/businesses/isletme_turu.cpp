// The nine business kinds of the market, and the yield range a row gives at a level.
#include "businesses/isletme_turu.hpp"

namespace hz {
namespace {

// Every upgrade makes the next a fifth dearer; the carpet's, half again.
constexpr float kBeste = 5;
constexpr float kYarim = 2;

const IsletmeTuru kTurler[] = {
    // 0 currency kiosk: 4000 to 7500 units of a currency a level.
    {Tanitim::Sabit, "90sn/4K-7.5K", Bilgi::Aralik, Getiri::Doviz, 4000, 7500, false, Etki::Yok, kBeste},
    // 1 kebab stand: its base income into the treasury.
    {Tanitim::TabanGelir, "10sn/", Bilgi::GelirTL, Getiri::Hazine, 0, 0, false, Etki::Yok, kBeste},
    // 2 rate board: a currency's rate lowered by the level over 10 to the level over 7.5 lira.
    {Tanitim::Sabit, "120sn/-0.01- -0.025", Bilgi::Aralik, Getiri::Kur, 10, 7.5f, true, Etki::Yok, kBeste},
    // 3 carpet shop: yields nothing, raises every credit instead.
    {Tanitim::Hali, "", Bilgi::Hali, Getiri::Yok, 0, 0, false, Etki::Hali, kYarim},
    // 4 taxi rank: its base income into the treasury.
    {Tanitim::Sabit, "30sn/7500TL", Bilgi::GelirTL, Getiri::Hazine, 0, 0, false, Etki::Yok, kBeste},
    // 5 henhouse: yields nothing itself, its chicken's eggs pay.
    {Tanitim::Sabit, "30-150sn/150K-300K", Bilgi::Yumurta, Getiri::Yok, 0, 0, false, Etki::Kumes, kBeste},
    // 6 factory: its base income into the treasury, shown without the lira sign.
    {Tanitim::Sabit, "300sn/500kTL", Bilgi::Gelir, Getiri::Hazine, 0, 0, false, Etki::Yok, kBeste},
    // 7 gold mine: 400 to 700 units of gold a level.
    {Tanitim::Sabit, "180sn/400-700", Bilgi::Aralik, Getiri::Altin, 400, 700, false, Etki::Yok, kBeste},
    // 8 jeweller: 275 to 325 units of gold a level.
    {Tanitim::Sabit, "90sn/275-325", Bilgi::Aralik, Getiri::Altin, 275, 325, false, Etki::Yok, kBeste},
};

const IsletmeTuru kBilinmeyen = {Tanitim::Sabit, "",        Bilgi::GelirTL, Getiri::Yok, 0, 0,
                                 false,          Etki::Yok, kBeste};

}  // namespace

const IsletmeTuru& TuruOf(int type) {
  constexpr int count = static_cast<int>(sizeof kTurler / sizeof kTurler[0]);
  return type >= 0 && type < count ? kTurler[type] : kBilinmeyen;
}

Aralik GetiriAraligi(const IsletmeTuru& tur, float L, float m) {
  if (tur.seviyeyeBolunur) return {L / tur.alt, L / tur.ust};
  return {L * tur.alt * m, L * tur.ust * m};
}

}  // namespace hz
