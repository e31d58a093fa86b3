// The main menu: the panel swap, a new game with whatever a keyboard or a paste puts in the name
// field, continuing, quitting, and the way back from the name panel.
#include "shell/ana_menu.hpp"

#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "host/sim/sim_host.hpp"
#include "platform/animator.hpp"
#include "platform/button.hpp"
#include "platform/label.hpp"
#include "platform/scene_object.hpp"
#include "platform/utf8.hpp"
#include "shell/ui_manager.hpp"
#include "treasury/tap.hpp"

namespace hz {
namespace {

// Loads the menu scene in a SimHost and checks what a player or the next scene would see: animator
// states, active panels, the focused field, stored keys and the office's labels. SetUp loads scene
// 0, a test then acts through button clicks, queued input or direct calls on the menu, and game
// time moves on through Frames. Office steps the one frame a started game needs to reach scene 1
// and hands back its Tap. The scenes of one test share the host and its store, which is how a name
// or a sum of money gets from the menu to the office.
class AnaMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadMenu(); }
  // Tests call this again after changing the store or the host's settings, or once the game has
  // left the menu; menu is looked up anew each time because it belongs to the scene just loaded.
  void LoadMenu() {
    ASSERT_TRUE(host.engine().LoadScene(0));
    menu = host.engine().scene()->FindByPath("AnaMenu")->GetComponent<AnaMenu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->name, nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) host.RunFrame(1.0 / 60);
  }
  // Starts the game from the menu and returns the office's treasury once the office has loaded.
  Tap* Office() {
    // One frame lets the requested scene change take place. The check below is an EXPECT because
    // gtest's ASSERT cannot be used in a function that returns a value.
    Frames(1);
    EXPECT_EQ(host.engine().scene()->index(), 1);
    return host.engine().scene()->FindWithTag("TapManager")->GetComponent<Tap>();
  }
  SceneObject* Find(const char* path) { return host.engine().scene()->FindByPath(path); }
  // Calls the button itself instead of sending a pointer press. The path must name an object with
  // a Button, as neither lookup is checked for null.
  void Click(const char* path) { Find(path)->GetComponent<Button>()->Click(); }

  SimHost host;
  AnaMenu* menu = nullptr;
};

TEST_F(AnaMenuTest, NewGameSwapsThePanelsHalfASecondApart) {
  EXPECT_EQ(menu->Gidis->state(), "Bekle");
  EXPECT_EQ(menu->Gelis->state(), "Bekle");
  Click("Canvas/Gidis/Icerik/YeniOyun");
  EXPECT_EQ(menu->Gidis->state(), "Gidis");
  // At 1/60 s a frame, 29 frames come to about 0.483 s and the second panel still waits; the
  // thirtieth reaches 0.5 s and starts it. Thirty more let the movement end before the positions
  // are read.
  Frames(29);
  EXPECT_EQ(menu->Gelis->state(), "Bekle");
  Frames(1);
  EXPECT_EQ(menu->Gelis->state(), "Gelis");
  Frames(30);
  EXPECT_FALSE(Find("Canvas/Gidis/Icerik")->activeSelf());
  EXPECT_TRUE(Find("Canvas/Gelis/Icerik")->activeSelf());
  EXPECT_EQ(Find("Canvas/Gelis/Icerik")->localPosition.x, 0);

  // Back: the first panel returns where it was.
  Click("Canvas/Gelis/Icerik/Geri");
  EXPECT_FALSE(Find("Canvas/Gelis/Icerik")->activeSelf());
  EXPECT_TRUE(Find("Canvas/Gidis/Icerik")->activeSelf());
  EXPECT_EQ(Find("Canvas/Gidis/Icerik")->localPosition.x, 0);
}

TEST_F(AnaMenuTest, NewGameEmptiesTheStoreAndKeepsAnEmptyNameEmpty) {
  host.prefs().SetFloat("para", 12345);
  host.prefs().SetFloat("ses", 0.2f);
  host.prefs().SetFloat("music", 0.3f);
  host.prefs().SetString("isim", "Eski Bakan");
  // Called directly because the panel's Başla button refuses a blank name. The untouched field is
  // empty, so of the four keys set above only "isim" is left, holding an empty string.
  menu->StartNewGame2();
  auto entries = host.prefs().Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].first, "isim");
  EXPECT_EQ(entries[0].second.type, PrefType::String);
  EXPECT_EQ(entries[0].second.s, "");

  Tap* tap = Office();
  EXPECT_EQ(tap->name->text, "") << "not the default name, which is for a missing key";
  EXPECT_EQ(tap->mainMoney, 0);
  auto* ui = host.engine().scene()->FindWithTag("UImanager")->GetComponent<UIManager>();
  // A second host with an untouched store supplies the default volumes, so the sliders are
  // compared with what a first start shows and not with numbers written here.
  SimHost fresh;
  ASSERT_TRUE(fresh.engine().LoadScene(1));
  auto* freshUi = fresh.engine().scene()->FindWithTag("UImanager")->GetComponent<UIManager>();
  EXPECT_EQ(ui->AyarlarSes->value(), freshUi->AyarlarSes->value());
  EXPECT_EQ(ui->AyarlarMuzik->value(), freshUi->AyarlarMuzik->value());
  EXPECT_EQ(host.prefs().GetFloat("ses", -1), fresh.prefs().GetFloat("ses", -1));
}

TEST_F(AnaMenuTest, ContinueKeepsTheGameAndAnEmptyStoreStartsFromTheDefaults) {
  host.prefs().SetFloat("para", 4321);
  host.prefs().SetString("isim", "Bakan Bey");
  menu->ContinueGame();
  Tap* tap = Office();
  EXPECT_EQ(tap->mainMoney, 4321);
  EXPECT_EQ(tap->name->text, "Bakan Bey");

  // The same host goes round again with no keys at all: the missing "isim" now gives the default
  // name, unlike the empty one stored by a new game.
  host.prefs().DeleteAll();
  LoadMenu();
  menu->ContinueGame();
  tap = Office();
  EXPECT_EQ(tap->mainMoney, 0);
  EXPECT_EQ(tap->name->text, "Sayin Bakan");
}

TEST_F(AnaMenuTest, BackToTheMenuKeepingTheGameThenContinue) {
  host.prefs().SetFloat("para", 99);
  menu->ContinueGame();
  Office();
  host.engine().scene()->FindWithTag("UImanager")->GetComponent<UIManager>()->LoadMenuWithoutDeletePrefs();
  Frames(1);
  ASSERT_EQ(host.engine().scene()->index(), 0);
  // The game has returned to scene 0 by itself, but menu still refers to the first load's
  // component; loading again renews it before ContinueGame is called.
  LoadMenu();
  menu->ContinueGame();
  EXPECT_EQ(Office()->mainMoney, 99);
}

// One case of the name test: its label, the text put into the field, and the text expected in the
// field, in the store and on the office's label.
struct Typed {
  const char* what;
  std::string typed;
  std::string stored;
};
// The test's name in CTest: what is typed, in words, never the bytes of the case.
void PrintTo(const Typed& t, std::ostream* os) {
  *os << t.what;
}

class AnaMenuNameTest : public AnaMenuTest, public ::testing::WithParamInterface<Typed> {};

TEST_P(AnaMenuNameTest, NameIsStoredAsTheFieldHoldsItAndShownUnchanged) {
  const Typed& t = GetParam();
  // The limit counts letters, not bytes: 5000 "ş" are cut to 24 of them, which take 48 bytes in
  // UTF-8.
  EXPECT_EQ(menu->name->characterLimit, 24);
  // As a paste: the whole text arrives at once.
  ASSERT_TRUE(BindingsOf(*menu->name).Field(*menu->name, "text")->SetText(t.typed));
  EXPECT_EQ(menu->name->text(), t.stored);
  // Started without the button so that the case of spaces only gets through as well.
  menu->StartNewGame2();
  EXPECT_EQ(host.prefs().GetString("isim", "?"), t.stored);
  Tap* tap = Office();
  EXPECT_EQ(tap->name->text, t.stored);
  EXPECT_FALSE(tap->name->richText) << "tags in a name are shown as typed";
  EXPECT_FALSE(tap->name->wrap);
}

std::string Repeat(const std::string& piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

// Control characters are dropped, tab, newline and DEL included. In the invalid case FF goes, C3
// goes alone because "(" cannot continue it, and ED A0 80 goes as an encoded surrogate, which
// leaves "Ali(Veli".
INSTANTIATE_TEST_SUITE_P(
    Inputs, AnaMenuNameTest,
    ::testing::Values(Typed{"plain", "Ali Veli", "Ali Veli"},
                      Typed{"Turkish letters", "Şükrü Öztürk Ağaoğlu", "Şükrü Öztürk Ağaoğlu"},
                      Typed{"rich-text tags", "<b>Bakan</b><color=red>!", "<b>Bakan</b><color=red>!"},
                      Typed{"right to left", "\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627",
                            "\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627"},
                      Typed{"control characters", "A\x01li\tVe\nli\x7F", "AliVeli"},
                      Typed{"invalid UTF-8", "Ali\xFF\xC3(Veli\xED\xA0\x80", "Ali(Veli"},
                      Typed{"paste of 10000", Repeat("x", 10000), Repeat("x", 24)},
                      Typed{"long Turkish paste", Repeat("ş", 5000), Repeat("ş", 24)},
                      Typed{"spaces only", "   ", "   "}));

TEST_F(AnaMenuTest, TypingIntoTheFieldThroughTheKeyboard) {
  Click("Canvas/Gidis/Icerik/YeniOyun");
  // A full second covers the half-second wait and the panel's entry, so the rectangle read next is
  // where the field comes to rest.
  Frames(60);
  Rect field;
  ASSERT_TRUE(host.engine().ui.ScreenRect(menu->name->gameObject, field));
  host.engine().input.QueuePointerDown(field.Center());
  Frames(1);
  host.engine().input.QueuePointerUp();
  Frames(1);
  ASSERT_EQ(host.engine().ui.focused(), menu->name);
  // The control character is dropped from typed text too, giving "Ayse Hanim"; Backspace then
  // takes the last letter.
  host.engine().input.QueueText("Ayse\x02 Hanim");
  Frames(1);
  host.engine().input.QueueKey(Key::Backspace);
  Frames(1);
  EXPECT_EQ(menu->name->text(), "Ayse Hani");
  EXPECT_TRUE(menu->name->placeholder->enabled == false);
  Click("Canvas/Gelis/Icerik/Basla");
  EXPECT_EQ(Office()->name->text, "Ayse Hani");
}

TEST_F(AnaMenuTest, NewGameOverASavedGameAsksFirst) {
  struct Case {
    bool saved;
    bool asks;
  };
  // The saved game comes second on purpose: the steps after the loop start from its open question
  // and its 10 in the treasury. Reloading the menu each round puts the panels back to "Bekle".
  for (Case c : {Case{false, false}, Case{true, true}}) {
    host.prefs().DeleteAll();
    if (c.saved) host.prefs().SetFloat("para", 10);
    LoadMenu();
    Click("Canvas/Gidis/Icerik/YeniOyun");
    EXPECT_EQ(Find("Canvas/YeniOyunSoru")->ActiveInHierarchy(), c.asks) << c.saved;
    EXPECT_EQ(menu->Gidis->state(), c.asks ? "Bekle" : "Gidis") << c.saved;
  }
  // Vazgeç, and Escape, close the question and keep the game; Evet begins the new one.
  Click("Canvas/YeniOyunSoru/Kutu/Vazgec");
  EXPECT_FALSE(Find("Canvas/YeniOyunSoru")->ActiveInHierarchy());
  Click("Canvas/Gidis/Icerik/YeniOyun");
  host.engine().input.QueueKey(Key::Escape);
  Frames(1);
  EXPECT_FALSE(Find("Canvas/YeniOyunSoru")->ActiveInHierarchy());
  EXPECT_EQ(menu->Gidis->state(), "Bekle");
  EXPECT_EQ(host.prefs().GetFloat("para", 0), 10);
  Click("Canvas/Gidis/Icerik/YeniOyun");
  Click("Canvas/YeniOyunSoru/Kutu/Evet");
  EXPECT_EQ(menu->Gidis->state(), "Gidis");
  EXPECT_EQ(host.prefs().GetFloat("para", 0), 10);  // the name panel's Başla is what empties the store
}

TEST_F(AnaMenuTest, EnterOnTheNamePanelBeginsTheGame) {
  // Enter means nothing on the first panel.
  host.engine().input.QueueKey(Key::Return);
  Frames(1);
  EXPECT_EQ(host.engine().scene()->index(), 0);
  Click("Canvas/Gidis/Icerik/YeniOyun");
  Frames(61);
  menu->name->SetTextFromPlayer("Nur Hanım");
  host.engine().input.QueueKey(Key::Return);
  Frames(1);
  EXPECT_EQ(Office()->name->text, "Nur Hanım");
}

// The name field has the keyboard as soon as its panel is in: typing needs no click, and a letter that
// is also a key of the game (M) stays a letter.
TEST_F(AnaMenuTest, TheNameFieldHasTheKeyboardWhenItsPanelComesIn) {
  EXPECT_EQ(host.engine().ui.focused(), nullptr);
  Click("Canvas/Gidis/Icerik/YeniOyun");
  Frames(60);
  ASSERT_EQ(host.engine().ui.focused(), menu->name);
  // All five events are handled in one frame and in this order: "m" and "ert" make "mert", Home
  // moves the caret to the front, and "M" lands there, giving "Mmert". The M key between them adds
  // no letter and does not reach the game.
  host.engine().input.QueueText("m");
  host.engine().input.QueueKey(Key::M);
  host.engine().input.QueueText("ert");
  host.engine().input.QueueKey(Key::Home);
  host.engine().input.QueueText("M");
  Frames(1);
  EXPECT_FALSE(host.engine().input.GetKeyDown(Key::M));
  EXPECT_EQ(menu->name->text(), "Mmert");
  // Back and in again: the keyboard follows the panel.
  Click("Canvas/Gelis/Icerik/Geri");
  Frames(1);
  EXPECT_EQ(host.engine().ui.focused(), nullptr);
  Click("Canvas/Gidis/Icerik/YeniOyun");
  Frames(60);
  EXPECT_EQ(host.engine().ui.focused(), menu->name);
}

// An empty or blank name starts no game from the panel, by Başla or by Enter; a hint says why, and
// the field keeps the keyboard. The store stays as it was.
TEST_F(AnaMenuTest, ABlankNameStartsNoGameAndTheHintSaysWhy) {
  host.prefs().SetFloat("para", 55);
  Click("Canvas/Gidis/Icerik/YeniOyun");
  // The money saved above makes the new game ask first, so the name panel comes in only after
  // Evet.
  Click("Canvas/YeniOyunSoru/Kutu/Evet");
  Frames(60);
  ASSERT_NE(menu->isimUyari, nullptr);
  EXPECT_FALSE(menu->isimUyari->enabled);
  // The no-break and ideographic spaces count as blank as well. The tab comes last because the
  // field drops it and stays empty, so the text typed after the loop is the whole name.
  for (const char* blank : {"", "   ", "\u00A0\u3000", "\t"}) {
    menu->name->SetTextFromPlayer(blank);
    Click("Canvas/Gelis/Icerik/Basla");
    Frames(1);
    EXPECT_EQ(host.engine().scene()->index(), 0) << "'" << blank << "'";
    EXPECT_TRUE(menu->isimUyari->enabled) << "'" << blank << "'";
    EXPECT_EQ(menu->isimUyari->text, "Önce bakanın adını yazın.");
    host.engine().input.QueueKey(Key::Return);
    Frames(1);
    EXPECT_EQ(host.engine().scene()->index(), 0) << "Enter too: '" << blank << "'";
    EXPECT_EQ(host.engine().ui.focused(), menu->name);
  }
  EXPECT_EQ(host.prefs().GetFloat("para", 0), 55);
  // The leading space is kept in the stored name; a name is refused only when nothing but blanks
  // is in it.
  host.engine().input.QueueText(" Ali");
  Frames(1);
  EXPECT_FALSE(menu->isimUyari->enabled) << "a name clears the hint";
  host.engine().input.QueueKey(Key::Return);
  Frames(1);
  EXPECT_EQ(Office()->name->text, " Ali") << "the name as typed (a tab is no letter of a field)";
}

TEST_F(AnaMenuTest, QuitAsksThePlatformToEnd) {
  EXPECT_TRUE(Find("Canvas/Gidis/Icerik/Cikis")->ActiveInHierarchy());
  EXPECT_FALSE(host.app().quitRequested);
  // The simulated host only records the request, so the test process runs on and can read the
  // flag.
  Click("Canvas/Gidis/Icerik/Cikis");
  EXPECT_TRUE(host.app().quitRequested);
}

TEST_F(AnaMenuTest, NoQuitIsOfferedWhereTheGameCannotEndItself) {
  host.app().canQuit = false;
  // SetUp has already loaded a menu that offers Cikis, so the scene is loaded again with the flag
  // cleared. DevamEt is checked too, to show that only the quit button is gone.
  LoadMenu();
  Frames(1);
  EXPECT_FALSE(Find("Canvas/Gidis/Icerik/Cikis")->ActiveInHierarchy());
  EXPECT_TRUE(Find("Canvas/Gidis/Icerik/DevamEt")->ActiveInHierarchy());
}

}  // namespace
}  // namespace hz
