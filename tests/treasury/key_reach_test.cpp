// What a save code may hold: every key's range is what play can reach. Its ends come back, a value just
// beyond is refused; the ceilings follow the growth rules of the office as the scene configures it; and
// a game imported from any code the reader takes plays on without a NaN or an infinity in the store.
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "businesses/market_urun.hpp"
#include "host/script/script_runner.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/scene.hpp"
#include "platform/scene_object.hpp"
#include "support/save_codes.hpp"
#include "treasury/prefs_keys.hpp"
#include "treasury/save_code.hpp"

namespace hz {
namespace {

using savecode::Entries;
using savecode::Refusal;

constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();

PrefValue Number(PrefType type, double v) {
  PrefValue value;
  value.type = type;
  if (type == PrefType::Int)
    value.i = static_cast<std::int32_t>(v);
  else
    value.f = static_cast<float>(v);
  return value;
}

Refusal ReadOne(const std::string& key, const PrefValue& value) {
  return savecode::Read(savecode::Make(Entries{{key, value}})).refusal;
}

// Make leaves out what the game cannot write, so a value beyond a range is put into a code by hand.
std::string HandMadeCode(const std::string& key, const PrefValue& value) {
  if (value.type == PrefType::Int)
    return testing::CodeOf(testing::HeadWith(key, 1) + testing::VarintBytes(value.i));
  return testing::CodeOf(testing::HeadWith(key, 2) + testing::FloatBytes(value.f));
}

struct ReachCase {
  std::string key;
  double inside;
  double outside;
};

// One line per key: a value at an end of its range, and the nearest one the game cannot write.
std::vector<ReachCase> ReachCases() {
  const double below = std::nextafter(0.0f, -1.0f);
  std::vector<ReachCase> cases = {
      {"para", 0, below},
      {"para", std::nextafter(kMax, 0.0f), kMax},
      {"addedMoney", 1, std::nextafter(1.0f, 0.0f)},
      {"addedMoney", 1e15f, std::nextafter(1e15f, kInf)},
      {"bakanLevel", 1, 0},
      {"bakanLevel", 16777216, 16777218},
      {"bakanLevel", 7, 7.5},  // levels are whole
      {"haliEtkisi", 1, std::nextafter(1.0f, 0.0f)},
      {"haliEtkisi", 41, std::nextafter(41.0f, kInf)},
      {"addedPrice", 10, std::nextafter(10.0f, 0.0f)},
      {"addedPrice", 4.6e15f, std::nextafter(4.6e15f, kInf)},
      {"tavukPara", 0, below},
      {"tavukPara", 1e11f, std::nextafter(1e11f, kInf)},
      {"gun", 1, 0},
      {"gun", 16777216, 16777218},
      {"gun", 3, 3.25},
      {"isik", 0.19f, std::nextafter(0.19f, 0.0f)},
      {"isik", 1.21f, std::nextafter(1.21f, kInf)},
      {"mood", 0, below},
      {"mood", 100, std::nextafter(100.0f, kInf)},
      {"ses", 0, below},
      {"ses", 100, std::nextafter(100.0f, kInf)},
      {"music", 100, std::nextafter(100.0f, kInf)},
      {"saat", 23, 24},
      {"saat", 0, -1},
      {"dakika", 59, 60},
      {"hakSayisi", 5, 6},
      {"sessiz", 1, 2},
      {"rehber", 15, 16},
      {"rehber", 0, -1},
      {"hareketiAzalt", 1, 2},
      {"hareketiAzalt", 0, -1},
  };
  for (const char* rate : {"dolarKuru", "euroKuru", "poundKuru", "altınKuru", "lastDolarKuru", "lastEuroKuru",
                           "lastPoundKuru", "lastAltınKuru"}) {
    cases.push_back({rate, -1000, std::nextafter(-1000.0f, -kInf)});
    cases.push_back({rate, 2147483648.0, std::nextafter(2147483648.0f, kInf)});
  }
  for (const char* holding : {"toplamDolar", "toplamEuro", "toplamPound", "toplamAltın"}) {
    cases.push_back({holding, 0, below});
    cases.push_back({holding, kMax, kInf});
  }
  const int ceilings[keys::kUrunSayisi] = {430, 450, 435, 199, 423, 417, 406, 427, 426};
  for (int type = 0; type < keys::kUrunSayisi; ++type) {
    cases.push_back({keys::Urun(type), 0, -1});
    cases.push_back({keys::Urun(type), static_cast<double>(ceilings[type]), ceilings[type] + 1.0});
    cases.push_back({keys::UrunFiyat(type), 1000, std::nextafter(1000.0f, 0.0f)});
    cases.push_back({keys::UrunFiyat(type), kMax, kInf});
    cases.push_back({keys::BaslangicPara(type), 0, below});
    cases.push_back({keys::BaslangicPara(type), kMax, kInf});
  }
  for (int person = 0; person < keys::kKisiSayisi; ++person) {
    cases.push_back({keys::Iliski(person), 0, below});
    cases.push_back({keys::Iliski(person), 100, std::nextafter(100.0f, kInf)});
  }
  return cases;
}

TEST(KeyReach, EveryKeyTakesTheEndsOfItsRangeAndRefusesJustBeyond) {
  std::map<std::string, int> covered;
  for (const ReachCase& c : ReachCases()) {
    SCOPED_TRACE(c.key + " " + std::to_string(c.inside) + " / " + std::to_string(c.outside));
    const int index = keys::KnownKeyIndex(c.key);
    ASSERT_GE(index, 0);
    const PrefType type = keys::KnownKeys()[static_cast<size_t>(index)].type;
    EXPECT_EQ(ReadOne(c.key, Number(type, c.inside)), Refusal::None);
    EXPECT_EQ(savecode::Read(HandMadeCode(c.key, Number(type, c.outside))).refusal, Refusal::Impossible);
    ++covered[c.key];
  }
  for (const keys::KnownKey& key : keys::KnownKeys())
    if (key.type != PrefType::String) {
      EXPECT_GE(covered[key.name], 1) << key.name << " has no case";
    }
}

// The codes a hostile player would make: each once held a game that went on to NaN holdings, a
// balance shown as 0 forever or taps that take a million.
TEST(KeyReach, CodesBeyondPlayAreRefusedAndTheSaveStays) {
  const struct {
    const char* key;
    float value;
  } hostile[] = {{"urun0", 3.4e38f}, {"para", -1e38f}, {"addedMoney", -1e6f}};
  for (const auto& h : hostile) {
    SCOPED_TRACE(h.key);
    std::ostringstream out, err;
    SimHost host;
    ScriptRunner runner(host, out, err);
    std::istringstream script("pref float para 1234\nimport " +
                              HandMadeCode(h.key, Number(PrefType::Float, h.value)) + "\npref dump\n");
    ASSERT_EQ(runner.Run(script), 0) << err.str();
    EXPECT_EQ(out.str(), "import = refused \"" + savecode::RefusalText(Refusal::Impossible) +
                             "\"\npara (float) = 1234\n");
  }
}

// A card's price grows by a fifth at each upgrade (the carpet's by half) and the balance, below the float
// maximum, must cover it: the ceilings of the key table are the levels where that stops.
TEST(KeyReach, CeilingsFollowTheGrowthOfTheOfficesPrices) {
  SimHost host;
  ASSERT_TRUE(host.engine().LoadScene(1));
  float cheapest = kMax;
  int cards = 0;
  for (SceneObject* o : host.engine().scene()->objects()) {
    auto* card = o->GetComponent<MarketUrun>();
    if (!card) continue;
    ++cards;
    cheapest = std::min(cheapest, card->fiyat);
    float price = card->fiyat;
    int level = 1;  // bought at its price
    while (std::isfinite(price) && price < kMax) {
      price = card->type == 3 ? price + price * 0.5f : price + price / 5;
      ++level;
    }
    EXPECT_EQ(keys::reach::kUrunTavani[card->type], static_cast<float>(level)) << "type " << card->type;
  }
  EXPECT_EQ(cards, keys::kUrunSayisi);
  EXPECT_EQ(keys::reach::kUrunFiyat.lowest, cheapest);

  float m = 1;
  for (int step = 0; step < keys::reach::kUrunTavani[3]; ++step) m = m + 0.201f;
  EXPECT_LE(m, keys::reach::kHaliEtkisi.highest);
  EXPECT_GT(m + 0.201f, keys::reach::kHaliEtkisi.highest);

  // The level price: p + 3 sqrt(round(p)) until a float no longer moves.
  float p = 10;
  for (;;) {
    const float next = p + 3.0f * std::sqrt(static_cast<float>(std::nearbyint(static_cast<double>(p))));
    if (next == p) break;
    p = next;
  }
  EXPECT_LE(p, keys::reach::kAddedPrice.highest);
  EXPECT_GT(p * 1.1f, keys::reach::kAddedPrice.highest);
}

// A random value within the key's range, often at or near its ends where the arithmetic is tightest.
PrefValue RandomValue(const keys::KnownKey& key, std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(0, 1);
  PrefValue value;
  value.type = key.type;
  if (key.type == PrefType::String) {
    static const char* letters[] = {"a", "ş", "İ", "ı", "ğ", "Ö", " ", "z"};
    const size_t length = static_cast<size_t>(unit(rng) * static_cast<double>(key.textLimit + 1));
    for (size_t i = 0; i < length && i < key.textLimit; ++i) value.s += letters[rng() % 8];
    return value;
  }
  if (key.type == PrefType::Int) {
    value.i = std::uniform_int_distribution<std::int32_t>(key.ints.lowest, key.ints.highest)(rng);
    return value;
  }
  const double lo = key.floats.lowest, hi = key.floats.highest;
  double v = 0;
  switch (rng() % 5) {
    case 0:
      v = lo;
      break;
    case 1:
      v = hi;
      break;
    case 2:
      v = hi - (hi - lo) * unit(rng) * 1e-3;
      break;
    case 3:
      v = lo + std::min(hi - lo, 1000.0) * unit(rng);
      break;
    default:  // spread over the orders of magnitude of the range
      v = hi <= 1 ? lo + (hi - lo) * unit(rng) : std::max(lo, std::pow(hi, unit(rng)));
      break;
  }
  float f = static_cast<float>(v);
  if (key.whole) f = std::trunc(f);
  if (!key.floats.Holds(f)) f = key.floats.highest;
  value.f = f;
  return value;
}

// Taps, a level, an upgrade of every card, a trade of each asset both ways and a Feysbok move, each
// round; ten rounds of a game minute each.
std::string Round(int round) {
  std::string s = "tap free\ntap free\ntap free\ncall ShopManager.LevelUp\n";
  for (int type = 0; type < keys::kUrunSayisi; ++type)
    s += "call MarketUrun#" + std::to_string(type) + ".LevelUP\n";
  s += "set BorsaManager.dropdownKurSec.value " + std::to_string(round % 4) + "\n";
  s += "set BorsaManager.inputFields[0].text " + std::string(round % 2 ? "100" : "2,5") + "\n";
  s += "call BorsaManager.DolarAl\ncall BorsaManager.DolarAl\ncall BorsaManager.DolarSat\ncall "
       "BorsaManager.DolarSat\n";
  s += "call Feysbok.AdamSec " + std::to_string(round % keys::kKisiSayisi) + "\ncall Feysbok.IliskiHandle " +
       std::to_string(round % 3) + "\n";
  s += "wait 1\n";
  return s;
}

TEST(KeyReach, ImportedGamesPlayOnWithoutNaNOrInfinity) {
  constexpr int kCodes = 200;
  std::mt19937 rng(20261231);
  long checked = 0;
  for (int n = 0; n < kCodes; ++n) {
    Entries entries;
    for (const keys::KnownKey& key : keys::KnownKeys())
      if (rng() % 10 < 7) entries.emplace_back(key.name, RandomValue(key, rng));
    const std::string code = savecode::Make(entries);
    ASSERT_EQ(savecode::Read(code).refusal, Refusal::None) << code;

    std::ostringstream out, err;
    SimHost host;
    ScriptRunner runner(host, out, err);
    std::istringstream start("culture tr-TR\nseed " + std::to_string(n) + "\nimport " + code +
                             "\nimport yes\nload 1\nframes 1\n");
    ASSERT_EQ(runner.Run(start), 0) << err.str();
    for (int round = 0; round < 10; ++round) {
      std::istringstream lines(Round(round));
      ASSERT_EQ(runner.Run(lines), 0) << err.str();
      for (const auto& [key, value] : host.prefs().Entries()) {
        ++checked;
        if (value.type == PrefType::Float) {
          ASSERT_TRUE(std::isfinite(value.f))
              << key << " = " << value.f << " after round " << round << " of code " << code;
        }
      }
    }
  }
  RecordProperty("values_checked", std::to_string(checked));
  EXPECT_GT(checked, kCodes * 10);
}

}  // namespace
}  // namespace hz
