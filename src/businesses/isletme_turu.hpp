// The catalogue of business kinds, one row a type: what a card describes before its purchase, what its
// info line shows once bought, where a full cycle's yield goes and from what range, what a purchase
// and every upgrade also do, and how much dearer each upgrade makes the next. MarketUrun reads its
// row; the numbers of the catalogue live here and nowhere else.
#pragma once

namespace hz {

// The description before the purchase.
enum class Tanitim {
  Sabit,       // the fixed text
  TabanGelir,  // the text followed by the card's base income
  Hali,        // the carpet's multiplier ("Tum kar 1.2x" before the first carpet)
};

// The info line of a bought card; every form but the carpet's and the henhouse's begins with the cycle
// length and "sn / ".
enum class Bilgi {
  Aralik,   // the yield's range, low - high
  Gelir,    // the base income times the multiplier
  GelirTL,  // the same with the lira sign
  Hali,     // "Tum kar " and the multiplier
  Yumurta,  // "30 - 150 sn / " and what an egg pays
};

// Where a full cycle's yield goes.
enum class Getiri {
  Yok,     // nowhere: the bar only starts again
  Hazine,  // the base income into the treasury (the multiplier applies there)
  Doviz,   // the range into the holdings of a currency drawn at random
  Kur,     // the range off the rate of a currency drawn at random
  Altin,   // the range into the gold holdings
};

// What the purchase and every upgrade also do.
enum class Etki {
  Yok,
  Hali,   // the profit multiplier rises
  Kumes,  // the egg value is set by the purchase and rises with each upgrade
};

struct IsletmeTuru {
  Tanitim tanitim;
  const char* tanitimYazisi;
  Bilgi bilgi;
  Getiri getiri;
  // The yield's range: the level times each factor times the multiplier, or (seviyeyeBolunur) the level
  // over each, untouched by the multiplier (the rate board lowers a rate by lira).
  float alt, ust;
  bool seviyeyeBolunur;
  Etki etki;
  float fiyatBoleni;  // each upgrade adds the price over this
};

// The row of a type, 0 to 8; any other type describes nothing, shows the lira line and yields nothing.
const IsletmeTuru& TuruOf(int type);

struct Aralik {
  float alt, ust;
};
// The yield's range at level L and multiplier m, products formed left to right in 32-bit floats.
Aralik GetiriAraligi(const IsletmeTuru& tur, float L, float m);

}  // namespace hz
