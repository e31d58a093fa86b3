// The first-run hints: one after the other as the player goes, each saved once done, and a player who
// does a step before its hint never sees that hint.
#include "shell/rehber.hpp"

#include <string>

#include <gtest/gtest.h>

#include "host/sim/sim_host.hpp"
#include "platform/scene_object.hpp"
#include "shell/ui_manager.hpp"
#include "treasury/tap.hpp"

namespace hz {
namespace {

class RehberTest : public ::testing::Test {
 protected:
  void SetUp() override { Load(); }
  void Load() {
    ASSERT_TRUE(host.engine().LoadScene(1));
    Scene& scene = *host.engine().scene();
    rehber = scene.FindByPath("Managers/Rehber")->GetComponent<Rehber>();
    ui = scene.FindWithTag("UImanager")->GetComponent<UIManager>();
    tap = scene.FindWithTag("TapManager")->GetComponent<Tap>();
    ASSERT_EQ(rehber->ipuclari.size(), 3u);
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) host.RunFrame(1.0 / 60);
  }
  // Which hints are shown, as "100" for the first only.
  std::string Shown() {
    std::string s;
    for (SceneObject* hint : rehber->ipuclari) s += hint->ActiveInHierarchy() ? '1' : '0';
    return s;
  }
  void TapOffice(int times) {
    for (int i = 0; i < times; ++i) {
      host.engine().input.QueuePointerDown({700, 700});
      Frames(1);
      host.engine().input.QueuePointerUp();
      Frames(1);
    }
  }

  SimHost host;
  Rehber* rehber = nullptr;
  UIManager* ui = nullptr;
  Tap* tap = nullptr;
};

TEST_F(RehberTest, HintsFollowThePlayerOneAfterTheOther) {
  EXPECT_EQ(Shown(), "100");
  TapOffice(9);
  EXPECT_EQ(tap->mainMoney, 9);
  EXPECT_EQ(Shown(), "100");
  TapOffice(1);  // the first level can be bought now
  EXPECT_EQ(Shown(), "010");
  ui->TabletUp();
  Frames(1);
  EXPECT_EQ(Shown(), "001");
  // The market's hint waits for the home screen.
  ui->BorsaMenuButton();
  Frames(1);
  EXPECT_EQ(Shown(), "000");
  ui->HomeButton();
  ui->MarketMenuButton();
  Frames(1);
  EXPECT_EQ(Shown(), "000");
  EXPECT_EQ(host.prefs().GetInt("rehber", 0), 7);
  // Done is done: the next start shows none.
  ui->HomeButton();
  Load();
  EXPECT_EQ(Shown(), "000");
}

TEST_F(RehberTest, AStepDoneEarlySkipsItsHint) {
  // The tablet raised before the first level is affordable: its hint will never come.
  ui->TabletUp();
  Frames(1);
  ui->TabletDown();
  Frames(1);
  EXPECT_EQ(Shown(), "100");
  tap->AddMoney(10, false, false, false);
  Frames(1);
  EXPECT_EQ(Shown(), "000");
  ui->TabletUp();
  Frames(1);
  EXPECT_EQ(Shown(), "001");
}

TEST_F(RehberTest, AContinuedGameWithMoneySkipsTheFirstHint) {
  host.prefs().SetFloat("para", 500);
  Load();
  EXPECT_EQ(Shown(), "010");
}

}  // namespace
}  // namespace hz
