// The elevator offer in the office scene: the service set-up, the offer cycle's timing with and without
// a ready video, the press on the sign, the reward and its edges, and the dance music's fades.
#include "advertising/ad_manager.hpp"

#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/sim/sim_host.hpp"
#include "platform/animator.hpp"
#include "platform/button.hpp"
#include "platform/camera.hpp"
#include "platform/label.hpp"
#include "platform/renderer.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"
#include "treasury/tap.hpp"

namespace hz {
namespace {

// Waits are counted in frames of 1/60 s, so a limit can be checked on the exact frame: 60 s is
// 3600 frames.
constexpr int kFps = 60;

class AdManagerTest : public ::testing::Test {
 protected:
  void Load(bool ready) {
    // Readiness is set before the load because the first cycle asks for a video as the scene
    // starts. Loading replaces the scene's objects, so the pointers below are looked up again on
    // each call, and a test may call Load more than once.
    host.ads().SetReady(ready);
    ASSERT_TRUE(host.engine().LoadScene(1));
    Scene& scene = *host.engine().scene();
    ads = scene.FindByPath("Managers/AdManager")->GetComponent<AdManager>();
    ASSERT_NE(ads, nullptr);
    tap = scene.FindWithTag("TapManager")->GetComponent<Tap>();
    sign = ads->reklamIzleObject;
    ASSERT_NE(sign, nullptr);
    ASSERT_EQ(sign->tag, "OdulluReklam");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) host.RunFrame(1.0 / kFps);
  }
  void Seconds(int s) { Frames(s * kFps); }
  // Takes the parents into account: the sign counts as open only if everything above it is active
  // too.
  bool Open() const { return sign->ActiveInHierarchy(); }
  // Opens an offer on a ready service: 60 seconds after the start.
  void OpenOffer() {
    Seconds(60);
    ASSERT_TRUE(Open());
  }
  std::string SignText() const { return ads->odulYazisi->text; }
  // Reads the label even while the menu is hidden, which lets a test show that a refused reward
  // left the message untouched.
  std::string Congratulation() const {
    return ads->TebriklerMenu->FindDescendant("Mesaj")->GetComponent<Label>()->text;
  }
  // The sign's centre on the screen, where a press on it lands.
  Vec2 SignOnScreen() {
    Vec3 p = host.engine().MainCamera()->WorldToScreenPoint(sign->WorldPosition());
    return {p.x, p.y};
  }
  // Reads the stored reward through the binding table, so the field has to stay bound under the
  // name "money".
  float Money() { return BindingsOf(*ads).Field(*ads, "money")->Get().f; }

  SimHost host;
  AdManager* ads = nullptr;
  Tap* tap = nullptr;
  SceneObject* sign = nullptr;
};

TEST_F(AdManagerTest, StartInitialisesTheServiceWithTheBuildsSevenDigitGame) {
  Load(false);
  EXPECT_EQ(host.ads().gameId(), HAZINE_AD_GAME_ID);
  ASSERT_EQ(host.ads().gameId().size(), 7u);
  // isdigit is undefined for negative values, which a plain char may hold, hence the cast.
  for (char c : host.ads().gameId()) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)));
  EXPECT_TRUE(host.ads().testMode());
}

TEST_F(AdManagerTest, ReadyServiceOpensTheFirstOfferAfterSixtySecondsForTen) {
  Load(true);
  EXPECT_FALSE(Open());
  EXPECT_FALSE(ads->TebriklerMenu->activeSelf());
  // Frame 3599 is still closed and frame 3600 opens the offer; the closing ten seconds later is
  // pinned to a single frame in the same way.
  Frames(60 * kFps - 1);
  EXPECT_FALSE(Open());
  EXPECT_EQ(ads->DansMusic->plays(), 0);
  Frames(1);
  EXPECT_TRUE(Open());
  EXPECT_EQ(ads->asansor->state(), "Acik");
  EXPECT_TRUE(ads->asansor->GetBool("acil"));
  EXPECT_FALSE(ads->asansor->GetBool("kapan"));
  EXPECT_EQ(ads->DansMusic->plays(), 1);

  Frames(10 * kFps - 1);
  EXPECT_TRUE(Open());
  Frames(1);
  EXPECT_FALSE(Open());
  EXPECT_EQ(ads->asansor->state(), "Kapali");
  EXPECT_TRUE(ads->asansor->GetBool("kapan"));

  // The next offer a minute after the last one closed (the cycle restarts on the following frame).
  Frames(60 * kFps);
  EXPECT_FALSE(Open());
  Frames(1);
  EXPECT_TRUE(Open());
  EXPECT_EQ(ads->DansMusic->plays(), 2);
}

TEST_F(AdManagerTest, WithoutAReadyVideoTheCycleAsksEveryThirtySeconds) {
  Load(false);
  // A cycle without a video waits 30 s (1800 frames); the next frame starts the next cycle, which asks
  // again: cycles begin on frames 0, 1801, 3602, ...
  Frames(1901);
  // Frame 1901 lies between the cycles that begin on 1801 and 3602, so the video turns up in the
  // middle of a wait.
  host.ads().SetReady(true);
  // Found by the cycle of frame 3602, not at once: the offer opens 60 s after that.
  Frames(7201 - 1901);
  // The cycle of frame 3602 waits 3600 frames more, so 7201 frames are one too few and the next
  // one opens the sign.
  EXPECT_FALSE(Open());
  Frames(1);
  EXPECT_TRUE(Open());
  // Many minutes without a video open nothing.
  Load(false);
  Seconds(600);
  EXPECT_FALSE(Open());
  EXPECT_EQ(ads->DansMusic->plays(), 0);
}

TEST_F(AdManagerTest, SignShowsTwiceTheTreasuryFixedWhenTheOfferOpens) {
  Load(true);
  // With a multiplier of 1 the balance becomes 1000, so the offer is 2000, shortened to "2,00B" on
  // the sign.
  tap->AddMoney(1000, false, false, false);
  OpenOffer();
  EXPECT_EQ(SignText(), "2,00B TL Kazanmak icin tikla!");
  EXPECT_EQ(Money(), 2000);
  tap->AddMoney(5000, false, false, false);
  EXPECT_EQ(Money(), 2000);

  ads->PlayRewardedVideoAd();
  EXPECT_EQ(host.ads().showing(), "rewardedVideo");
  // Starting the video closes the sign at once, before any result is known. The reward then comes
  // from the stored 2000 and not from the balance of 6000: 6000 + 2000 = 8000.
  EXPECT_FALSE(Open());
  host.ads().Finish("rewardedVideo", ShowResult::Finished);
  EXPECT_EQ(tap->mainMoney, 8000);
  EXPECT_EQ(host.prefs().GetFloat("para", -1), 8000);
  EXPECT_TRUE(ads->TebriklerMenu->activeSelf());
  EXPECT_EQ(Congratulation(), "<color=green>TEBRIKLER, </color>2,00B TL Kazandin!");
  EXPECT_EQ(SignText(), "2,00B TL Kazanmak icin tikla!");
  EXPECT_TRUE(ads->asansor->GetBool("kapan"));
  EXPECT_EQ(ads->asansor->state(), "Kapali");
}

TEST_F(AdManagerTest, RewardTakesTheMultiplierButTheMessageNamesTheReward) {
  Load(true);
  tap->haliEtkisi = 1.5f;
  // Written straight to the field, so nothing is saved or redrawn; the offer reads the balance
  // when it opens.
  tap->mainMoney = 400;
  OpenOffer();
  ads->PlayRewardedVideoAd();
  host.ads().Finish("rewardedVideo", ShowResult::Finished);
  // The stored reward is 800; the treasury applies the multiplier and adds 1200, giving 1600,
  // while the message still names 800.
  EXPECT_EQ(tap->mainMoney, 400 + 800 * 1.5f);
  EXPECT_EQ(Congratulation(), "<color=green>TEBRIKLER, </color>800 TL Kazandin!");
}

TEST_F(AdManagerTest, EmptyTreasuryOffersAndPaysZero) {
  Load(true);
  OpenOffer();
  EXPECT_EQ(SignText(), "0 TL Kazanmak icin tikla!");
  ads->PlayRewardedVideoAd();
  host.ads().Finish("rewardedVideo", ShowResult::Finished);
  EXPECT_EQ(tap->mainMoney, 0);
  EXPECT_EQ(Congratulation(), "<color=green>TEBRIKLER, </color>0 TL Kazandin!");
}

TEST_F(AdManagerTest, ANegativeSavedTreasuryOffersZeroAndTakesNothing) {
  // Saved before the load because the treasury takes its balance from the saved game as the scene
  // starts.
  host.prefs().SetFloat("para", -20);
  Load(true);
  ASSERT_EQ(tap->mainMoney, -20);
  OpenOffer();
  EXPECT_EQ(SignText(), "0 TL Kazanmak icin tikla!");
  // Twice the balance would be -40, which would take money away when paid, so the offer stops at
  // zero.
  EXPECT_EQ(Money(), 0);
  ads->PlayRewardedVideoAd();
  host.ads().Finish("rewardedVideo", ShowResult::Finished);
  EXPECT_EQ(tap->mainMoney, -20);
  EXPECT_EQ(Congratulation(), "<color=green>TEBRIKLER, </color>0 TL Kazandin!");
}

TEST_F(AdManagerTest, ARewardTheTreasuryRefusesIsNotCongratulated) {
  Load(true);
  tap->mainMoney = 1.5e38f;  // twice that again would pass the largest float
  OpenOffer();
  // The offer itself is made and shown; the refusal comes only at payment, where 1.5e38 + 3e38 =
  // 4.5e38 is beyond the largest float, about 3.4e38. In the second half, 1e38 + 2e38 = 3e38 still
  // fits.
  EXPECT_EQ(SignText(), "300,00Ud TL Kazanmak icin tikla!");
  const std::string before = Congratulation();
  ads->PlayRewardedVideoAd();
  host.ads().Finish("rewardedVideo", ShowResult::Finished);
  EXPECT_EQ(tap->mainMoney, 1.5e38f);
  EXPECT_FALSE(ads->TebriklerMenu->activeSelf());
  EXPECT_EQ(Congratulation(), before);

  // Just below the limit the reward is paid and congratulated.
  Load(true);
  tap->mainMoney = 1e38f;
  OpenOffer();
  ads->PlayRewardedVideoAd();
  host.ads().Finish("rewardedVideo", ShowResult::Finished);
  EXPECT_EQ(tap->mainMoney, 3e38f);
  EXPECT_TRUE(ads->TebriklerMenu->activeSelf());
  EXPECT_EQ(Congratulation(), "<color=green>TEBRIKLER, </color>200,00Ud TL Kazandin!");
}

TEST_F(AdManagerTest, OnlyAWatchedRewardedVideoPays) {
  const struct {
    const char* placement;
    ShowResult result;
  } unpaid[] = {{"rewardedVideo", ShowResult::Skipped},
                {"rewardedVideo", ShowResult::Failed},
                {"video", ShowResult::Finished}};
  for (const auto& u : unpaid) {
    SCOPED_TRACE(u.placement);
    Load(true);
    tap->mainMoney = 100;
    OpenOffer();
    ads->PlayRewardedVideoAd();
    host.ads().Finish(u.placement, u.result);
    EXPECT_EQ(tap->mainMoney, 100);
    EXPECT_FALSE(ads->TebriklerMenu->activeSelf());
  }
}

TEST_F(AdManagerTest, AnOfferPaysOnceHoweverOftenItIsAccepted) {
  Load(true);
  tap->mainMoney = 200;
  OpenOffer();
  ads->PlayRewardedVideoAd();
  host.ads().Finish("rewardedVideo", ShowResult::Finished);
  EXPECT_EQ(tap->mainMoney, 600);
  // The service is ready again at once; the offer is still open, but its video has been played.
  ASSERT_TRUE(host.ads().IsReady("rewardedVideo"));
  ads->PlayRewardedVideoAd();
  ads->PlayRewardedVideoAd();
  EXPECT_EQ(host.ads().shows(), 1);
  EXPECT_TRUE(host.ads().showing().empty());
  host.ads().Finish("rewardedVideo", ShowResult::Finished);
  EXPECT_EQ(tap->mainMoney, 600);
  // The next offer can be watched again, once.
  Seconds(71);
  ASSERT_TRUE(Open());
  ads->PlayRewardedVideoAd();
  EXPECT_EQ(host.ads().shows(), 2);
  host.ads().Finish("rewardedVideo", ShowResult::Finished);
  EXPECT_EQ(tap->mainMoney, 600 + 1200);
}

TEST_F(AdManagerTest, TheEndOfAVideoIsPaidOnceEvenAfterTheOfferClosed) {
  Load(true);
  tap->mainMoney = 100;
  OpenOffer();
  ads->PlayRewardedVideoAd();
  Seconds(11);
  ASSERT_FALSE(Open());
  host.ads().Finish("rewardedVideo", ShowResult::Finished);
  host.ads().Finish("rewardedVideo", ShowResult::Finished);
  EXPECT_EQ(tap->mainMoney, 300);
  // A notification with no video of ours behind it pays nothing.
  Load(true);
  tap->mainMoney = 100;
  OpenOffer();
  host.ads().Finish("rewardedVideo", ShowResult::Finished);
  EXPECT_EQ(tap->mainMoney, 100);
  EXPECT_FALSE(ads->TebriklerMenu->activeSelf());
}

TEST_F(AdManagerTest, ASkippedVideoSpendsTheOffer) {
  Load(true);
  tap->mainMoney = 100;
  OpenOffer();
  ads->PlayRewardedVideoAd();
  host.ads().Skip();
  ads->PlayRewardedVideoAd();
  EXPECT_EQ(host.ads().shows(), 1);
  host.ads().Finish("rewardedVideo", ShowResult::Finished);
  EXPECT_EQ(tap->mainMoney, 100);
}

TEST_F(AdManagerTest, VideoFinishedAfterTheOfferClosedStillPaysTheStoredReward) {
  Load(true);
  tap->mainMoney = 300;
  OpenOffer();
  ads->PlayRewardedVideoAd();
  // Eleven seconds go past the offer's ten, so its ordinary closing runs while the video is still
  // up and must not clear the reward.
  Seconds(11);
  EXPECT_FALSE(Open());
  EXPECT_EQ(ads->asansor->state(), "Kapali");
  // Tells the stored reward from a fresh calculation: 50 + 600 = 650, whereas twice the new
  // balance would give 150.
  tap->mainMoney = 50;
  host.ads().Finish("rewardedVideo", ShowResult::Finished);
  EXPECT_EQ(tap->mainMoney, 650);
  EXPECT_EQ(Congratulation(), "<color=green>TEBRIKLER, </color>600 TL Kazandin!");
}

TEST_F(AdManagerTest, AcceptingWithoutAReadyVideoDoesNothing) {
  Load(true);
  OpenOffer();
  // The video is lost after the sign has opened. Accepting then neither shows anything nor closes
  // the offer, which runs to its normal end.
  host.ads().SetReady(false);
  ads->PlayRewardedVideoAd();
  EXPECT_EQ(host.ads().shows(), 0);
  EXPECT_TRUE(Open());
  Seconds(10);
  EXPECT_FALSE(Open());
}

TEST_F(AdManagerTest, PlainVideoPlaysWhenReadyAndPaysNothing) {
  Load(false);
  ads->PlayVideoAd();
  EXPECT_EQ(host.ads().shows(), 0);
  host.ads().SetReady(true);
  ads->PlayVideoAd();
  EXPECT_EQ(host.ads().showing(), "video");
  host.ads().Finish("video", ShowResult::Finished);
  EXPECT_EQ(tap->mainMoney, 0);
}

TEST_F(AdManagerTest, HoldingThePointerOnTheSignShowsTheQuestionOnEveryFrame) {
  Load(true);
  OpenOffer();
  EXPECT_FALSE(ads->ReklamSorCanvas->activeSelf());
  host.engine().input.QueuePointerDown(SignOnScreen());
  Frames(1);
  EXPECT_TRUE(ads->ReklamSorCanvas->activeSelf());
  // Hiding the panel between frames shows that the held pointer opens it anew each frame, and not
  // only on the frame of the press.
  ads->ReklamSorCanvas->SetActive(false);
  Frames(1);
  EXPECT_TRUE(ads->ReklamSorCanvas->activeSelf()) << "still held";
  host.engine().input.QueuePointerUp();
  ads->ReklamSorCanvas->SetActive(false);
  Frames(1);
  EXPECT_FALSE(ads->ReklamSorCanvas->activeSelf());
  // A press elsewhere asks nothing.
  host.engine().input.QueuePointerDown({10, 700});
  Frames(1);
  EXPECT_FALSE(ads->ReklamSorCanvas->activeSelf());
  host.engine().input.QueuePointerUp();
  Frames(1);
}

// A click whose press and release fall in one frame (a touchpad's tap) is a press on the sign as much as
// a held one: the question opens and the office earns no tap from it. Both orders: a first click, and a
// second click whose release of the first comes in the same frame as its press.
TEST_F(AdManagerTest, AClickWithinOneFrameOnTheSignAsksAndEarnsNothing) {
  Load(true);
  OpenOffer();
  Input& in = host.engine().input;
  in.QueuePointerDown(SignOnScreen());
  in.QueuePointerUp();
  Frames(1);
  EXPECT_TRUE(ads->ReklamSorCanvas->activeSelf());
  EXPECT_EQ(tap->mainMoney, 0) << "no tap earned under the sign";

  ads->ReklamSorCanvas->SetActive(false);
  in.QueuePointerDown(SignOnScreen());
  Frames(1);
  ads->ReklamSorCanvas->SetActive(false);
  in.QueuePointerUp();
  in.QueuePointerDown(SignOnScreen());
  in.QueuePointerUp();
  Frames(1);
  EXPECT_TRUE(ads->ReklamSorCanvas->activeSelf());
  EXPECT_EQ(tap->mainMoney, 0);

  // Control: the same quick click elsewhere is an office tap.
  ads->ReklamSorCanvas->SetActive(false);
  in.QueuePointerDown({10, 700});
  in.QueuePointerUp();
  Frames(1);
  EXPECT_EQ(tap->mainMoney, 1);
}

TEST_F(AdManagerTest, QuestionPanelButtonsWatchOrClose) {
  Load(true);
  tap->mainMoney = 10;
  OpenOffer();
  ads->ReklamSorCanvas->SetActive(true);
  ads->ReklamSorCanvas->FindChild("Hayir")->GetComponent<Button>()->Click();
  EXPECT_FALSE(ads->ReklamSorCanvas->activeSelf());
  EXPECT_FALSE(Open());

  Seconds(71);
  ASSERT_TRUE(Open());
  ads->ReklamSorCanvas->SetActive(true);
  ads->ReklamSorCanvas->FindChild("Izle")->GetComponent<Button>()->Click();
  EXPECT_EQ(host.ads().showing(), "rewardedVideo");
  EXPECT_FALSE(ads->ReklamSorCanvas->activeSelf()) << "the question is answered once the video starts";
  EXPECT_FALSE(Open());
  host.ads().Finish("rewardedVideo", ShowResult::Finished);
  ads->TebriklerMenu->FindChild("Tamam")->GetComponent<Button>()->Click();
  EXPECT_FALSE(ads->TebriklerMenu->activeSelf());
}

TEST_F(AdManagerTest, DanceMusicFadesInAndOutOverOneAndAHalfSeconds) {
  Load(true);
  OpenOffer();
  EXPECT_EQ(ads->DansMusic->volume(), 0);
  // The fade takes 90 frames to reach 0.5, so 45 frames are half of it. The 46 that follow go one
  // frame past the end, where the volume has to be exactly 0.5.
  Frames(45);
  EXPECT_NEAR(ads->DansMusic->volume(), 0.25f, 0.01f);
  Frames(46);
  EXPECT_EQ(ads->DansMusic->volume(), 0.5f);
  // 600 - 91 = 509 frames lead to the frame on which the offer closes; the volume is still full
  // there because the fade-out only begins.
  Frames(10 * kFps - 91);
  EXPECT_FALSE(Open());
  EXPECT_EQ(ads->DansMusic->volume(), 0.5f);
  Frames(45);
  EXPECT_NEAR(ads->DansMusic->volume(), 0.25f, 0.01f);
  Frames(46);
  EXPECT_EQ(ads->DansMusic->volume(), 0);
  EXPECT_TRUE(ads->DansMusic->playing()) << "it plays on, silent";
}

TEST_F(AdManagerTest, WatchedVideoIsLogged) {
  Load(true);
  std::vector<std::string> lines;
  host.engine().log.SetSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
  OpenOffer();
  ads->PlayRewardedVideoAd();
  host.ads().Finish("rewardedVideo", ShowResult::Finished);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Reklam izledim");
  host.engine().log.SetSink({});
}

TEST_F(AdManagerTest, OfficeLoadedAgainListensOnce) {
  Load(true);
  Load(true);
  tap->mainMoney = 10;
  OpenOffer();
  ads->PlayRewardedVideoAd();
  host.ads().Finish("rewardedVideo", ShowResult::Finished);
  EXPECT_EQ(tap->mainMoney, 30);
  // The menu has no offer: a late notification reaches nobody.
  ASSERT_TRUE(host.engine().LoadScene(0));
  host.ads().Finish("rewardedVideo", ShowResult::Finished);
}

// The window's pretend videos: the service becomes ready on its own a few seconds after start-up, and a
// shown video ends by the service's own countdown or by its skip, on the real time the window gives it
// after every frame.
class WindowAdTest : public AdManagerTest {
 protected:
  // Listens beside the ad manager and keeps each report, so both the number of reports and their
  // contents can be checked.
  struct Heard : AdListener {
    std::vector<std::string> finished;
    std::vector<ShowResult> results;
    void OnAdFinished(const std::string& placement, ShowResult result) override {
      finished.push_back(placement);
      results.push_back(result);
    }
  };
  void SetUp() override {
    host.ads().autoPlay = true;
    Load(false);
    host.ads().AddListener(&heard);
  }
  // The listener is a member of this fixture and is destroyed before the host in the base class,
  // so the service must let go of it first.
  void TearDown() override { host.ads().RemoveListener(&heard); }
  void WindowFrames(int n) {
    for (int i = 0; i < n; ++i) host.RunFrame(1.0 / kFps);
  }
  // The first cycle finds no video and waits 30 s; the service is ready by then, so the next cycle's
  // offer opens a minute later.
  void OpenWindowOffer() {
    tap->mainMoney = 250;
    // 1800 frames of waiting, one to start the next cycle, 3600 until the offer and one to spare:
    // 5402 in all. With a balance of 250 the reward is 500.
    WindowFrames(30 * kFps + 1 + 60 * kFps + 1);
    ASSERT_TRUE(Open());
    ads->PlayRewardedVideoAd();
    ASSERT_EQ(host.ads().showing(), "rewardedVideo");
  }
  Heard heard;
};

TEST_F(WindowAdTest, VideoWatchedToItsEndPaysTheReward) {
  OpenWindowOffer();
  // Stops two frames short of the end, and the three that follow go one past it, which leaves room
  // for rounding in the countdown. The cast drops any fraction, so the length has to be in whole
  // seconds.
  WindowFrames(static_cast<int>(host.ads().videoSeconds) * kFps - 2);
  EXPECT_EQ(host.ads().showing(), "rewardedVideo") << "still counting down";
  EXPECT_TRUE(heard.finished.empty());
  WindowFrames(3);
  EXPECT_TRUE(host.ads().showing().empty());
  EXPECT_EQ(heard.finished, std::vector<std::string>{"rewardedVideo"});
  EXPECT_EQ(heard.results, std::vector<ShowResult>{ShowResult::Finished});
  EXPECT_EQ(tap->mainMoney, 750);
  EXPECT_TRUE(ads->TebriklerMenu->activeSelf());
  EXPECT_EQ(Congratulation(), "<color=green>TEBRIKLER, </color>500 TL Kazandin!");
}

TEST_F(WindowAdTest, SkippedVideoIsReportedWithItsPlacementAndPaysNothing) {
  OpenWindowOffer();
  WindowFrames(kFps);
  host.ads().Skip();
  EXPECT_TRUE(host.ads().showing().empty());
  EXPECT_EQ(heard.finished, std::vector<std::string>{"rewardedVideo"});
  EXPECT_EQ(heard.results, std::vector<ShowResult>{ShowResult::Skipped});
  EXPECT_EQ(tap->mainMoney, 250);
  EXPECT_FALSE(ads->TebriklerMenu->activeSelf());
  // Nothing more is reported once the video is gone.
  WindowFrames(10 * kFps);
  // Ten seconds of frames and a second skip, with nothing showing, must add no report: a skipped
  // video's countdown may not finish later.
  host.ads().Skip();
  EXPECT_EQ(heard.finished.size(), 1u);
}

TEST_F(AdManagerTest, OfferStandsStillWhileTimeIsStopped) {
  Load(true);
  Seconds(30);
  host.engine().time.timeScale = 0;
  // These hundred seconds pass only for the window. The offer counts game time, so 30 s before and
  // 30 s after the stop make up its sixty.
  Seconds(100);
  EXPECT_FALSE(Open());
  host.engine().time.timeScale = 1;
  Seconds(30);
  EXPECT_TRUE(Open());
}

}  // namespace
}  // namespace hz
