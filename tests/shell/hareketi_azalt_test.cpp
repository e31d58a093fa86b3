// The "Hareketi azalt" switch of the settings: a press turns less motion on and off and saves the
// choice; until the player has chosen, the host's own preference holds, and nothing is written for it.
#include "shell/hareketi_azalt.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/label.hpp"
#include "support/office_test.hpp"
#include "treasury/prefs_keys.hpp"

namespace hz {
namespace {

constexpr const char* kButton = "TabletCanvas/Tablet/Ekran/AyarlarMenu/Ayarlar/HareketButonu";

class HareketiAzaltTest : public OfficeTest {
 protected:
  void SetUp() override { LoadOffice(); }
  std::string Shown() { return At<Label>(std::string(kButton) + "/Yazi")->text; }
  // The settings app opened and the switch pressed with the pointer, as the player does it.
  void PressTheSwitch() {
    ui->TabletUp();
    ui->AyarlarMenuButton();
    Frames(40);
    Rect r;
    SceneObject* button = host.engine().scene()->FindByPath(kButton);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(host.engine().ui.ScreenRect(button, r));
    host.engine().input.QueuePointerDown(r.Center());
    Frames(1);
    host.engine().input.QueuePointerUp();
    Frames(1);
  }
  std::optional<int> Saved() {
    if (!host.prefs().Has(keys::kHareketiAzalt)) return std::nullopt;
    return host.prefs().GetInt(keys::kHareketiAzalt, -1);
  }
};

TEST_F(HareketiAzaltTest, APressTurnsItOnAndTheChoiceIsSavedAndReadBack) {
  EXPECT_FALSE(host.engine().reducedMotion);
  EXPECT_EQ(Shown(), "Hareketi azalt: Kapalı");
  EXPECT_EQ(Saved(), std::nullopt);
  PressTheSwitch();
  EXPECT_TRUE(host.engine().reducedMotion);
  EXPECT_EQ(Shown(), "Hareketi azalt: Açık");
  EXPECT_EQ(Saved(), 1);

  // Read back at the next start, from the store alone.
  host.engine().reducedMotion = false;
  LoadOffice();
  EXPECT_TRUE(host.engine().reducedMotion);
  EXPECT_EQ(Shown(), "Hareketi azalt: Açık");
  PressTheSwitch();
  EXPECT_FALSE(host.engine().reducedMotion);
  EXPECT_EQ(Saved(), 0);
  host.engine().reducedMotion = true;
  LoadOffice();
  EXPECT_FALSE(host.engine().reducedMotion);
  EXPECT_EQ(Shown(), "Hareketi azalt: Kapalı");
}

// What the office starts with, from the saved choice and the host's preference.
TEST_F(HareketiAzaltTest, TheSavedChoiceWinsOverTheHostsPreference) {
  struct Case {
    std::optional<int> saved;
    bool hostAsks;
    bool reduced;
  };
  const Case cases[] = {
      {std::nullopt, false, false},
      {std::nullopt, true, true},
      {0, true, false},
      {1, false, true},
      {1, true, true},
      {0, false, false},
      {2, true, true},  // not a value the game writes: as if nothing were saved
      {2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.saved.value_or(-1)) + (c.hostAsks ? " asked" : " not asked"));
    host.prefs().DeleteAll();
    if (c.saved) host.prefs().SetInt(keys::kHareketiAzalt, *c.saved);
    host.app().prefersReducedMotion = c.hostAsks;
    host.engine().reducedMotion = !c.reduced;
    LoadOffice();
    EXPECT_EQ(host.engine().reducedMotion, c.reduced);
    EXPECT_EQ(Shown(), c.reduced ? "Hareketi azalt: Açık" : "Hareketi azalt: Kapalı");
    // A start follows the preference without writing it: a later start follows it again.
    EXPECT_EQ(Saved(), c.saved);
  }
}

TEST_F(HareketiAzaltTest, APressOverTheHostsPreferenceIsKeptAcrossStarts) {
  host.app().prefersReducedMotion = true;
  LoadOffice();
  ASSERT_TRUE(host.engine().reducedMotion);
  PressTheSwitch();
  EXPECT_FALSE(host.engine().reducedMotion);
  EXPECT_EQ(Saved(), 0);
  LoadOffice();
  EXPECT_FALSE(host.engine().reducedMotion);
}

// The menu applies the saved choice too: the page's prompt to turn the phone shows there as well.
TEST_F(HareketiAzaltTest, TheMenuStartsWithTheSavedChoice) {
  host.prefs().SetInt(keys::kHareketiAzalt, 1);
  ASSERT_TRUE(host.engine().LoadScene(0));
  EXPECT_TRUE(host.engine().reducedMotion);
  host.prefs().SetInt(keys::kHareketiAzalt, 0);
  ASSERT_TRUE(host.engine().LoadScene(0));
  EXPECT_FALSE(host.engine().reducedMotion);
}

}  // namespace
}  // namespace hz
