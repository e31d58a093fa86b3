// Save export and import on the settings app: a good code replaces the save only after "Evet", at the
// end of the frame, also when a bankruptcy emptied and sealed the store in that frame or before; the
// code of an empty save loads too; "Son Yedek" takes the newest code the host kept.
#include "shell/kayit_aktar.hpp"

#include <gtest/gtest.h>

#include "host/sim/sim_host.hpp"
#include "platform/button.hpp"
#include "platform/label.hpp"
#include "platform/scene_object.hpp"
#include "shell/onay.hpp"
#include "treasury/save_code.hpp"
#include "treasury/tap.hpp"

namespace hz {
namespace {

class KayitAktarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.prefs().SetFloat("para", 250);
    host.prefs().SetString("isim", "Eski Oyun");
    ASSERT_TRUE(host.engine().LoadScene(1));
    for (auto* o : host.engine().scene()->objects())
      if (auto* k = o->GetComponent<KayitAktar>()) aktar = k;
    ASSERT_NE(aktar, nullptr);
    ASSERT_NE(aktar->kod, nullptr);
    ASSERT_NE(aktar->onay, nullptr);
  }
  Tap* tap() { return host.engine().scene()->FindWithTag("TapManager")->GetComponent<Tap>(); }
  void Frame() { host.RunFrame(1.0 / 60); }
  // The code of another game: 9000 in the treasury, the name "Yedek".
  static std::string OtherGame() {
    Prefs other;
    other.SetFloat("para", 9000);
    other.SetString("isim", "Yedek");
    return savecode::Make(other);
  }
  void Paste(const std::string& code) {
    aktar->IceAktar();
    aktar->kod->SetTextFromPlayer(code);
    aktar->KoduDene();
  }

  SimHost host;
  KayitAktar* aktar = nullptr;
};

TEST_F(KayitAktarTest, AGoodCodeIsLoadedAtTheEndOfTheFrameAfterYes) {
  Paste(OtherGame());
  ASSERT_TRUE(aktar->onay->open());
  Frame();
  EXPECT_EQ(host.prefs().GetString("isim", ""), "Eski Oyun");
  aktar->onay->Evet();
  EXPECT_EQ(host.prefs().GetString("isim", ""), "Eski Oyun");
  Frame();
  EXPECT_EQ(host.prefs().GetString("isim", ""), "Yedek");
  EXPECT_EQ(tap()->mainMoney, 9000);
}

TEST_F(KayitAktarTest, YesWithoutAGoodCodeDoesNothing) {
  Paste(OtherGame().substr(0, 20));
  EXPECT_FALSE(aktar->onay->open());
  aktar->Onayla();
  Frame();
  EXPECT_EQ(host.prefs().GetString("isim", ""), "Eski Oyun");
  EXPECT_EQ(tap()->mainMoney, 250);
}

TEST_F(KayitAktarTest, TheCodeOfAnEmptySaveLoadsToo) {
  Paste(savecode::Make(savecode::Entries{}));
  ASSERT_TRUE(aktar->onay->open());
  aktar->onay->Evet();
  Frame();
  EXPECT_EQ(host.prefs().GetString("isim", "(yok)"), "(yok)");
  EXPECT_EQ(tap()->mainMoney, 0);
}

TEST_F(KayitAktarTest, ABankruptcyOfTheSameFrameDoesNotEraseTheLoadedCode) {
  Paste(OtherGame());
  aktar->onay->Evet();
  host.engine().DeleteSavedStateAtEndOfFrame();
  Frame();
  EXPECT_EQ(host.prefs().GetString("isim", ""), "Yedek");
  EXPECT_FALSE(host.prefs().Sealed());
  EXPECT_EQ(tap()->mainMoney, 9000);
}

TEST_F(KayitAktarTest, ABankruptGameCanLoadABackup) {
  host.engine().DeleteSavedStateAtEndOfFrame();
  Frame();
  ASSERT_TRUE(host.prefs().Sealed());
  Paste(OtherGame());
  aktar->onay->Evet();
  Frame();
  EXPECT_EQ(host.prefs().GetString("isim", ""), "Yedek");
  EXPECT_EQ(tap()->mainMoney, 9000);
}

TEST_F(KayitAktarTest, TheNewestKeptCodeComesBackThroughSonYedek) {
  aktar->IceAktar();
  ASSERT_NE(aktar->sonYedekButonu, nullptr);
  EXPECT_FALSE(aktar->sonYedekButonu->activeSelf());  // nothing kept yet
  aktar->DisaAktar();
  const std::string exported = host.app().keptSaveCodes.back();
  EXPECT_EQ(exported, savecode::Make(host.prefs()));
  aktar->IceAktar();
  EXPECT_TRUE(aktar->sonYedekButonu->activeSelf());
  aktar->SonYedek();
  const savecode::Reading reading = savecode::Read(aktar->kod->text());
  ASSERT_TRUE(reading.ok());
  EXPECT_EQ(savecode::Make(reading.entries), exported);
  aktar->KoduDene();
  EXPECT_TRUE(aktar->onay->open());
}

}  // namespace
}  // namespace hz
