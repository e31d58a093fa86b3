// The window as a player drives it: SDL events queued between two frames reach the game the way the
// engine's own tests queue them (a quick click whose press and release fall in one frame), and a stalled
// frame is paid back by the engine's frame policy while a script's frames keep their length; in a window
// of an unsupported shape the game is drawn and pressed between bars.
// Runs in SDL's dummy video driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

#include "advertising/ad_manager.hpp"
#include "businesses/market_urun.hpp"
#include "host/desktop/desktop_host.hpp"
#include "platform/button.hpp"
#include "platform/camera.hpp"
#include "platform/label.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui_system.hpp"
#include "shell/kayit_aktar.hpp"
#include "test_window.hpp"
#include "treasury/shop_manager.hpp"
#include "treasury/tap.hpp"

namespace hz {
namespace {

class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = FreshTestFolder("hazine-window-");
    std::string error;
    host = OpenTestWindow(dir, error);
    ASSERT_TRUE(host) << error;
  }
  void TearDown() override {
    host.reset();
    std::filesystem::remove_all(dir);
  }
  // Frames as the window runs them: its events, then one engine frame.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      host->PollEvents(false);
      host->Step(1.0 / 60);
    }
  }
  static void PushButton(Uint32 type, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Sint32>(at.x);
    e.button.y = static_cast<Sint32>(at.y);
    SDL_PushEvent(&e);
  }
  static void PushKey(SDL_Keycode key, Uint16 mod, bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  static void PushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
  }
  // A key pressed and released as a player does, then a frame.
  void Key(SDL_Keycode key) {
    PushKey(key, KMOD_NONE, false);
    Frames(1);
  }
  std::string Ringed() {
    const Component* c = host->engine().ui.ring().target();
    return c ? c->gameObject->name : "nothing";
  }
  static void Click(Vec2 at) {
    PushButton(SDL_MOUSEBUTTONDOWN, at);
    PushButton(SDL_MOUSEBUTTONUP, at);
  }

  std::filesystem::path dir;
  std::unique_ptr<DesktopHost> host;
};

TEST_F(WindowInputTest, AClickWithinOneFrameOnTheOfferSignAsksInsteadOfTapping) {
  host->ads().SetReady(true);
  ASSERT_TRUE(host->engine().LoadScene(1));
  Scene& scene = *host->engine().scene();
  auto* ads = scene.FindByPath("Managers/AdManager")->GetComponent<AdManager>();
  auto* tap = scene.FindWithTag("TapManager")->GetComponent<Tap>();
  ASSERT_TRUE(ads && tap);
  Frames(60 * 60 + 1);
  ASSERT_TRUE(ads->reklamIzleObject->ActiveInHierarchy()) << "the offer is open";
  Vec3 sign = host->engine().MainCamera()->WorldToScreenPoint(ads->reklamIzleObject->WorldPosition());
  const float before = tap->mainMoney;

  Click({sign.x, sign.y});
  Frames(1);
  EXPECT_TRUE(ads->ReklamSorCanvas->activeSelf());
  EXPECT_EQ(tap->mainMoney, before) << "no tap earned under the sign";

  // The other order: the release of a held press and the next press in one frame.
  ads->ReklamSorCanvas->SetActive(false);
  PushButton(SDL_MOUSEBUTTONDOWN, {10, 10});
  Frames(1);
  PushButton(SDL_MOUSEBUTTONUP, {10, 10});
  Click({sign.x, sign.y});
  Frames(1);
  EXPECT_TRUE(ads->ReklamSorCanvas->activeSelf());
}

// Ctrl+V pastes into the import field as soon as its panel is shown, and a held Backspace or Delete keeps
// deleting through the key's repeats.
TEST_F(WindowInputTest, PasteIntoTheImportFieldAndHeldDeletesRepeat) {
  ASSERT_TRUE(host->engine().LoadScene(1));
  Frames(2);
  Scene& scene = *host->engine().scene();
  auto* aktar = scene.FindByPath("Managers/KayitAktar")->GetComponent<KayitAktar>();
  aktar->IceAktar();
  ASSERT_EQ(SDL_SetClipboardText("HZ1-ABCD"), 0) << SDL_GetError();
  PushKey(SDLK_v, KMOD_CTRL, false);
  Frames(1);
  EXPECT_EQ(aktar->kod->text(), "HZ1-ABCD");
  PushKey(SDLK_BACKSPACE, KMOD_NONE, false);
  PushKey(SDLK_BACKSPACE, KMOD_NONE, true);
  PushKey(SDLK_BACKSPACE, KMOD_NONE, true);
  Frames(1);
  EXPECT_EQ(aktar->kod->text(), "HZ1-A");
  PushKey(SDLK_HOME, KMOD_NONE, false);
  PushKey(SDLK_DELETE, KMOD_NONE, false);
  PushKey(SDLK_DELETE, KMOD_NONE, true);
  Frames(1);
  EXPECT_EQ(aktar->kod->text(), "1-A");
  // Ctrl+A and a paste put the clipboard in place of the whole text.
  PushKey(SDLK_a, KMOD_CTRL, false);
  PushKey(SDLK_v, KMOD_CTRL, false);
  Frames(1);
  EXPECT_EQ(aktar->kod->text(), "HZ1-ABCD");
}

// From the main menu to a bought business with the keyboard alone, through SDL's key and text events:
// the focus ring takes "Yeni Oyun", the name panel's field has the keyboard, Enter starts the game,
// Space taps the office, the ring buys levels on "Seviye Atla" and, with the tablet raised by Tab, opens
// the market and buys the kebab stand.
TEST_F(WindowInputTest, KeysAloneLeadFromTheMenuToABoughtBusiness) {
  Frames(2);
  Key(SDLK_DOWN);
  EXPECT_EQ(Ringed(), "YeniOyun");
  Key(SDLK_RETURN);
  Frames(72);
  PushText("Ayşe");
  Frames(1);
  Key(SDLK_RETURN);
  Frames(2);
  ASSERT_EQ(host->engine().scene()->index(), 1);
  Scene& scene = *host->engine().scene();
  auto* tap = scene.FindWithTag("TapManager")->GetComponent<Tap>();
  auto* shop = scene.FindByPath("Managers/ShopManager")->GetComponent<ShopManager>();
  ASSERT_TRUE(tap && shop);
  EXPECT_EQ(tap->name->text, "Ayşe");
  // The balance as a player reads it: a level while it pays back (up to level 7), taps until the stand.
  for (int presses = 0; tap->mainMoney < 1000 && presses < 600; ++presses) {
    if (tap->bakanLevel < 7 && tap->mainMoney >= shop->priceList[0]) {
      Key(SDLK_DOWN);
      ASSERT_EQ(Ringed(), "SeviyeButonu");
      Key(SDLK_SPACE);
      Key(SDLK_UP);
      ASSERT_EQ(Ringed(), "nothing");
    } else {
      Key(SDLK_SPACE);
    }
  }
  EXPECT_EQ(tap->bakanLevel, 7);
  ASSERT_GE(tap->mainMoney, 1000);
  Key(SDLK_TAB);
  Frames(40);
  Key(SDLK_DOWN);
  Key(SDLK_DOWN);
  EXPECT_EQ(Ringed(), "MarketIkon");
  Key(SDLK_RETURN);
  Frames(40);
  Key(SDLK_DOWN);
  Key(SDLK_DOWN);
  EXPECT_EQ(Ringed(), "KebapSatinAl");
  Key(SDLK_RETURN);
  Frames(2);
  auto* kebab = scene.FindByPath("TabletCanvas/Tablet/Ekran/MarketMenu/Isletmeler/KebapKarti")
                    ->GetComponent<MarketUrun>();
  ASSERT_NE(kebab, nullptr);
  ASSERT_NE(kebab->satinAlinanUrun, nullptr);
  EXPECT_TRUE(kebab->satinAlinanUrun->activeSelf()) << "the stand stands in the garden";
  EXPECT_LT(tap->mainMoney, 100);
}

// The window cannot be made smaller than the layout is made for, 800 x 400.
TEST_F(WindowInputTest, TheWindowIsNeverSmallerThanEightHundredByFourHundred) {
  int w = 0, h = 0;
  SDL_GetWindowMinimumSize(host->window(), &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 400);
}

TEST_F(WindowInputTest, AStalledFrameCountsAQuarterSecondButAScriptsFrameItsWholeLength) {
  ASSERT_TRUE(host->engine().LoadScene(1));
  const double start = host->engine().time.time;
  host->Step(30);  // a laptop woken after half a minute
  EXPECT_NEAR(host->engine().time.time - start, 0.25, 1e-6);
  host->RunFrame(2);  // a script's `fps 1`-like frame
  EXPECT_NEAR(host->engine().time.time - start, 2.25, 1e-6);
}

// A window snapped to half of a 1080p screen: the game is drawn in its middle between the room's walnut
// bars, a click on a button's centre where the player sees it presses it, and one on a bar reaches nothing.
TEST_F(WindowInputTest, InABarredWindowTheGameIsDrawnAndPressedBetweenTheBars) {
  ASSERT_TRUE(host->engine().LoadScene(1));
  host->SetScreen(960, 1080);
  Frames(2);
  const Viewport v = host->engine().viewport();
  ASSERT_EQ(v.window, (Vec2{960, 1080}));
  ASSERT_TRUE(v.Barred());
  Scene& scene = *host->engine().scene();
  auto* tap = scene.FindWithTag("TapManager")->GetComponent<Tap>();
  auto* floorWord = scene.FindByPath("HUD/KatButonu/KatYazi")->GetComponent<Label>();
  ASSERT_TRUE(tap && floorWord);

  // The picture between the bars is the one a 960 x 720 window shows, 180 pixels lower.
  auto picture = [this] {
    host->Draw();
    SDL_Surface* s = host->drawer().ReadCanvas();
    EXPECT_NE(s, nullptr);
    return std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>(s, SDL_FreeSurface);
  };
  auto pixel = [](SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x] & 0xFFFFFFu;
  };
  auto barred = picture();
  ASSERT_TRUE(barred && barred->w == 960 && barred->h == 1080);
  EXPECT_EQ(pixel(barred.get(), 480, 20), 0x6B4A2Fu) << "the top bar";
  EXPECT_EQ(pixel(barred.get(), 10, 1070), 0x6B4A2Fu) << "the bottom bar";
  host->SetScreen(960, 720);
  Frames(1);
  auto whole = picture();
  ASSERT_TRUE(whole && whole->w == 960 && whole->h == 720);
  // Still things: the treasury plate, the floor slab at both sides, the elevator's door (within a few
  // levels: the two pictures are drawn some frames apart).
  auto near = [](Uint32 a, Uint32 b) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 3)
        return false;
    return true;
  };
  for (auto [x, y] : {std::pair{230, 30}, {100, 700}, {900, 700}, {760, 450}})
    EXPECT_TRUE(near(pixel(barred.get(), x, y + 180), pixel(whole.get(), x, y)))
        << x << "," << y << ": " << std::hex << pixel(barred.get(), x, y + 180) << " against "
        << pixel(whole.get(), x, y);
  host->SetScreen(960, 1080);
  Frames(1);

  const float before = tap->mainMoney;
  Click({480, v.area.y / 2});
  Frames(2);
  EXPECT_EQ(tap->mainMoney, before) << "a click on the bar taps no office";
  Rect button;
  ASSERT_TRUE(host->engine().ui.ScreenRect(scene.FindByPath("HUD/KatButonu"), button));
  Click(v.ToWindow(button.Center()));
  Frames(2);
  EXPECT_EQ(floorWord->text, "UST\nKAT") << "the floor button was pressed";
}

}  // namespace
}  // namespace hz
