// Composed keys: a fixed word followed by a non-negative whole number, without separator or sign; the
// table of every key with its type and values.
#include "treasury/prefs_keys.hpp"

#include <cmath>
#include <unordered_map>

#include "platform/utf8.hpp"

namespace hz::keys {
namespace {
// Builds the numbered key names and one table giving each key its type and permitted values.
// BuildTable fills the table on the first call of KnownKeys, KnownKeyIndex finds a name's place in
// it, and KnownKey::Holds tests a value against one entry. Composed treats a negative number as 0,
// so -3 after "urun" gives "urun0".
std::string Composed(std::string_view word, int number) {
  return std::string(word) + std::to_string(number < 0 ? 0 : number);
}
}  // namespace

std::string Urun(int type) {
  return Composed("urun", type);
}
std::string UrunFiyat(int type) {
  return Composed("urunFiyat", type);
}
std::string BaslangicPara(int type) {
  return Composed("baslangicPara", type);
}
std::string Iliski(int index) {
  return Composed("iliski", index);
}

namespace {

KnownKey Float(std::string name, FloatRange range) {
  KnownKey key;
  key.name = std::move(name);
  key.floats = range;
  return key;
}

// The value is still stored as a float; only the flag makes Holds refuse fractions.
KnownKey Whole(std::string name, FloatRange range) {
  KnownKey key = Float(std::move(name), range);
  key.whole = true;
  return key;
}

KnownKey Int(std::string_view name, IntRange range) {
  KnownKey key;
  key.name = std::string(name);
  key.type = PrefType::Int;
  key.ints = range;
  return key;
}

KnownKey Text(std::string_view name, size_t limit) {
  KnownKey key;
  key.name = std::string(name);
  key.type = PrefType::String;
  key.textLimit = limit;
  return key;
}

// The order of the pushes decides each key's index, so moving a line or a loop renumbers the keys
// after it.
std::vector<KnownKey> BuildTable() {
  auto name = [](std::string_view key) { return std::string(key); };
  std::vector<KnownKey> table = {
      Float(name(kPara), reach::kPara),
      Float(name(kAddedMoney), reach::kAddedMoney),
      Whole(name(kBakanLevel), reach::kBakanLevel),
      Float(name(kHaliEtkisi), reach::kHaliEtkisi),
      Text(kIsim, kIsimUzunlugu),
      Float(name(kAddedPrice), reach::kAddedPrice),
  };
  for (std::string_view rate : {kDolarKuru, kEuroKuru, kPoundKuru, kAltınKuru, kLastDolarKuru, kLastEuroKuru,
                                kLastPoundKuru, kLastAltınKuru})
    table.push_back(Float(name(rate), reach::kKur));
  for (std::string_view holding : {kToplamDolar, kToplamEuro, kToplamPound, kToplamAltın})
    table.push_back(Float(name(holding), reach::kToplam));
  // The first of these is at index 18, after 6 + 8 + 4 keys. Levels, prices and base incomes have
  // a loop each, so all nine levels come before the first price at 27; one merged loop would
  // interleave them.
  for (int type = 0; type < kUrunSayisi; ++type)
    table.push_back(Whole(Urun(type), {0, reach::kUrunTavani[type]}));
  for (int type = 0; type < kUrunSayisi; ++type) table.push_back(Float(UrunFiyat(type), reach::kUrunFiyat));
  for (int type = 0; type < kUrunSayisi; ++type)
    table.push_back(Float(BaslangicPara(type), reach::kBaslangicPara));
  table.push_back(Float(name(kTavukPara), reach::kTavukPara));
  table.push_back(Int(kSaat, kSaatRange));
  table.push_back(Int(kDakika, kDakikaRange));
  table.push_back(Whole(name(kGun), reach::kGun));
  table.push_back(Float(name(kIsik), reach::kIsik));
  table.push_back(Float(name(kMood), reach::kMood));
  table.push_back(Int(kHakSayisi, kHakSayisiRange));
  for (int person = 0; person < kKisiSayisi; ++person) table.push_back(Float(Iliski(person), reach::kIliski));
  table.push_back(Float(name(kSes), reach::kSes));
  table.push_back(Float(name(kMusic), reach::kSes));
  table.push_back(Int(kSessiz, kSessizRange));
  table.push_back(Int(kRehber, reach::kRehber));
  table.push_back(Int(kHareketiAzalt, reach::kHareketiAzalt));
  return table;
}

}  // namespace

// The type must match exactly: an Int value under a Float key is refused even when its number
// would fit.
bool KnownKey::Holds(const PrefValue& value) const {
  if (value.type != type) return false;
  switch (type) {
    case PrefType::Int:
      return ints.Holds(value.i);
    case PrefType::Float:
      // isfinite refuses NaN and the infinities before the range is looked at. For a whole key,
      // 2.0 passes and 2.5 does not.
      return std::isfinite(value.f) && floats.Holds(value.f) && (!whole || std::trunc(value.f) == value.f);
    case PrefType::String:
      // Text that Sanitize would change is refused, not repaired. The limit counts code points, so
      // 24 two-byte letters fit a limit of 24.
      return utf8::Sanitize(value.s, 0) == value.s && utf8::CodePoints(value.s) <= textLimit;
  }
  return false;
}

const std::vector<KnownKey>& KnownKeys() {
  // Built once and never changed afterwards, which keeps the references and the name views in
  // KnownKeyIndex valid.
  static const std::vector<KnownKey> table = BuildTable();
  return table;
}

int KnownKeyIndex(std::string_view name) {
  static const auto index = [] {
    std::unordered_map<std::string_view, int> map;
    const auto& table = KnownKeys();
    // The map's keys are views into the table's own strings, not copies. emplace keeps the first
    // entry if a name occurs twice.
    for (size_t i = 0; i < table.size(); ++i) map.emplace(table[i].name, static_cast<int>(i));
    return map;
  }();
  auto it = index.find(name);
  return it == index.end() ? -1 : it->second;
}

}  // namespace hz::keys
