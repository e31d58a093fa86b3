// Saved values the game could never have written (a clock at minute 2147483647, day 0, a level below
// the first, more moves than a day gives): each is read as its key's default with a log line naming the
// key, and the office shows the default. Values at the very ends of what the game writes stay as saved.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/script/script_runner.hpp"
#include "host/sim/sim_host.hpp"

namespace hz {
namespace {

struct RangeCase {
  const char* name;
  const char* pref;      // the pref line that plants the value before the office loads
  const char* expected;  // a `get` line the office must print after its first frame
  bool logged;           // whether the store must report the key as out of range
};

void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<RangeCase>& Cases() {
  static const std::vector<RangeCase> cases = {
      {"MinuteAtTheIntLimit", "pref int dakika 2147483647", "Saat.ClockText.text = \"13:46\"", true},
      {"HourAtTheIntLimit", "pref int saat 2147483647", "Saat.ClockText.text = \"13:46\"", true},
      {"NegativeMinute", "pref int dakika -1", "Saat.ClockText.text = \"13:46\"", true},
      {"MinuteSixty", "pref int dakika 60", "Saat.ClockText.text = \"13:46\"", true},
      {"HourTwentyFour", "pref int saat 24", "Saat.ClockText.text = \"13:46\"", true},
      {"LastMinuteOfTheDayStays", "pref int dakika 59", "Saat.ClockText.text = \"14:00\"", false},
      {"LastHourStays", "pref int saat 23", "Saat.ClockText.text = \"23:46\"", false},
      {"MidnightStays", "pref int saat 0", "Saat.ClockText.text = \"00:46\"", false},
      {"DayZero", "pref float gun 0", "Saat.gunText.text = \"Gun: 1\"", true},
      {"NegativeDay", "pref float gun -3", "Saat.gunText.text = \"Gun: 1\"", true},
      {"LevelZero", "pref float bakanLevel 0", "Tap.bakanLevel = 1", true},
      {"LevelBelowZero", "pref float bakanLevel -7", "Tap.bakanLevel = 1", true},
      {"BusinessLevelBelowZero", "pref float urun0 -2", "MarketUrun#0.level = 0", true},
      {"BusinessLevelOfABoughtCardStays", "pref float urun0 3", "MarketUrun#0.level = 3", false},
      {"NegativeMoves", "pref int hakSayisi -4", "Feysbok.hakSayisi = 5", true},
      {"MoreMovesThanADayGives", "pref int hakSayisi 6", "Feysbok.hakSayisi = 5", true},
      {"NoMovesLeftStays", "pref int hakSayisi 0", "Feysbok.hakSayisi = 0", false},
      {"MoodAboveTheTop", "pref float mood 150", "Mood.mood = 56", true},
      {"FullMoodStays", "pref float mood 100", "Mood.mood = 100", false},
  };
  return cases;
}

class SavedRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SavedRange, AValueTheGameCannotWriteReadsAsTheDefault) {
  const RangeCase& c = GetParam();
  const std::string get = std::string(c.expected).substr(0, std::string(c.expected).find(" = "));
  const std::string script = std::string(c.pref) + "\nload 1\nframes 1\nget " + get + "\n";
  std::ostringstream out, err;
  ::testing::internal::CaptureStderr();
  int status = 0;
  {
    SimHost host;
    ScriptRunner runner(host, out, err);
    std::istringstream lines(script);
    status = runner.Run(lines);
  }
  const std::string logged = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, 0) << err.str();
  EXPECT_EQ(out.str(), std::string(c.expected) + "\n");
  const std::string key = std::string(c.pref).substr(std::string(c.pref).find(' ', 5) + 1);
  const std::string keyQuoted = "\"" + key.substr(0, key.find(' ')) + "\"";
  if (c.logged) {
    EXPECT_NE(logged.find(keyQuoted + " holds"), std::string::npos) << logged;
    EXPECT_NE(logged.find("outside"), std::string::npos) << logged;
  } else {
    EXPECT_EQ(logged, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, SavedRange, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RangeCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace hz
