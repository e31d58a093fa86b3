// The office clock in the office scene: the first step, the length of a game minute, two-digit texts,
// the day change, the light of every hour and its fade, and the clock standing still with time.
#include "daylife/saat.hpp"

#include <string>

#include <gtest/gtest.h>

#include "daylife/feysbok.hpp"
#include "daylife/mood.hpp"
#include "exchange/borsa_manager.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/label.hpp"
#include "platform/light2d.hpp"
#include "platform/scene_object.hpp"
#include "support/office_test.hpp"

namespace hz {
namespace {

constexpr double kFrame = 1.0 / 60;

class SaatTest : public OfficeTest {
 protected:
  void SetUp() override { Load(); }
  void Load() {
    LoadOffice();
    saat = At<Saat>("Managers/Saat");
    ASSERT_NE(saat, nullptr);
    light = saat->LightObj->GetComponent<Light2D>();
    ASSERT_NE(light, nullptr);
  }
  // Starts the office at a saved time and light.
  void LoadAt(int hour, int minute, float intensity, float day = 1) {
    host.prefs().SetInt("saat", hour);
    host.prefs().SetInt("dakika", minute);
    host.prefs().SetFloat("isik", intensity);
    host.prefs().SetFloat("gun", day);
    Load();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) host.RunFrame(kFrame);
  }
  std::string Clock() const { return saat->ClockText->text; }

  Saat* saat = nullptr;
  Light2D* light = nullptr;
};

TEST_F(SaatTest, NewGameShowsDayOneAtOnceAndTheFirstStepIsAMinuteOn) {
  EXPECT_EQ(saat->gunText->text, "Gun: 1");
  EXPECT_EQ(saat->saat, 13);
  EXPECT_EQ(saat->dakika, 45);
  EXPECT_EQ(light->intensity, 1);
  EXPECT_FALSE(host.prefs().Has("saat"));
  Frames(1);
  EXPECT_EQ(Clock(), "13:46");
  EXPECT_EQ(host.prefs().GetInt("saat", -1), 13);
  EXPECT_EQ(host.prefs().GetInt("dakika", -1), 46);
  EXPECT_EQ(host.prefs().GetFloat("gun", -1), 1);
}

// The scene gives a game minute 1 second; the next step starts on the frame after the wait ends.
TEST_F(SaatTest, AGameMinuteLastsSaatHiziPlusAFrame) {
  ASSERT_EQ(saat->SaatHızı, 1);
  Frames(1);
  Frames(60);
  EXPECT_EQ(Clock(), "13:46");
  Frames(1);
  EXPECT_EQ(Clock(), "13:47");
  Frames(60);
  EXPECT_EQ(Clock(), "13:47");
  Frames(1);
  EXPECT_EQ(Clock(), "13:48");
}

TEST_F(SaatTest, HoursAndMinutesBelowTenGetALeadingZero) {
  struct Case {
    int hour, minute;
    const char* shown;
  };
  const Case cases[] = {
      {9, 4, "09:05"}, {0, 8, "00:09"}, {9, 9, "09:10"}, {10, 0, "10:01"}, {12, 59, "13:00"}};
  for (const Case& c : cases) {
    LoadAt(c.hour, c.minute, 1);
    Frames(1);
    EXPECT_EQ(Clock(), c.shown) << c.hour << ":" << c.minute;
  }
}

TEST_F(SaatTest, MidnightStartsANewDayThenShowsAndSavesTheTime) {
  LoadAt(23, 59, 0.5f, 6);
  EXPECT_EQ(saat->gunText->text, "Gun: 6");
  Frames(1);
  EXPECT_EQ(saat->gunSayac, 7);
  EXPECT_EQ(saat->gunText->text, "Gun: 7");
  EXPECT_EQ(Clock(), "00:00");
  EXPECT_EQ(host.prefs().GetInt("saat", -1), 0);
  EXPECT_EQ(host.prefs().GetInt("dakika", -1), 0);
  EXPECT_EQ(host.prefs().GetFloat("gun", -1), 7);
  // Hour 0 is night: the light starts to dim, and the hour saves what it was before.
  EXPECT_EQ(host.prefs().GetFloat("isik", -1), 0.5f);
  Frames(20);
  EXPECT_EQ(light->intensity, 0.5f - 0.1f);
}

// The new day restores the Feysbok moves and lets the relationships move the rates before the mood
// reads them: a liked first person takes 0.2 off the dollar, which moves the sum of the three rates
// from 10.05 (mood -5) to 9.85 (mood +1).
TEST_F(SaatTest, TheMoodOfANewDayReadsTheRatesMovedByFeysbok) {
  host.prefs().SetInt("hakSayisi", 1);
  host.prefs().SetFloat("iliski0", 100);
  LoadAt(23, 59, 1);
  ASSERT_NE(saat->feysbok, nullptr);
  ASSERT_NE(saat->MoodManager, nullptr);
  auto* borsa = host.engine().scene()->FindWithTag("BorsaManager")->GetComponent<BorsaManager>();
  borsa->dolarKuru = 4.05f;
  borsa->euroKuru = 3;
  borsa->poundKuru = 3;
  borsa->altınKuru = 300;
  if (saat->MoodManager->Hackerlar) saat->MoodManager->Hackerlar->SetActive(false);
  const float mood = saat->MoodManager->mood;
  Frames(1);
  EXPECT_EQ(saat->gunText->text, "Gun: 2");
  EXPECT_EQ(saat->feysbok->hakSayisi, 5);
  EXPECT_EQ(host.prefs().GetInt("hakSayisi", -1), 5);
  EXPECT_FLOAT_EQ(borsa->dolarKuru, 4.05f - 0.2f);
  EXPECT_EQ(saat->MoodManager->mood, mood + 1);
}

TEST_F(SaatTest, TheDayCounterIsWrittenInTheCulture) {
  host.SetCulture(*Culture::Find("tr-TR"));
  LoadAt(8, 0, 1, 2.5f);
  EXPECT_EQ(saat->gunText->text, "Gun: 2,5");
}

// At 05:00 at night's level the light fades up by 0.2 within 0.3 seconds; "isik" keeps the old value.
TEST_F(SaatTest, MorningFadeAtFive) {
  LoadAt(4, 59, 0.3f);
  Frames(1);
  EXPECT_EQ(Clock(), "05:00");
  EXPECT_EQ(light->intensity, 0.3f);
  EXPECT_EQ(host.prefs().GetFloat("isik", -1), 0.3f);
  Frames(9);
  EXPECT_GT(light->intensity, 0.3f);
  EXPECT_LT(light->intensity, 0.5f);
  Frames(10);
  EXPECT_EQ(light->intensity, 0.5f);
  EXPECT_EQ(host.prefs().GetFloat("isik", -1), 0.3f);
}

TEST_F(SaatTest, EachFullHourMovesTheLightByItsRule) {
  struct Case {
    int hourBefore;
    float before, after;
  };
  const Case cases[] = {
      {4, 0.3f, 0.3f + 0.2f},     // 05:00, dark morning: brighter
      {16, 0.95f, 0.95f + 0.2f},  // 17:00 is still day
      {17, 1, 1 - 0.1f},          // 18:00 is night
      {22, 0.35f, 0.35f - 0.1f},  // 23:00, above the night's floor
      {23, 0.31f, 0.31f - 0.1f},  // 00:00 is night too
      {9, 1, 1},                  // bright enough by day
      {4, 1.1f, 1.1f},
      {1, 0.3f, 0.3f},  // dark enough by night
      {20, 0.2f, 0.2f},
  };
  for (const Case& c : cases) {
    LoadAt(c.hourBefore, 59, c.before);
    Frames(1);
    SCOPED_TRACE(Clock());
    EXPECT_EQ(host.prefs().GetFloat("isik", -1), c.before);
    Frames(20);
    EXPECT_EQ(light->intensity, c.after);
  }
}

// A new game's light through its first day and into the second night, an hour at a time.
TEST_F(SaatTest, TheLightThroughADay) {
  struct Hour {
    int hour;
    float intensity;
  };
  const Hour hours[] = {{14, 1},    {17, 1},    {18, 0.9f}, {19, 0.8f}, {23, 0.4f}, {0, 0.3f},
                        {1, 0.3f},  {4, 0.3f},  {5, 0.5f},  {6, 0.7f},  {7, 0.9f},  {8, 1.1f},
                        {12, 1.1f}, {17, 1.1f}, {18, 1.0f}, {0, 0.4f},  {1, 0.3f},  {4, 0.3f}};
  saat->SaatHızı = 1e6f;  // only these hours pass
  for (const Hour& h : hours) {
    do {
      saat->SaatSay();
      Frames(20);  // lets the fade end
    } while (saat->saat != h.hour);
    EXPECT_NEAR(light->intensity, h.intensity, 1e-5) << "at " << h.hour;
  }
  EXPECT_EQ(saat->gunSayac, 3);
}

TEST_F(SaatTest, TheClockStandsStillWithTime) {
  Frames(1);
  host.engine().time.timeScale = 0;
  Frames(300);
  EXPECT_EQ(Clock(), "13:46");
  host.engine().time.timeScale = 1;
  Frames(61);
  EXPECT_EQ(Clock(), "13:47");
}

}  // namespace
}  // namespace hz
