// The mood meter in the office: the daily change at every edge of its table, the gold and hacker
// bonuses, both sets of state bounds, and a bankruptcy whose delete outlasts the clock step behind it.
#include "daylife/mood.hpp"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "daylife/feysbok.hpp"
#include "daylife/saat.hpp"
#include "exchange/borsa_manager.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/button.hpp"
#include "platform/label.hpp"
#include "platform/scene_object.hpp"
#include "support/office_test.hpp"
#include "treasury/tap.hpp"

namespace hz {
namespace {

class MoodTest : public OfficeTest {
 protected:
  void SetUp() override { Load(); }
  void Load() {
    LoadOffice();
    mood = At<Mood>("Managers/Mood");
    ASSERT_NE(mood, nullptr);
    ASSERT_NE(mood->Hackerlar, nullptr);
    ASSERT_NE(mood->IflasScreen, nullptr);
  }
  // Rates whose dollar, euro and pound sum to s, and gold.
  void Rates(float s, float gold) {
    borsa->dolarKuru = s;
    borsa->euroKuru = 0;
    borsa->poundKuru = 0;
    borsa->altınKuru = gold;
  }
  Color Fill() const {
    return mood->MoodSlider->gameObject->FindDescendant("Fill Area/Fill")->GetComponent<Image>()->color;
  }
  void ExpectState(int index, const char* word) {
    EXPECT_EQ(mood->MoodText->text, word);
    EXPECT_EQ(mood->MoodImage->sprite, mood->Moods[static_cast<size_t>(index)]);
    EXPECT_EQ(Fill(), mood->Colors[static_cast<size_t>(index)]);
  }
  void TapAt(Vec2 point) {
    host.engine().input.QueuePointerDown(point);
    Frames(1);
    host.engine().input.QueuePointerUp();
    Frames(1);
  }

  Mood* mood = nullptr;
};

struct Step {
  float sum;
  float change;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Step;
// otherwise a failing case would print as raw bytes.
void PrintTo(const Step& s, std::ostream* os) {
  *os << "S " << s.sum << " -> " << s.change;
}

class MoodTableTest : public MoodTest, public ::testing::WithParamInterface<Step> {};

TEST_P(MoodTableTest, SumOfTheThreeRatesMovesTheMood) {
  // Gold at 300 is above the bonus limit of 150 and the hackers start hidden, so only the sum
  // moves the mood.
  Rates(GetParam().sum, 300);
  // From 50 the table reaches 40 to 80, so neither end of the meter cuts a change short.
  mood->mood = 50;
  mood->SetMood();
  EXPECT_EQ(mood->mood, 50 + GetParam().change);
  EXPECT_EQ(host.prefs().GetFloat("mood", -1), 50 + GetParam().change);
}

// Values come in pairs around each bound, and the bound itself belongs to the lower band: 20 gives
// -5, 20.01 gives -10. A sum below zero stays in the last band.
INSTANTIATE_TEST_SUITE_P(Edges, MoodTableTest,
                         ::testing::Values(Step{1000, -10}, Step{20.01f, -10}, Step{20, -5}, Step{10.01f, -5},
                                           Step{10, 1}, Step{7.01f, 1}, Step{7, 5}, Step{5.01f, 5},
                                           Step{5, 10}, Step{4.01f, 10}, Step{4, 15}, Step{3.01f, 15},
                                           Step{3, 30}, Step{0, 30}, Step{-2, 30}));

TEST_F(MoodTest, SumTakesEveryOneOfTheThreeRates) {
  // 6 + 7 + 8 = 21 gives -10. Leaving out any one rate would give 15, 14 or 13, which is -5 and a
  // mood of 51.
  borsa->dolarKuru = 6;
  borsa->euroKuru = 7;
  borsa->poundKuru = 8;
  borsa->altınKuru = 300;
  mood->mood = 56;
  mood->SetMood();
  EXPECT_EQ(mood->mood, 46);
  ExpectState(1, "Durgun");

  // Goes on from the 46 above: a sum of 3 gives +30 and the cheap gold +5, so 81.
  borsa->dolarKuru = borsa->euroKuru = borsa->poundKuru = 1;
  borsa->altınKuru = 30;
  mood->SetMood();
  EXPECT_EQ(mood->mood, 81);
  ExpectState(0, "Mutlu");
}

TEST_F(MoodTest, CheapGoldAddsFiveUpToExactly150) {
  const struct { float gold, change; } cases[] = {{150, 5}, {150.01f, 0}, {0, 5}, {-3, 5}, {1000, 0}};
  for (const auto& c : cases) {
    // A sum of 25 costs 10, so 40 is the base to which the gold bonus is added.
    Rates(25, c.gold);
    mood->mood = 50;
    mood->SetMood();
    EXPECT_EQ(mood->mood, 40 + c.change) << "gold " << c.gold;
  }
}

TEST_F(MoodTest, HackersCountOnlyWhileShownWithAllTheirParents) {
  SceneObject* hackers = mood->Hackerlar;
  SceneObject* corner = hackers->parent();
  ASSERT_NE(corner, nullptr);
  EXPECT_FALSE(hackers->activeSelf()) << "the hackers start hidden";
  const struct {
    bool self, parent;
    float change;
  } cases[] = {{false, true, 0}, {true, true, 5}, {true, false, 0}, {false, false, 0}};
  // The third row decides it: the hackers' own flag is on but the parent is hidden, and no bonus
  // comes. Reading only their own flag would give 45.
  for (const auto& c : cases) {
    hackers->SetActive(c.self);
    corner->SetActive(c.parent);
    Rates(25, 300);
    mood->mood = 50;
    mood->SetMood();
    EXPECT_EQ(mood->mood, 40 + c.change) << "self " << c.self << ", parent " << c.parent;
  }
}

TEST_F(MoodTest, DayAndRestartUseTheirOwnStagnantBound) {
  // After a day: above 70 happy, above 35 stagnant.
  const struct {
    float before, after;
    int index;
    const char* word;
  } days[] = {{69, 70, 1, "Durgun"},
              {69.5f, 70.5f, 0, "Mutlu"},
              {34, 35, 2, "Mutsuz"},
              {34.5f, 35.5f, 1, "Durgun"},
              {37, 38, 1, "Durgun"}};
  for (const auto& d : days) {
    // A sum of 8 lies in the band above 7 and up to 10.
    Rates(8, 300);  // +1
    mood->mood = d.before;
    mood->SetMood();
    EXPECT_EQ(mood->mood, d.after);
    ExpectState(d.index, d.word);
  }
  // After a restart: above 40 stagnant, and a mood of 38 reads unhappy.
  const struct {
    float saved;
    int index;
    const char* word;
  } starts[] = {{38, 2, "Mutsuz"},   {40, 2, "Mutsuz"}, {40.5f, 1, "Durgun"}, {70, 1, "Durgun"},
                {70.5f, 0, "Mutlu"}, {100, 0, "Mutlu"}, {0, 2, "Mutsuz"}};
  for (const auto& s : starts) {
    // The store outlives the scene, so writing the value and loading again is a restart with that
    // save.
    host.prefs().SetFloat("mood", s.saved);
    Load();
    EXPECT_EQ(mood->mood, s.saved);
    EXPECT_EQ(mood->MoodSlider->value(), s.saved);
    ExpectState(s.index, s.word);
  }
}

TEST_F(MoodTest, NewGameIsStagnantAt56) {
  EXPECT_EQ(mood->mood, 56);
  EXPECT_EQ(mood->MoodSlider->value(), 56);
  ExpectState(1, "Durgun");
}

TEST_F(MoodTest, MoodAboveHundredShowsHappyAndIsSavedAsHundred) {
  // 95 + 30 would be 125; the meter stops at 100 before it is shown and saved.
  Rates(3, 300);
  mood->mood = 95;
  mood->SetMood();
  EXPECT_EQ(mood->mood, 100);
  EXPECT_EQ(mood->MoodSlider->value(), 100);
  EXPECT_EQ(host.prefs().GetFloat("mood", -1), 100);
  ExpectState(0, "Mutlu");
}

TEST_F(MoodTest, BankruptcyStopsTheGameAndEmptiesTheStoreAtTheFrameEnd) {
  host.prefs().SetFloat("para", 777);
  Load();
  // The point is one where a tap earns while the game runs: the control for the taps below.
  const Vec2 free{150, 540};  // beside the bankruptcy box, once it shows
  const float before = tap->mainMoney;
  TapAt(free);
  ASSERT_GT(tap->mainMoney, before);
  Rates(25, 300);
  mood->mood = 5;
  mood->SetMood();
  EXPECT_EQ(mood->mood, 0);
  ExpectState(2, "Mutsuz");
  EXPECT_EQ(mood->MoodSlider->value(), 0);
  EXPECT_TRUE(tap->iflas);
  EXPECT_TRUE(mood->IflasScreen->ActiveInHierarchy());
  EXPECT_EQ(host.engine().time.timeScale, 0);

  Frames(1);
  EXPECT_TRUE(host.prefs().Entries().empty());
  // Nothing of the stopped game is saved again, and taps earn nothing: not only because the screen
  // covers the office, since with the screen hidden the same tap still earns nothing.
  float money = tap->mainMoney;
  TapAt(free);
  EXPECT_EQ(tap->mainMoney, money);
  mood->IflasScreen->SetActive(false);
  TapAt(free);
  EXPECT_EQ(tap->mainMoney, money);
  tap->AddMoney(5, false, false, false);
  EXPECT_TRUE(host.prefs().Entries().empty());
}

TEST_F(MoodTest, BankruptcyScreenLeadsBackToTheMenu) {
  Rates(25, 300);
  mood->mood = 1;
  mood->SetMood();
  SceneObject* button = mood->IflasScreen->FindDescendant("Kutu/AnaMenuButonu");
  ASSERT_NE(button, nullptr);
  button->GetComponent<Button>()->Click();
  // The click only asks for the menu; the scene has changed once a frame has run.
  Frames(1);
  EXPECT_EQ(host.engine().scene()->index(), 0);
  EXPECT_EQ(host.engine().time.timeScale, 1);
}

// The day change inside a clock step: Feysbok's new day, then the mood, then the clock saves its time.
// The bankruptcy's delete comes after all of it, so a continue begins a new game.
TEST_F(MoodTest, BankruptcyInTheClockStepLeavesNothingToContinue) {
  // The first clock step adds a minute, so 23:59 on day 7 turns into midnight of day 8 in a single
  // frame.
  host.prefs().SetInt("saat", 23);
  host.prefs().SetInt("dakika", 59);
  host.prefs().SetFloat("gun", 7);
  host.prefs().SetFloat("mood", 5);
  host.prefs().SetFloat("para", 5000);
  Load();
  Scene& scene = *host.engine().scene();
  auto* saat = scene.FindByPath("Managers/Saat")->GetComponent<Saat>();
  auto* feysbok = scene.FindByPath("Managers/Feysbok")->GetComponent<Feysbok>();
  ASSERT_NE(saat, nullptr);
  saat->feysbok = feysbok;
  saat->MoodManager = mood;
  // 30 is far above the bound of 20, so a small shift of the rates by Feysbok before the mood
  // reads them still leaves -10, and 5 becomes 0.
  Rates(30, 300);

  Frames(1);
  EXPECT_EQ(saat->gunSayac, 8);
  EXPECT_TRUE(tap->iflas);
  EXPECT_TRUE(host.prefs().Entries().empty()) << "the clock's own saves of this step are gone too";
  // Two seconds would be about two game minutes at normal pace; with time stopped the clock stays
  // at 00:00 and saves nothing.
  Frames(120);
  EXPECT_EQ(saat->saat, 0);
  EXPECT_EQ(saat->dakika, 0);
  EXPECT_TRUE(host.prefs().Entries().empty());

  // Continue: the defaults of a new game, at the normal pace.
  Load();
  // Load refreshes only the fixture's own pointers; this local one still points into the scene
  // before it.
  saat = host.engine().scene()->FindByPath("Managers/Saat")->GetComponent<Saat>();
  EXPECT_EQ(host.engine().time.timeScale, 1);
  EXPECT_EQ(saat->saat, 13);
  EXPECT_EQ(saat->dakika, 45);
  EXPECT_EQ(saat->gunSayac, 1);
  EXPECT_EQ(mood->mood, 56);
  EXPECT_EQ(tap->mainMoney, 0);
  EXPECT_FALSE(tap->iflas);
  EXPECT_FALSE(mood->IflasScreen->activeSelf());
}

}  // namespace
}  // namespace hz
