// Composed keys: a fixed word followed by a non-negative whole number, without separator or sign; the
// table of every key with its type and values.
#include "treasury/prefs_keys.hpp"

#include <cmath>
#include <unordered_map>

#include "platform/utf8.hpp"

namespace hz::keys {
namespace {
// A negative number is written as 0, so Urun(-2) and Urun(0) both give "urun0".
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

// The type is left at KnownKey's default, PrefType::Float. Without a range, the row takes any
// finite float.
KnownKey Float(std::string name, FloatRange range = {std::numeric_limits<float>::lowest(), kFloatMax}) {
  KnownKey key;
  key.name = std::move(name);
  key.floats = range;
  return key;
}

KnownKey Int(std::string_view name, IntRange range) {
  KnownKey key;
  key.name = std::string(name);
  key.type = PrefType::Int;
  key.ints = range;
  return key;
}

// The limit counts code points, as Holds measures them, not bytes.
KnownKey Text(std::string_view name, size_t limit) {
  KnownKey key;
  key.name = std::string(name);
  key.type = PrefType::String;
  key.textLimit = limit;
  return key;
}

// A key's position decides where its two bits and its value stand in a save code, so moving a row
// would make existing codes decode under the wrong keys. The table has 64 rows, which fill a head
// of 16 bytes exactly; a 65th would make it 17 and push every value back by one byte.
std::vector<KnownKey> BuildTable() {
  std::vector<KnownKey> table = {
      Float(std::string(kPara)),
      Float(std::string(kAddedMoney)),
      Float(std::string(kBakanLevel), kBakanLevelRange),
      Float(std::string(kHaliEtkisi)),
      Text(kIsim, kIsimUzunlugu),
      Float(std::string(kAddedPrice)),
      Float(std::string(kDolarKuru)),
      Float(std::string(kEuroKuru)),
      Float(std::string(kPoundKuru)),
      Float(std::string(kAltınKuru)),
      Float(std::string(kLastDolarKuru)),
      Float(std::string(kLastEuroKuru)),
      Float(std::string(kLastPoundKuru)),
      Float(std::string(kLastAltınKuru)),
      Float(std::string(kToplamDolar)),
      Float(std::string(kToplamEuro)),
      Float(std::string(kToplamPound)),
      Float(std::string(kToplamAltın)),
  };
  // Each family is a block of its own: "urun0" is at place 18, "urunFiyat0" at 27 and
  // "baslangicPara0" at 36. Changing kUrunSayisi therefore moves every row from "urunFiyat0" on.
  for (int type = 0; type < kUrunSayisi; ++type) table.push_back(Float(Urun(type), kUrunRange));
  for (int type = 0; type < kUrunSayisi; ++type) table.push_back(Float(UrunFiyat(type)));
  for (int type = 0; type < kUrunSayisi; ++type) table.push_back(Float(BaslangicPara(type)));
  table.push_back(Float(std::string(kTavukPara)));
  table.push_back(Int(kSaat, kSaatRange));
  table.push_back(Int(kDakika, kDakikaRange));
  table.push_back(Float(std::string(kGun), kGunRange));
  table.push_back(Float(std::string(kIsik)));
  table.push_back(Float(std::string(kMood), kMoodRange));
  table.push_back(Int(kHakSayisi, kHakSayisiRange));
  for (int person = 0; person < kKisiSayisi; ++person) table.push_back(Float(Iliski(person)));
  table.push_back(Float(std::string(kSes)));
  table.push_back(Float(std::string(kMusic)));
  table.push_back(Int(kSessiz, kSessizRange));
  table.push_back(
      Int(kRehber, {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}));
  return table;
}

}  // namespace

// The type is compared first because the check that follows reads just the member of PrefValue
// that belongs to that type.
bool KnownKey::Holds(const PrefValue& value) const {
  if (value.type != type) return false;
  switch (type) {
    case PrefType::Int:
      return ints.Holds(value.i);
    case PrefType::Float:
      // NaN and the infinities are turned away here, whatever range the key has.
      return std::isfinite(value.f) && floats.Holds(value.f);
    case PrefType::String:
      // A text passes when cleaning would change nothing in it. Length is in code points: "ı"
      // counts as one character although it takes two bytes.
      return utf8::Sanitize(value.s, 0) == value.s && utf8::CodePoints(value.s) <= textLimit;
  }
  return false;
}

const std::vector<KnownKey>& KnownKeys() {
  // Built on the first call and never changed, so references to it and views of its names stay
  // valid.
  static const std::vector<KnownKey> table = BuildTable();
  return table;
}

int KnownKeyIndex(std::string_view name) {
  // The map's keys are views into the table's own strings, so the table must outlive it. Calling
  // KnownKeys inside the initialiser completes the table first, and statics are destroyed in
  // reverse order.
  static const auto index = [] {
    std::unordered_map<std::string_view, int> map;
    const auto& table = KnownKeys();
    for (size_t i = 0; i < table.size(); ++i) map.emplace(table[i].name, static_cast<int>(i));
    return map;
  }();
  auto it = index.find(name);
  return it == index.end() ? -1 : it->second;
}

}  // namespace hz::keys
