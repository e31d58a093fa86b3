// The treasury's floating texts: a tap shows every digit of its credit, an egg its short money text.
#include "treasury/tap.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "host/sim/sim_host.hpp"
#include "platform/label.hpp"
#include "platform/renderer.hpp"
#include "platform/scene_object.hpp"

namespace hz {
namespace {

// Drives the treasury's Tap directly in scene 1 of a simulated host, without input or frames. Each
// test gets a fresh host and finds the component by its tag, credits or charges money, then
// compares the balance, the labels, the saved keys or the text left floating in the scene.
class TapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.engine().LoadScene(1));
    tap = host.engine().scene()->FindWithTag("TapManager")->GetComponent<Tap>();
    ASSERT_NE(tap, nullptr);
  }
  // Takes the first live match in the scene's order, so it suits tests that credit once. The
  // placeholder makes a missing text fail the comparison.
  std::string FloatingText() {
    for (auto* o : host.engine().scene()->objects())
      if (o->name == "FloatingText" && !o->destroyed()) return o->GetComponentInChildren<WorldText>()->text;
    return "<none>";
  }
  SimHost host;
  Tap* tap = nullptr;
};

TEST_F(TapTest, FloatingTextOfATapIsTheGroupedCredit) {
  tap->haliEtkisi = 1.201f;
  tap->addedMoney = 1000;
  tap->AddMoney(tap->addedMoney, true, false, false);
  EXPECT_EQ(FloatingText(), "+ 1,201");
}

// Tap after tap the floating text follows the credit, also when the multiplier, the amount or the
// culture changes between two taps.
TEST_F(TapTest, FloatingTextFollowsTheCreditFromTapToTap) {
  struct Case {
    float multiplier, amount;
    const char* culture;
    const char* text;
  };
  // From the second row on, each row changes one input: multiplier, culture, amount, then
  // multiplier again. The first two are equal, to cover a repeated tap. 1000 x 1.201 gives 1201,
  // grouped with a comma or a dot by culture.
  const Case cases[] = {{1, 1000, "en-US", "+ 1,000"},      {1, 1000, "en-US", "+ 1,000"},
                        {1.201f, 1000, "en-US", "+ 1,201"}, {1.201f, 1000, "tr-TR", "+ 1.201"},
                        {1.201f, 2000, "tr-TR", "+ 2.402"}, {1, 2000, "tr-TR", "+ 2.000"}};
  for (const auto& c : cases) {
    host.engine().culture = Culture::Find(c.culture);
    tap->haliEtkisi = c.multiplier;
    tap->addedMoney = c.amount;
    tap->AddMoney(tap->addedMoney, true, false, false);
    // No frame runs between taps, so earlier texts may still be live; without a break the last
    // match wins.
    std::string newest = "<none>";
    for (auto* o : host.engine().scene()->objects())
      if (o->name == "FloatingText" && !o->destroyed()) newest = o->GetComponentInChildren<WorldText>()->text;
    EXPECT_EQ(newest, c.text) << c.multiplier << " x " << c.amount << " in " << c.culture;
  }
}

TEST_F(TapTest, FloatingTextOfAnEggIsTheShortMoneyText) {
  tap->AddMoney(1234, false, true, false);
  EXPECT_EQ(FloatingText(), "+ 1,23B");
  EXPECT_EQ(tap->mainMoney, 1234);
}

TEST_F(TapTest, NegativeCreditHasNoFloorAndShowsZero) {
  tap->AddMoney(-50, false, false, true);
  EXPECT_EQ(tap->mainMoney, -50);
  // The fallback of 1 cannot pass for the saved balance.
  EXPECT_EQ(host.prefs().GetFloat("para", 1), -50);
  // Loading again makes the balance come from the save. The component must be looked up again,
  // since the old pointer belongs to the previous scene.
  ASSERT_TRUE(host.engine().LoadScene(1));
  tap = host.engine().scene()->FindWithTag("TapManager")->GetComponent<Tap>();
  EXPECT_EQ(tap->mainMoney, -50);
  EXPECT_EQ(tap->MoneyText->text, "Hazine: 0 ₺");
  EXPECT_EQ(tap->BorsaMoneyText->text, "TL - 0");
}

TEST_F(TapTest, NoNumberNeverReachesTheBalance) {
  tap->AddMoney(std::numeric_limits<float>::quiet_NaN(), false, false, false);
  tap->AddMoney(-std::numeric_limits<float>::infinity(), false, false, true);
  // NaN equals nothing, itself included, so this would also fail had it got in.
  EXPECT_EQ(tap->mainMoney, 0);
}

TEST_F(TapTest, BakanLevelAtlatPaysAndRaisesTheLevel) {
  tap->AddMoney(25, false, false, false);
  // 25 - 10 leaves 15, and the level goes from 1 to 2.
  tap->BakanLevelAtlat(10);
  EXPECT_EQ(tap->mainMoney, 15);
  EXPECT_EQ(tap->bakanLevel, 2);
  EXPECT_EQ(tap->BakanLevelText->text, "Lv.2");
  EXPECT_EQ(host.prefs().GetFloat("bakanLevel", 0), 2);
  EXPECT_EQ(host.prefs().GetFloat("para", 0), 15);
}

}  // namespace
}  // namespace hz
