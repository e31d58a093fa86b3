// Feysbok in the office: moves and the warning panel, each action's chances at their edges (by seeds
// chosen for their draws), bars within 0..100, bribes, and the relationships' daily push on the rates.
#include "daylife/feysbok.hpp"

#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "exchange/borsa_manager.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/button.hpp"
#include "platform/label.hpp"
#include "platform/random.hpp"
#include "platform/scene_object.hpp"
#include "support/office_test.hpp"
#include "treasury/tap.hpp"

namespace hz {
namespace {

// The first seed whose first draw between lo and hi (hi excluded) is r.
std::uint32_t SeedDrawing(int lo, int hi, int r) {
  for (std::uint32_t seed = 1; seed < 200000; ++seed) {
    // A fresh generator for each seed makes this its first draw. The bounds must equal those the
    // tested action uses, or the action may turn the same seed into another number.
    Random probe(seed);
    if (probe.Range(lo, hi) == r) return seed;
  }
  // This failure does not stop the caller, which goes on with seed 0; the search starts at 1, so 0
  // is never a found seed.
  ADD_FAILURE() << "no seed draws " << r << " between " << lo << " and " << hi;
  return 0;
}

// Each test starts from a loaded office. A test that needs a restart writes the prefs and calls
// Load again, which brings the saved values back into the scene.
class FeysbokTest : public OfficeTest {
 protected:
  void SetUp() override { Load(); }
  void Load() {
    LoadOffice();
    // The pointer belongs to the scene just loaded, so it is looked up again on every load.
    feysbok = At<Feysbok>("Managers/Feysbok");
    // A fatal assertion leaves only Load. When SetUp made the call, the test body is then skipped;
    // when the body itself made it, the body carries on.
    ASSERT_NE(feysbok, nullptr);
    // The tests below pick people up to index 5, so six is the least that keeps Bar and Name
    // within their vectors.
    ASSERT_GE(feysbok->sliders.size(), 6u);
    ASSERT_EQ(feysbok->isimler.size(), feysbok->sliders.size());
  }
  // The index is not checked; callers keep it from 0 to the number of sliders less one.
  Slider& Bar(int i) { return *feysbok->sliders[static_cast<size_t>(i)]; }
  std::string Name(int i) { return feysbok->isimler[static_cast<size_t>(i)]; }
  // This is a reference to the live label text, so a test that compares the message across an
  // action has to copy it first.
  const std::string& Message() { return feysbok->metin->text; }

  Feysbok* feysbok = nullptr;
};

TEST_F(FeysbokTest, CastHasSixOrMoreNamedPeopleWithPhotos) {
  for (size_t i = 0; i < feysbok->isimler.size(); ++i) {
    const std::string& name = feysbok->isimler[i];
    EXPECT_GE(name.size(), 2u);
    EXPECT_EQ(name.back(), ' ') << "messages follow the name directly: " << name;
    EXPECT_NE(name.front(), ' ');
    // Comparing with the earlier names alone still covers every pair once.
    for (size_t j = 0; j < i; ++j)
      EXPECT_NE(name, feysbok->isimler[j]) << "the first equal name decides a bribe";
    // Fatal, because the next line indexes fotolar with i.
    ASSERT_LT(i, feysbok->fotolar.size());
    EXPECT_FALSE(feysbok->fotolar[i].empty());
    // The chance cases below rely on these ends: a bar at 95 that gains 10 is expected to stop at
    // 100.
    EXPECT_EQ(Bar(static_cast<int>(i)).minValue(), 0);
    EXPECT_EQ(Bar(static_cast<int>(i)).maxValue(), 100);
  }
}

TEST_F(FeysbokTest, StartRestoresMovesAloneAndEveryBar) {
  EXPECT_EQ(feysbok->hakSayisi, 5);
  // After a load the label holds the bare number; the words "Kalan Hak: " are expected only after
  // a move or a new day.
  EXPECT_EQ(feysbok->KalanHak->text, "5");
  for (size_t i = 0; i < feysbok->sliders.size(); ++i) EXPECT_EQ(Bar(static_cast<int>(i)).value(), 50);

  // Only two bars are saved here, so person 1 shows that a bar without a saved value falls back to
  // 50, and 12.5 shows that fractions survive.
  host.prefs().SetInt("hakSayisi", 2);
  host.prefs().SetFloat("iliski0", 80);
  host.prefs().SetFloat("iliski5", 12.5f);
  Load();
  EXPECT_EQ(feysbok->hakSayisi, 2);
  EXPECT_EQ(feysbok->KalanHak->text, "2");
  EXPECT_EQ(Bar(0).value(), 80);
  EXPECT_EQ(Bar(5).value(), 12.5f);
  EXPECT_EQ(Bar(1).value(), 50);
}

TEST_F(FeysbokTest, LastMoveThenOnlyTheWarningPanelUntilTheNextDay) {
  feysbok->hakSayisi = 1;
  // Nobody has been picked, so the insult goes to person 0 and takes 25 from the starting 50.
  feysbok->IliskiHandle(Feysbok::kufur);
  EXPECT_EQ(feysbok->KalanHak->text, "Kalan Hak: 0");
  EXPECT_EQ(host.prefs().GetInt("hakSayisi", -1), 0);
  EXPECT_EQ(Bar(0).value(), 25);
  EXPECT_FALSE(feysbok->uyariPanel->activeSelf());

  const std::string message = Message();
  // With no moves left the slap must be refused whole. Had it counted, the bar would have gone
  // from 25 to 0 and the message would have changed.
  feysbok->IliskiHandle(Feysbok::tokat);
  EXPECT_TRUE(feysbok->uyariPanel->activeSelf());
  EXPECT_EQ(Message(), message);
  EXPECT_EQ(Bar(0).value(), 25);
  EXPECT_EQ(feysbok->hakSayisi, 0);
  EXPECT_EQ(host.prefs().GetInt("hakSayisi", -1), 0);
  EXPECT_EQ(host.prefs().GetFloat("iliski0", -1), 25);

  // The panel's own button closes it; nothing in Feysbok does.
  SceneObject* close = feysbok->uyariPanel->FindDescendant("Kutu/Kapat");
  ASSERT_NE(close, nullptr);
  close->GetComponent<Button>()->Click();
  EXPECT_FALSE(feysbok->uyariPanel->activeSelf());

  feysbok->YeniGun();
  EXPECT_EQ(feysbok->hakSayisi, 5);
  EXPECT_EQ(feysbok->KalanHak->text, "Kalan Hak: 5");
  EXPECT_EQ(host.prefs().GetInt("hakSayisi", -1), 5);
}

// One row of the chance table: v is the bar before the action, after the bar once it is done, and
// text what follows the person's name in the message.
struct Draw {
  int action;
  float v;
  int r;  // the draw the seed gives; 0 when the action draws nothing
  float after;
  const char* text;
};

// GoogleTest finds this overload through the namespace of Draw and uses it to describe a failing
// row in words instead of raw bytes.
void PrintTo(const Draw& d, std::ostream* os) {
  *os << "action " << d.action << " at " << d.v << " drawing " << d.r << " -> " << d.after;
}

// FeysbokTest already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FeysbokChanceTest : public FeysbokTest, public ::testing::WithParamInterface<Draw> {};

TEST_P(FeysbokChanceTest, OutcomeFollowsTheDrawAndTheRelationship) {
  const Draw& d = GetParam();
  Bar(2).SetValue(d.v);
  feysbok->AdamSec(2);
  // The upper bound is excluded: a chat draws 1 to 70, the other actions that draw use 1 to 100.
  int hi = d.action == Feysbok::sohbet ? 71 : 101;
  // Draws start at 1, which frees 0 to mean that nothing is drawn. Any fixed seed would do for
  // those rows, since it only serves the comparison at the end.
  std::uint32_t seed = d.r > 0 ? SeedDrawing(1, hi, d.r) : 7;
  // Seeding comes right before the action, so that no other draw can use up the chosen number.
  host.engine().random.Seed(seed);
  feysbok->IliskiHandle(d.action);
  EXPECT_EQ(Bar(2).value(), d.after);
  EXPECT_EQ(Message(), Name(2) + d.text);
  EXPECT_EQ(host.prefs().GetFloat("iliski2", -1), d.after);
  // An action without luck leaves the game's draws untouched.
  Random probe(seed);
  if (d.r == 0) {
    // Both generators started from the same seed, so they agree here only while the action has
    // taken nothing from the engine's.
    EXPECT_EQ(host.engine().random.Range(0, 1000000), probe.Range(0, 1000000));
  }
}

// The rows sit on both sides of each threshold. A joke wins on a draw below the bar: at 50, 49
// wins and 50 loses. A bar at 0 is treated as 10, so 9 wins there, while at 1 even the lowest draw
// loses. A flirt at 70 needs a draw below the bar less 10, so 59 wins and 60 loses; at 69 it is a
// slap without a draw.
INSTANTIATE_TEST_SUITE_P(
    Edges, FeysbokChanceTest,
    ::testing::Values(Draw{Feysbok::sakalas, 50, 49, 60, "sakana guldu. <color=green>+10</color>"},
                      Draw{Feysbok::sakalas, 50, 50, 40, "sakana gulmedi... <color=red>-10</color>"},
                      Draw{Feysbok::sakalas, 50, 1, 60, "sakana guldu. <color=green>+10</color>"},
                      Draw{Feysbok::sakalas, 0, 9, 10, "sakana guldu. <color=green>+10</color>"},
                      Draw{Feysbok::sakalas, 0, 10, 0, "sakana gulmedi... <color=red>-10</color>"},
                      Draw{Feysbok::sakalas, 1, 1, 0, "sakana gulmedi... <color=red>-10</color>"},
                      Draw{Feysbok::sakalas, 100, 99, 100, "sakana guldu. <color=green>+10</color>"},
                      Draw{Feysbok::sakalas, 100, 100, 90, "sakana gulmedi... <color=red>-10</color>"},
                      Draw{Feysbok::sakalas, 95, 20, 100, "sakana guldu. <color=green>+10</color>"},
                      Draw{Feysbok::sohbet, 80, 70, 90, "ile sohbet ettiniz. <color=green>+10</color>"},
                      Draw{Feysbok::sohbet, 70, 69, 80, "ile sohbet ettiniz. <color=green>+10</color>"},
                      Draw{Feysbok::sohbet, 70, 70, 60, "sohbet etmek istemedi. <color=red>-10</color>"},
                      Draw{Feysbok::sohbet, 0, 9, 10, "ile sohbet ettiniz. <color=green>+10</color>"},
                      Draw{Feysbok::sohbet, 0, 10, 0, "sohbet etmek istemedi. <color=red>-10</color>"},
                      Draw{Feysbok::flort, 69, 0, 39, "suratiniza tokat atti!. <color=red>-30</color>"},
                      Draw{Feysbok::flort, 20, 0, 0, "suratiniza tokat atti!. <color=red>-30</color>"},
                      Draw{Feysbok::flort, 70, 59, 90, "yanaginizdan optu! <color=green>+20</color>"},
                      Draw{Feysbok::flort, 70, 60, 50, "umursamiyor. <color=red>-20</color>"},
                      Draw{Feysbok::flort, 100, 89, 100, "yanaginizdan optu! <color=green>+20</color>"},
                      Draw{Feysbok::flort, 100, 90, 80, "umursamiyor. <color=red>-20</color>"},
                      Draw{Feysbok::kufur, 50, 0, 25, "size cok sinirlendi. <color=red>-25</color>"},
                      Draw{Feysbok::kufur, 10, 0, 0, "size cok sinirlendi. <color=red>-25</color>"},
                      Draw{Feysbok::tokat, 20, 0, 0, "sizden dayak yedi. <color=red>-40</color>"},
                      Draw{Feysbok::tokat, 90, 0, 50, "sizden dayak yedi. <color=red>-40</color>"}));

TEST_F(FeysbokTest, ChatDrawsBelowSeventyOne) {
  // Over many draws a chat at 70 fails only on a draw of exactly 70 (1 in 70); a draw up to 100
  // would fail far more often.
  int failures = 0;
  for (int i = 0; i < 700; ++i) {
    // The bar is put back each round, because a win would leave it at 80, where no draw up to 70
    // can fail.
    Bar(0).SetValue(70);
    // Each action spends a move, so without this refill the warning panel would stop the loop
    // after five rounds.
    feysbok->hakSayisi = 5;
    feysbok->IliskiHandle(Feysbok::sohbet);
    if (Bar(0).value() < 70) ++failures;
  }
  EXPECT_GT(failures, 0);
  // About 700 / 70 = 10 failures are expected. With draws up to 100, the 31 values from 70 to 100
  // would fail, about 217 times.
  EXPECT_LT(failures, 30);
}

TEST_F(FeysbokTest, ActionsBeforeAnyPickGoToPersonZeroAndAPickShowsThePerson) {
  feysbok->IliskiHandle(Feysbok::tokat);
  EXPECT_EQ(Bar(0).value(), 10);
  EXPECT_EQ(Message(), Name(0) + "sizden dayak yedi. <color=red>-40</color>");

  feysbok->AdamSec(4);
  EXPECT_EQ(feysbok->seciliAdam, 4);
  EXPECT_EQ(feysbok->targetName->text, Name(4));
  EXPECT_EQ(feysbok->targetKisiFoto->sprite, feysbok->fotolar[4]);
  // The pick now directs the action: person 4 falls from 50 to 25 while person 0 keeps the 10 left
  // by the slap.
  feysbok->IliskiHandle(Feysbok::kufur);
  EXPECT_EQ(Bar(4).value(), 25);
  EXPECT_EQ(Bar(0).value(), 10);
  EXPECT_EQ(host.prefs().GetFloat("iliski4", -1), 25);
}

TEST_F(FeysbokTest, UnknownActionSpendsTheMoveOnly) {
  // A marker text tells an untouched message apart from one that was cleared.
  feysbok->metin->text = "onceki";
  feysbok->IliskiHandle(9);
  EXPECT_EQ(feysbok->hakSayisi, 4);
  EXPECT_EQ(Message(), "onceki");
  EXPECT_EQ(Bar(0).value(), 50);
  feysbok->YaziTemizle();
  EXPECT_EQ(Message(), "");
}

TEST_F(FeysbokTest, BribeNeedsMoreThanItsPrice) {
  // Exactly the price is refused, as the treasury must hold more than 250000. The refused attempt
  // still costs a move, from 5 to 4.
  tap->mainMoney = 250000;
  float dolar = borsa->dolarKuru;
  feysbok->IliskiHandle(Feysbok::gidikla);
  EXPECT_EQ(Message(), "<color=red>RUSVET ICIN YETERLI PARANIZ YOK. (250B)</color>");
  EXPECT_EQ(tap->mainMoney, 250000);
  EXPECT_EQ(Bar(0).value(), 50);
  EXPECT_EQ(borsa->dolarKuru, dolar);
  EXPECT_EQ(feysbok->hakSayisi, 4);

  tap->mainMoney = 250001;
  feysbok->IliskiHandle(Feysbok::gidikla);
  EXPECT_EQ(Message(), Name(0) + "rusveti kabul etti ve dolar 0.25 ₺ dustu. <color=green>+10</color>");
  EXPECT_EQ(tap->mainMoney, 1);
  EXPECT_EQ(host.prefs().GetFloat("para", -1), 1);
  EXPECT_EQ(Bar(0).value(), 60);
  EXPECT_EQ(borsa->dolarKuru, dolar - 0.25f);
}

struct Bribe {
  int person;
  const char* culture;
  const char* text;  // after the name
  // A pointer to member lets one test body read whichever rate the person controls.
  float BorsaManager::*rate;
  float drop;
};

void PrintTo(const Bribe& b, std::ostream* os) {
  *os << "person " << b.person << " in " << b.culture;
}

class FeysbokBribeTest : public FeysbokTest, public ::testing::WithParamInterface<Bribe> {};

TEST_P(FeysbokBribeTest, PersonsRateFallsAndTheMessageNamesIt) {
  const Bribe& b = GetParam();
  // The culture is set before the bribe because the message is formatted with its decimal sign:
  // 0.25 in en-US, 0,25 in tr-TR.
  host.SetCulture(*Culture::Find(b.culture));
  tap->mainMoney = 1000000;
  float before = borsa->*b.rate;
  feysbok->AdamSec(b.person);
  feysbok->IliskiHandle(Feysbok::gidikla);
  EXPECT_EQ(Message(), Name(b.person) + b.text);
  EXPECT_EQ(borsa->*b.rate, before - b.drop);
  EXPECT_EQ(tap->mainMoney, 750000);
}

// Persons 0 to 3 stand for the dollar, euro, pound and gold in that order; gold drops by 10, the
// currencies by 0.25.
INSTANTIATE_TEST_SUITE_P(
    FirstFour, FeysbokBribeTest,
    ::testing::Values(Bribe{0, "en-US", "rusveti kabul etti ve dolar 0.25 ₺ dustu. <color=green>+10</color>",
                            &BorsaManager::dolarKuru, 0.25f},
                      Bribe{1, "en-US", "rusveti kabul etti ve euro 0.25 ₺ dustu. <color=green>+10</color>",
                            &BorsaManager::euroKuru, 0.25f},
                      Bribe{2, "tr-TR", "rusveti kabul etti ve pound 0,25 ₺ dustu. <color=green>+10</color>",
                            &BorsaManager::poundKuru, 0.25f},
                      Bribe{3, "tr-TR", "rusveti kabul etti ve altın 10 ₺ dustu. <color=green>+10</color>",
                            &BorsaManager::altınKuru, 10.0f}));

TEST_F(FeysbokTest, BribeOfSomeoneWithoutARateMovesNoRateAndReportsNoDrop) {
  // Enough for the three bribes of this test, two to person 5 and one to person 0, which leaves
  // 250000.
  tap->mainMoney = 1000000;
  float d = borsa->dolarKuru, e = borsa->euroKuru, p = borsa->poundKuru, g = borsa->altınKuru;
  // Before any bribe, and after one that did move the dollar.
  for (int round = 0; round < 2; ++round) {
    feysbok->AdamSec(5);
    feysbok->IliskiHandle(Feysbok::gidikla);
    // The second round would show a drop left over from the dollar bribe if the message reused it.
    EXPECT_EQ(Message(), Name(5) + "rusveti kabul etti. <color=green>+10</color>");
    EXPECT_EQ(borsa->dolarKuru, round == 0 ? d : d - 0.25f);
    EXPECT_EQ(borsa->euroKuru, e);
    EXPECT_EQ(borsa->poundKuru, p);
    EXPECT_EQ(borsa->altınKuru, g);
    if (round == 0) {
      feysbok->AdamSec(0);
      feysbok->IliskiHandle(Feysbok::gidikla);
    }
  }
  EXPECT_EQ(Bar(5).value(), 70);
  EXPECT_EQ(tap->mainMoney, 250000);
  EXPECT_EQ(feysbok->hakSayisi, 2);
}

TEST_F(FeysbokTest, NewDayPushesTheFourRatesByTheirRelationships) {
  const float start[4] = {6, 7, 8, 300};
  borsa->dolarKuru = start[0];
  borsa->euroKuru = start[1];
  borsa->poundKuru = start[2];
  borsa->altınKuru = start[3];
  Bar(0).SetValue(80);
  // Exactly 50 is the neutral point, so the euro and gold must stay as they are, to the last bit.
  Bar(1).SetValue(50);
  Bar(2).SetValue(20);
  Bar(3).SetValue(50);
  Bar(4).SetValue(0);  // people beyond the fourth move nothing
  feysbok->hakSayisi = 0;
  feysbok->YeniGun();
  // Above 50 a rate falls by 0.002 for each point of the bar: 80 x 0.002 = 0.16.
  EXPECT_NEAR(borsa->dolarKuru - start[0], -0.16f, 1e-6f);
  EXPECT_EQ(borsa->euroKuru, start[1]);
  // Below 50 a rate rises with the distance from 100, the pound at half strength: (100 - 20) x
  // 0.001 = 0.08.
  EXPECT_NEAR(borsa->poundKuru - start[2], 0.08f, 1e-6f);
  EXPECT_EQ(borsa->altınKuru, start[3]);
  EXPECT_EQ(feysbok->hakSayisi, 5);

  // The extremes: 100 lowers by 0.2, 0 raises by 0.2 (the pound by 0.1), 51 lowers by 0.102.
  Bar(0).SetValue(100);
  Bar(1).SetValue(0);
  Bar(2).SetValue(0);
  // One point past neutral already brings the full 51 x 0.002 = 0.102, so the push jumps at 50
  // instead of growing from zero.
  Bar(3).SetValue(51);
  // The new day above has already moved the rates, so fresh starting values are taken.
  float d = borsa->dolarKuru, e = borsa->euroKuru, p = borsa->poundKuru, g = borsa->altınKuru;
  feysbok->KurDegisim();
  EXPECT_NEAR(borsa->dolarKuru - d, -0.2f, 1e-6f);
  EXPECT_NEAR(borsa->euroKuru - e, 0.2f, 1e-6f);
  EXPECT_NEAR(borsa->poundKuru - p, 0.1f, 1e-6f);
  // Floats near 300 lie about 0.00003 apart, so gold needs a wider tolerance than the currencies.
  EXPECT_NEAR(borsa->altınKuru - g, -0.102f, 1e-4f);
}

TEST_F(FeysbokTest, BarsAreRestoredBeforeTheFirstNewDayOfARun) {
  host.prefs().SetFloat("iliski0", 100);
  host.prefs().SetFloat("iliski2", 0);
  Load();
  borsa->dolarKuru = 5;
  borsa->poundKuru = 5;
  // No frame runs between the load and the new day. Bars still at 50 would leave both rates at 5;
  // the saved 100 and 0 give 5 - 0.2 and 5 + 0.1.
  feysbok->YeniGun();
  EXPECT_NEAR(borsa->dolarKuru, 4.8f, 1e-6f);
  EXPECT_NEAR(borsa->poundKuru, 5.1f, 1e-6f);
}

}  // namespace
}  // namespace hz
