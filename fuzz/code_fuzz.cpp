// Save codes as a player could paste them: any text, and any bytes wrapped as a code of any version
// with a right checksum (so the fuzzer gets past it to the layout and the values). A code that reads must
// hold only keys of the game with values the game can write, and its entries must make a code that reads back
// to the same entries; and the game it holds, put in place of the save and played for two seconds (taps, a
// level, an upgrade of every card, a trade), must keep every float of the store finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "host/script/script_runner.hpp"
#include "host/sim/sim_host.hpp"
#include "treasury/prefs_keys.hpp"
#include "treasury/save_code.hpp"

namespace {

bool Same(const hz::savecode::Entries& a, const hz::savecode::Entries& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const hz::PrefValue& x = a[i].second;
    const hz::PrefValue& y = b[i].second;
    if (a[i].first != b[i].first || x.type != y.type || x.i != y.i || x.s != y.s ||
        std::memcmp(&x.f, &y.f, sizeof x.f) != 0)
      return false;
  }
  return true;
}

constexpr const char* kPlay = R"(load 1
tap free
call ShopManager.LevelUp
call MarketUrun#0.LevelUP
call MarketUrun#1.LevelUP
call MarketUrun#2.LevelUP
call MarketUrun#3.LevelUP
call MarketUrun#4.LevelUP
call MarketUrun#5.LevelUP
call MarketUrun#6.LevelUP
call MarketUrun#7.LevelUP
call MarketUrun#8.LevelUP
set BorsaManager.inputFields[0].text 50
call BorsaManager.DolarAl
call BorsaManager.DolarAl
call BorsaManager.DolarSat
call BorsaManager.DolarSat
wait 2
)";

// One office for every input: a fresh host per code would spend the fuzzer's time on loading.
void Play(const hz::savecode::Entries& entries) {
  static hz::SimHost host;
  static std::ostringstream out, err;
  static hz::ScriptRunner runner(host, out, err);
  out.str("");
  err.str("");
  host.engine().prefs.Seal(false);
  host.engine().prefs.ReplaceAll(entries);
  std::istringstream lines(kPlay);
  if (runner.Run(lines) != 0) __builtin_trap();
  for (const auto& [key, value] : host.engine().prefs.Entries())
    if (value.type == hz::PrefType::Float && !std::isfinite(value.f)) __builtin_trap();
}

void Check(const std::string& code) {
  const hz::savecode::Reading reading = hz::savecode::Read(code);
  if (!reading.ok()) {
    if (!reading.entries.empty()) __builtin_trap();
    return;
  }
  for (const auto& [key, value] : reading.entries) {
    const int index = hz::keys::KnownKeyIndex(key);
    if (index < 0 || !hz::keys::KnownKeys()[static_cast<size_t>(index)].Holds(value)) __builtin_trap();
  }
  const hz::savecode::Reading again = hz::savecode::Read(hz::savecode::Make(reading.entries));
  if (!again.ok() || !Same(again.entries, reading.entries)) __builtin_trap();
  Play(reading.entries);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    Check(rest);
    return 0;
  }
  // The rest of the first byte picks the version the bytes are wrapped as: 1 for 0x01, 2 for 0x03, ...
  const std::string prefix = hz::savecode::Prefix(1 + (data[0] / 2) % hz::savecode::kNewestVersion);
  std::string body = rest;
  const std::uint32_t crc = hz::savecode::Crc32(prefix + body);
  for (int shift = 24; shift >= 0; shift -= 8) body += static_cast<char>((crc >> shift) & 0xFF);
  Check(prefix + hz::savecode::Base64Url(body));
  return 0;
}
