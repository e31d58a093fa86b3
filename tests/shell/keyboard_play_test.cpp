// The focus ring over the game's own scenes: the menu's question leaves only its own buttons in the
// ring, the raised tablet leaves the HUD below it out, the settings' volume follows Left and Right, and
// Escape stays the game's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/sim/sim_host.hpp"
#include "platform/animator.hpp"
#include "platform/button.hpp"
#include "platform/scene.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui_system.hpp"
#include "shell/ui_manager.hpp"

namespace hz {
namespace {

// Plays the menu and the office by keys alone, apart from opening the settings app, and reads the
// focus ring as object names. Press queues one key and runs one frame, Order lists the ring's
// stops in sequence, and On names the current stop or says "nothing". Longer runs of Frames let
// panels and the tablet finish moving before the ring or an animator is read.
class KeyboardPlayTest : public ::testing::Test {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) host.RunFrame(1.0 / 60);
  }
  void Press(Key key) {
    host.engine().input.QueueKey(key);
    Frames(1);
  }
  std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (const Component* c : host.engine().ui.ring().Order()) names.push_back(c->gameObject->name);
    return names;
  }
  std::string On() {
    const Component* c = host.engine().ui.ring().target();
    return c ? c->gameObject->name : "nothing";
  }
  UIManager* Manager() { return host.engine().scene()->FindWithTag("UImanager")->GetComponent<UIManager>(); }
  SimHost host;
};

TEST_F(KeyboardPlayTest, TheMenusQuestionLeavesOnlyItsOwnButtonsInTheRing) {
  // Saved before the scene loads, so that a new game has something to ask about.
  host.engine().prefs.SetFloat("para", 5000);
  ASSERT_TRUE(host.engine().LoadScene(0));
  Frames(2);
  EXPECT_EQ(Order(), (std::vector<std::string>{"YeniOyun", "DevamEt", "Cikis"}));
  Press(Key::Down);
  // The first Down landed on YeniOyun, which Return presses.
  Press(Key::Return);  // "Yeni Oyun" over a saved game asks first
  Frames(2);
  const std::vector<std::string> question = Order();
  ASSERT_FALSE(question.empty());
  for (const std::string& name : question) EXPECT_TRUE(name == "Evet" || name == "Vazgec") << name;
  EXPECT_EQ(On(), "nothing") << "the pressed button lies under the question";
  // Down reaches "Vazgeç" at last, whose press closes the question and keeps the saved game.
  while (On() != "Vazgec" && host.engine().ui.ring().Order().size() > 0) {
    Press(Key::Down);
    ASSERT_NE(On(), "nothing");
  }
  Press(Key::Space);
  Frames(2);
  EXPECT_EQ(Order(), (std::vector<std::string>{"YeniOyun", "DevamEt", "Cikis"}));
  EXPECT_FLOAT_EQ(host.engine().prefs.GetFloat("para", 0), 5000);
}

TEST_F(KeyboardPlayTest, TheRaisedTabletLeavesTheHudBelowItOutOfTheRing) {
  ASSERT_TRUE(host.engine().LoadScene(1));
  Frames(2);
  EXPECT_EQ(Order(), (std::vector<std::string>{"SeviyeButonu", "TabletKolu", "KatButonu"}));
  // In the office Tab raises the tablet instead of moving the focus.
  Press(Key::Tab);
  Frames(60);
  const std::vector<std::string> tablet = Order();
  // Fatal on purpose: the first, second and last entries are read below and need a list that is
  // long enough.
  ASSERT_GE(tablet.size(), 12u);
  EXPECT_EQ(tablet.front(), "KapatTusu");
  EXPECT_EQ(tablet[1], "MarketIkon");
  EXPECT_EQ(tablet.back(), "AnaEkranTusu");
  for (const char* hud : {"SeviyeButonu", "TabletKolu", "KatButonu"})
    EXPECT_EQ(std::find(tablet.begin(), tablet.end(), hud), tablet.end()) << hud;
}

TEST_F(KeyboardPlayTest, TheSettingsVolumeFollowsLeftAndRightAndEscapeStaysTheGames) {
  ASSERT_TRUE(host.engine().LoadScene(1));
  Frames(2);
  UIManager* ui = Manager();
  ui->TabletUp();
  ui->AyarlarMenuButton();
  Frames(60);
  Press(Key::Down);
  Press(Key::Down);
  ASSERT_EQ(On(), "SesSlider");
  Slider* volume = ui->AyarlarSes;
  ASSERT_NE(volume, nullptr);
  // Compared with the starting value, so the default volume may change. Each press moves the
  // slider by 0.1: two to the left give start - 0.2, and one back to the right gives start - 0.1.
  const float start = volume->value();
  Press(Key::Left);
  Press(Key::Left);
  EXPECT_NEAR(volume->value(), start - 0.2f, 1e-6f);
  Press(Key::Right);
  EXPECT_NEAR(volume->value(), start - 0.1f, 1e-6f);
  EXPECT_NEAR(host.engine().prefs.GetFloat("ses", -1), volume->value(), 1e-6f) << "saved as a drag saves it";
  // The slider still has the focus here, yet Escape lowers the tablet.
  Press(Key::Escape);
  Frames(60);
  Animator* tablet = ui->Tablet ? ui->Tablet->GetComponent<Animator>() : nullptr;
  ASSERT_NE(tablet, nullptr);
  EXPECT_EQ(tablet->state(), "TabletDown");
}

}  // namespace
}  // namespace hz
