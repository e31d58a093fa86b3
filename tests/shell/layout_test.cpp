// The office laid out at the window sizes players use, from 4:3 to 21:9 and down to 800 x 400: the
// HUD's plates sit inside the window by their corners, none covers another, the clock, the mood panel,
// the safe or the elevator, and the texts of the HUD and of the tablet's apps keep a readable size.
// Windows of other shapes show the game in the nearest supported shape between bars.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/sim/sim_host.hpp"
#include "platform/camera.hpp"
#include "platform/culture.hpp"
#include "platform/label.hpp"
#include "platform/renderer.hpp"
#include "platform/scene_object.hpp"
#include "shell/ui_manager.hpp"
#include "treasury/tap.hpp"

namespace hz {
namespace {

// A window size in pixels, the parameter of every test below.
struct Size {
  float w, h;
};
// gtest prints the parameter with this, and the tablet check uses it in its trace.
std::ostream& operator<<(std::ostream& out, const Size& s) {
  return out << s.w << " x " << s.h;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: one from 0
// to 10 and one starting at 10 give 10 < 10, which is false.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Touching the edge still counts as inside, so a rectangle equal to its bounds passes.
bool Inside(const Rect& r, const Rect& bounds) {
  return r.x >= bounds.x && r.y >= bounds.y && r.x + r.w <= bounds.x + bounds.w &&
         r.y + r.h <= bounds.y + bounds.h;
}

class LayoutTest : public ::testing::TestWithParam<Size> {
 public:
  void SetUp() override {
    host.SetScreen(GetParam().w, GetParam().h);
    host.SetCulture(Culture::Turkish());
    ASSERT_TRUE(host.engine().LoadScene(1));
    Frames(3);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) host.RunFrame(1.0 / 60);
  }
  SceneObject* Find(const std::string& path) {
    SceneObject* o = host.engine().scene()->FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  Rect Widget(const std::string& path) {
    Rect r;
    SceneObject* o = Find(path);
    EXPECT_TRUE(o && host.engine().ui.ScreenRect(o, r)) << path;
    return r;
  }
  // A picture of the world on the screen, through the main camera.
  Rect Sprite(const std::string& path) {
    SceneObject* o = Find(path);
    auto* sprite = o ? o->GetComponent<SpriteRenderer>() : nullptr;
    EXPECT_NE(sprite, nullptr) << path;
    if (!sprite) return {};
    Camera* cam = host.engine().MainCamera();
    Vec3 p = o->WorldPosition();
    Vec3 a = cam->WorldToScreenPoint(
        {p.x - sprite->pivot().x * sprite->size().x, p.y - sprite->pivot().y * sprite->size().y, 0});
    Vec3 b = cam->WorldToScreenPoint({p.x + (1 - sprite->pivot().x) * sprite->size().x,
                                      p.y + (1 - sprite->pivot().y) * sprite->size().y, 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  }
  Rect ScreenRect() const { return {0, 0, GetParam().w, GetParam().h}; }
  // The smallest text shown below an object, in screen pixels, with the scale of every ancestor.
  float SmallestText(SceneObject* root, std::string& which) {
    float smallest = 1e9f;
    std::vector<std::pair<SceneObject*, float>> todo{{root, 1.0f}};
    for (SceneObject* p = root->parent(); p; p = p->parent()) todo[0].second *= p->localScale.y;
    while (!todo.empty()) {
      auto [o, scale] = todo.back();
      todo.pop_back();
      if (!o->activeSelf()) continue;
      scale *= std::abs(o->localScale.y);
      auto* label = o->GetComponent<Label>();
      if (label && label->enabled && !label->text.empty()) {
        float px = label->fontSize * scale * host.engine().ui.CanvasScale();
        if (px < smallest) {
          smallest = px;
          which = o->name + " \"" + label->text + "\"";
        }
      }
      for (SceneObject* child : o->children()) todo.emplace_back(child, scale);
    }
    return smallest;
  }
  // 16 px at 1600 x 800, and the same share of the window at every other size.
  float Readable() { return 16 * host.engine().ui.CanvasScale(); }

  SimHost host;
};

// The plates that the overlap, cover and tablet tests go through. A new HUD plate is checked by
// them only once it is listed here.
const char* const kHud[] = {"HUD/Hazine", "HUD/Bakan",        "HUD/Saat",      "HUD/Mood",
                            "HUD/Kazanc", "HUD/SeviyeButonu", "HUD/KatButonu", "HUD/TabletKolu"};

TEST_P(LayoutTest, HudPlatesSitInsideTheWindowAndApart) {
  // One percent of the shorter side, kept free on the left and right only: at 1600 x 800 the
  // plates must lie between x 8 and x 1592, but may touch the top and bottom.
  float margin = 0.01f * std::min(GetParam().w, GetParam().h);
  Rect inner{margin, 0, GetParam().w - 2 * margin, GetParam().h};
  std::vector<std::pair<std::string, Rect>> plates;
  for (const char* path : kHud) plates.emplace_back(path, Widget(path));
  for (const auto& [name, r] : plates) {
    EXPECT_GT(r.w, 0) << name;
    // The tablet handle peeks in from the bottom edge; everything else keeps off the sides.
    EXPECT_TRUE(Inside(r, inner)) << name << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
  }
  // j starts after i, so each pair is compared once and no plate with itself.
  for (size_t i = 0; i < plates.size(); ++i)
    for (size_t j = i + 1; j < plates.size(); ++j)
      EXPECT_FALSE(Overlap(plates[i].second, plates[j].second))
          << plates[i].first << " / " << plates[j].first;
}

TEST_P(LayoutTest, HudKeepsToTheCornersOfTheWindow) {
  Rect money = Widget("HUD/Hazine"), mood = Widget("HUD/Mood"), level = Widget("HUD/SeviyeButonu"),
       floor = Widget("HUD/KatButonu"), clock = Widget("HUD/Saat");
  // Near means within 8% of the longer side. At 1600 x 800 that is 128 px: the money plate starts
  // before x 128, and the mood panel ends beyond x 1472.
  float w = GetParam().w, h = GetParam().h, near = 0.08f * std::max(w, h);
  EXPECT_LT(money.x, near);
  EXPECT_LT(money.y, near);
  EXPECT_GT(mood.x + mood.w, w - near);
  EXPECT_LT(mood.y, near);
  EXPECT_LT(level.x, near);
  EXPECT_GT(level.y + level.h, h - near);
  EXPECT_GT(floor.x + floor.w, w - near);
  EXPECT_GT(floor.y + floor.h, h - near);
  EXPECT_NEAR(clock.x + clock.w / 2, w / 2, 1);
}

TEST_P(LayoutTest, SafeAndElevatorStayInViewAndUncovered) {
  // These two are drawn through the camera while the plates are laid out on the canvas, so a
  // change of window shape can move one against the other.
  Rect safe = Sprite("Ofis/UstKat/Kasa"), elevator = Sprite("Ofis/UstKat/Asansor/Kapali");
  EXPECT_TRUE(Inside(safe, ScreenRect()));
  EXPECT_TRUE(Inside(elevator, ScreenRect()))
      << elevator.x << "," << elevator.y << " " << elevator.w << "x" << elevator.h;
  for (const char* path : kHud) {
    Rect r = Widget(path);
    EXPECT_FALSE(Overlap(r, safe)) << path << " covers the safe";
    EXPECT_FALSE(Overlap(r, elevator)) << path << " covers the elevator";
  }
}

TEST_P(LayoutTest, HudTextsAreReadable) {
  std::string which;
  EXPECT_GE(SmallestText(Find("HUD"), which), Readable() - 0.01f) << which;
  // On the screen itself, whatever the window's scale: 10 pixels at the least.
  EXPECT_GE(SmallestText(Find("HUD"), which), 10.0f) << which << " at " << GetParam();
}

TEST_P(LayoutTest, AppTextsAreReadableAndTheTabletFitsTheWindow) {
  auto* ui = host.engine().scene()->FindWithTag("UImanager")->GetComponent<UIManager>();
  ui->TabletUp();
  // Two thirds of a second, enough for the tablet to finish rising before anything is measured.
  Frames(40);
  struct App {
    const char* path;
    void (UIManager::*open)();
  };
  for (App app : {App{"TabletCanvas/Tablet/Ekran/MarketMenu", &UIManager::MarketMenuButton},
                  App{"TabletCanvas/Tablet/Ekran/BorsaMenu", &UIManager::BorsaMenuButton},
                  App{"TabletCanvas/Tablet/Ekran/FeysbokMenu", &UIManager::FeysbokMenuButton},
                  App{"TabletCanvas/Tablet/Ekran/AyarlarMenu", &UIManager::AyarlarMenuButton},
                  App{"TabletCanvas/Tablet/Ekran/WPMenu", &UIManager::WPMenuButton},
                  App{"TabletCanvas/Tablet/Ekran/DCMenu", &UIManager::DCMenuButton},
                  App{"TabletCanvas/Tablet/Ekran/RedditMenu", &UIManager::RedditMenuButton},
                  App{"TabletCanvas/Tablet/Ekran/YutupMenu", &UIManager::YutupMenuButton},
                  App{"TabletCanvas/Tablet/Ekran/InstaMenu", &UIManager::InstaMenuButton},
                  App{"TabletCanvas/Tablet/Ekran/KaraMarketMenu", &UIManager::KaraMarketMenuButton}}) {
    // Back to the home screen first, so each app is opened from there and not from on top of the
    // previous one.
    ui->HomeButton();
    (ui->*app.open)();
    Frames(2);
    std::string which;
    EXPECT_GE(SmallestText(Find(app.path), which), Readable() - 0.01f) << app.path << ": " << which;
    EXPECT_TRUE(Inside(Widget("TabletCanvas/Tablet"), ScreenRect())) << app.path;
  }
}

// The exchange's dropdown arrow is a picture of its own, not a part of the stretched box: a triangle of
// its own shape at every size, inside the box's right end.
TEST_P(LayoutTest, TheExchangeDropdownArrowKeepsItsShape) {
  auto* ui = host.engine().scene()->FindWithTag("UImanager")->GetComponent<UIManager>();
  ui->TabletUp();
  ui->BorsaMenuButton();
  Frames(40);
  Rect box = Widget("TabletCanvas/Tablet/Ekran/BorsaMenu/Islem/KurSec");
  Rect arrow = Widget("TabletCanvas/Tablet/Ekran/BorsaMenu/Islem/KurSec/Ok");
  EXPECT_NEAR(arrow.w / arrow.h, 26.0f / 17.0f, 0.01f);
  EXPECT_GE(arrow.h, 6.0f) << "a triangle, not a dash";
  EXPECT_TRUE(Inside(arrow, box));
  EXPECT_GT(arrow.x, box.x + box.w * 0.75f);
  EXPECT_NEAR(arrow.y + arrow.h / 2, box.y + box.h / 2, 1);
}

// The raised tablet fills the room between the HUD's bands: below the clock and the mood panel, above
// its handle, centred between them, and clear of every other plate.
void ExpectTabletInItsRoom(LayoutTest& t, Size screen) {
  // The window size comes in as an argument because the resize test calls this with sizes other
  // than its parameter.
  Rect tablet = t.Widget("TabletCanvas/Tablet"), clock = t.Widget("HUD/Saat"), mood = t.Widget("HUD/Mood"),
       handle = t.Widget("HUD/TabletKolu");
  SCOPED_TRACE(::testing::Message() << screen << ": tablet at " << tablet.x << "," << tablet.y << " "
                                    << tablet.w << "x" << tablet.h);
  EXPECT_TRUE(Inside(tablet, {0, 0, screen.w, screen.h}));
  EXPECT_FALSE(Overlap(tablet, clock));
  EXPECT_FALSE(Overlap(tablet, mood));
  // The lower of the two bottom edges. If the clock ends at y 60 and the mood panel at y 90, the
  // room starts at 90.
  float bandBottom = std::max(clock.y + clock.h, mood.y + mood.h);
  EXPECT_GT(tablet.y, bandBottom);
  EXPECT_LT(tablet.y + tablet.h, handle.y);
  // With the room from 90 to 740 and a tablet from 100 to 730, both gaps are 10; a difference of
  // up to 1 px is allowed for rounding.
  float above = tablet.y - bandBottom, below = handle.y - (tablet.y + tablet.h);
  EXPECT_NEAR(above, below, 1) << "the tablet sits off the middle of its room";
  EXPECT_NEAR(tablet.x + tablet.w / 2, screen.w / 2, 1);
  for (const char* path : kHud) {
    // The handle is left out because the tablet has already been required to end above it.
    if (std::string(path) == "HUD/TabletKolu") continue;
    EXPECT_FALSE(Overlap(tablet, t.Widget(path))) << path;
  }
  // It uses the room it has (the plates in the lower corners may keep it a little smaller).
  EXPECT_GT(tablet.h, 0.6f * (handle.y - bandBottom));
}

TEST_P(LayoutTest, RaisedTabletFitsBetweenTheHudBands) {
  auto* ui = host.engine().scene()->FindWithTag("UImanager")->GetComponent<UIManager>();
  ui->TabletUp();
  Frames(40);
  ExpectTabletInItsRoom(*this, GetParam());
  // Dropped, it leaves the window entirely, at the larger size too.
  ui->TabletDown();
  Frames(40);
  // The top edge at or below the bottom of the window means that no part of the tablet still
  // shows.
  EXPECT_GE(Widget("TabletCanvas/Tablet").y, GetParam().h);
}

TEST_P(LayoutTest, RaisedTabletFollowsTheWindowWhenItIsResized) {
  auto* ui = host.engine().scene()->FindWithTag("UImanager")->GetComponent<UIManager>();
  ui->TabletUp();
  Frames(40);
  // The window changes while the tablet is up, without reloading the scene, between wide and
  // narrow shapes and finally back to the starting size, so a position kept from an earlier size
  // would show.
  for (Size other : {Size{2560, 1080}, Size{1024, 768}, Size{1366, 768}, GetParam()}) {
    host.SetScreen(other.w, other.h);
    Frames(2);
    ExpectTabletInItsRoom(*this, other);
  }
}

// A phone held sideways (its screen in device pixels): the host says it is a small screen, and the
// raised tablet fills the screen's height over the HUD, centred; told otherwise, it goes back between
// the HUD's bands.
TEST(SmallScreenLayoutTest, RaisedTabletFillsTheHeightOfASmallScreen) {
  for (Size screen : {Size{1334, 750}, Size{1688, 780}, Size{1830, 824}}) {
    SCOPED_TRACE(::testing::Message() << screen);
    SimHost host;
    host.SetScreen(screen.w, screen.h);
    host.SetCulture(Culture::Turkish());
    host.engine().ui.SetSmallScreen(true);
    ASSERT_TRUE(host.engine().LoadScene(1));
    auto* ui = host.engine().scene()->FindWithTag("UImanager")->GetComponent<UIManager>();
    ui->TabletUp();
    for (int i = 0; i < 40; ++i) host.RunFrame(1.0 / 60);
    SceneObject* tablet = host.engine().scene()->FindByPath("TabletCanvas/Tablet");
    Rect r;
    ASSERT_TRUE(tablet && host.engine().ui.ScreenRect(tablet, r));
    EXPECT_GE(r.h, 0.95f * screen.h);
    EXPECT_TRUE(Inside(r, {0, 0, screen.w, screen.h}));
    EXPECT_NEAR(r.y + r.h / 2, screen.h / 2, 1);
    EXPECT_NEAR(r.x + r.w / 2, screen.w / 2, 1);

    host.engine().ui.SetSmallScreen(false);
    for (int i = 0; i < 2; ++i) host.RunFrame(1.0 / 60);
    ASSERT_TRUE(host.engine().ui.ScreenRect(tablet, r));
    EXPECT_LT(r.h, 0.85f * screen.h) << "a larger screen's tablet keeps to the HUD's room";
  }
}

// The HUD's phone layout: on a small screen the level button, the clock, the income and the name plates
// and the news card take their larger phone rectangles; told it is a larger screen again, every one of
// them goes back to exactly where a window that was never small lays it.
TEST(SmallScreenLayoutTest, PhoneLayoutGoesBackToTheScenesOnALargerScreen) {
  const std::vector<std::string> paths{"HUD/SeviyeButonu",
                                       "HUD/SeviyeButonu/Yazi",
                                       "HUD/SeviyeButonu/Fiyat",
                                       "HUD/Saat",
                                       "HUD/Saat/GunText",
                                       "HUD/Kazanc",
                                       "HUD/Bakan",
                                       "HUD/SonDakikaButonu",
                                       "HUD/SonDakikaButonu/Haber",
                                       "HUD/SonDakikaButonu/SonDakikaText"};
  auto rects = [&](SimHost& host) {
    std::vector<Rect> out;
    for (const std::string& path : paths) {
      Rect r{};
      SceneObject* o = host.engine().scene()->FindByPath(path);
      EXPECT_TRUE(o && host.engine().ui.ScreenRect(o, r)) << path;
      out.push_back(r);
    }
    return out;
  };
  auto start = [](SimHost& host) {
    host.SetScreen(1334, 750);
    host.SetCulture(Culture::Turkish());
    EXPECT_TRUE(host.engine().LoadScene(1));
  };
  SimHost window, phone;
  start(window);
  window.RunFrame(1.0 / 60);
  phone.engine().ui.SetSmallScreen(true);
  start(phone);
  phone.RunFrame(1.0 / 60);
  const std::vector<Rect> scene = rects(window), small = rects(phone);
  for (size_t i = 0; i < paths.size(); ++i) {
    const bool same = scene[i].x == small[i].x && scene[i].y == small[i].y && scene[i].w == small[i].w &&
                      scene[i].h == small[i].h;
    EXPECT_FALSE(same) << paths[i] << " keeps the window's rectangle on a phone";
  }
  EXPECT_GT(small[0].w, scene[0].w) << "the level button is wider on a phone";
  EXPECT_LE(small[7].y + small[7].h, 0)
      << "the closed news card, taller on a phone, still lies above the screen";

  phone.engine().ui.SetSmallScreen(false);
  phone.RunFrame(1.0 / 60);
  const std::vector<Rect> back = rects(phone);
  for (size_t i = 0; i < paths.size(); ++i) {
    EXPECT_FLOAT_EQ(back[i].x, scene[i].x) << paths[i];
    EXPECT_FLOAT_EQ(back[i].y, scene[i].y) << paths[i];
    EXPECT_FLOAT_EQ(back[i].w, scene[i].w) << paths[i];
    EXPECT_FLOAT_EQ(back[i].h, scene[i].h) << paths[i];
  }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, LayoutTest,
                         ::testing::Values(Size{1600, 800}, Size{1280, 960}, Size{1920, 820}, Size{800, 400}),
                         [](const auto& info) {
                           // gtest allows only letters, digits and underscores in these names. The
                           // cast to int gives "1600x800", where a float would bring in a decimal
                           // point.
                           return std::to_string(static_cast<int>(info.param.w)) + "x" +
                                  std::to_string(static_cast<int>(info.param.h));
                         });

// Windows of shapes the layout is not made for: a half-screen snap on a 1080p screen, a portrait window
// at the smallest width, a wide strip and a nearly square window; 1600 x 800 is the control that fills
// its window. The game keeps the nearest supported shape, centred between bars, and looks as it does
// in a window of that shape.
class OddWindowTest : public LayoutTest {
 public:
  Viewport View() { return host.engine().viewport(); }
  // A rectangle of the game in window pixels.
  Rect InWindow(Rect r) {
    Vec2 p = View().ToWindow({r.x, r.y});
    return {p.x, p.y, r.w, r.h};
  }
  Rect GameRect() { return {0, 0, host.engine().screen.x, host.engine().screen.y}; }
  // What the upper floor's pictures cover on the screen: its walls, ceiling and floor slab.
  Rect UpperFloor() {
    Rect ceiling = Sprite("Ofis/UstKat/Tavan"), slab = Sprite("Ofis/UstKat/Doseme");
    return {ceiling.x, ceiling.y, ceiling.w, slab.y + slab.h - ceiling.y};
  }
  void Click(Vec2 window) {
    host.engine().input.QueuePointerDown(window);
    Frames(1);
    host.engine().input.QueuePointerUp();
    Frames(1);
  }
};

TEST_P(OddWindowTest, TheGameKeepsASupportedShapeInTheMiddleOfTheWindow) {
  const Viewport v = View();
  const Rect a = v.area;
  EXPECT_EQ(v.window, (Vec2{GetParam().w, GetParam().h}));
  EXPECT_GE(a.w / a.h, Viewport::kNarrowest - 0.01f);
  EXPECT_LE(a.w / a.h, Viewport::kWidest + 0.01f);
  EXPECT_TRUE(Inside(a, ScreenRect()));
  // It fills the window one way and is centred the other.
  EXPECT_TRUE(a.w == GetParam().w || a.h == GetParam().h);
  EXPECT_NEAR(a.x, GetParam().w - (a.x + a.w), 1);
  EXPECT_NEAR(a.y, GetParam().h - (a.y + a.h), 1);
  EXPECT_EQ(host.engine().screen, (Vec2{a.w, a.h})) << "the UI and the camera lay out in the game's area";
}

TEST_P(OddWindowTest, NoGardenShowsUnderTheOffice) {
  for (const char* garden : {"Ofis/AltKat/Bahce", "Ofis/AltKat/BahceSol", "Ofis/AltKat/BahceSag",
                             "Ofis/AltKat/Zemin", "Ofis/AltKat/Toprak"}) {
    Rect r = Sprite(garden);
    EXPECT_FALSE(Overlap(r, GameRect())) << garden << " reaches y " << r.y << " of " << GameRect().h;
  }
  // What is in view is the office: its walls, ceiling and floor cover the game's whole area.
  EXPECT_TRUE(Inside(GameRect(), UpperFloor()));
}

TEST_P(OddWindowTest, TheHudLiesWithinTheRoomAndTheWindow) {
  Rect room = UpperFloor();
  for (const char* path : kHud) {
    Rect r = Widget(path);
    if (std::string(path) == "HUD/TabletKolu") r.h = 1;  // it peeks in from the bottom edge
    EXPECT_TRUE(Inside(r, room)) << path << " at y " << r.y << ".." << r.y + r.h << ", the room " << room.y
                                 << ".." << room.y + room.h;
    EXPECT_TRUE(Inside(InWindow(r), View().area)) << path;
  }
}

TEST_P(OddWindowTest, TheWholeRoomIsInView) {
  // The room itself (its middle wall with the window, the portrait, the desk, the safe and the elevator),
  // whole, and seen from its floor to its ceiling as in every supported window.
  Rect wall = Sprite("Ofis/UstKat/Duvar");
  EXPECT_TRUE(Inside(wall, {-0.5f, -0.5f, GameRect().w + 1, GameRect().h + 1}))
      << wall.x << "," << wall.y << " " << wall.w << "x" << wall.h;
  for (const char* path : {"Ofis/UstKat/Kasa", "Ofis/UstKat/Masa", "Ofis/UstKat/Asansor/Kapali"})
    EXPECT_TRUE(Inside(InWindow(Sprite(path)), View().area)) << path;
  // No more of the neighbouring walls than the widest supported window shows.
  EXPECT_LE(GameRect().w / wall.w, Viewport::kWidest / 2 + 0.01f);
}

TEST_P(OddWindowTest, TheLoweredTabletKeepsOffSeviyeAtla) {
  auto* ui = host.engine().scene()->FindWithTag("UImanager")->GetComponent<UIManager>();
  ui->TabletUp();
  Frames(40);
  ui->TabletDown();
  Frames(40);
  Rect tablet = Widget("TabletCanvas/Tablet"), level = Widget("HUD/SeviyeButonu");
  EXPECT_FALSE(Overlap(tablet, level))
      << "the tablet's top at " << tablet.y << ", the button's at " << level.y;
  EXPECT_GE(tablet.y, GameRect().h) << "dropped, the tablet leaves the game's area";
}

TEST_P(OddWindowTest, AClickOnAButtonsCentrePressesItAndOneOnABarReachesNothing) {
  auto* ui = host.engine().scene()->FindWithTag("UImanager")->GetComponent<UIManager>();
  auto* tap = host.engine().scene()->FindWithTag("TapManager")->GetComponent<Tap>();
  SceneObject* katYazi = Find("HUD/KatButonu/KatYazi");
  auto* floorWord = katYazi ? katYazi->GetComponent<Label>() : nullptr;
  ASSERT_TRUE(ui && tap && floorWord);
  const Viewport v = View();
  if (v.Barred()) {
    for (const Rect& bar : v.Bars()) {
      const float before = tap->mainMoney;
      Click(bar.Center());
      EXPECT_EQ(tap->mainMoney, before) << "a press on a bar taps no office";
      EXPECT_EQ(floorWord->text, "ALT\nKAT") << "a press on a bar presses no button";
    }
    // The same press inside the game's area taps the office: the bar's press was taken away, not lost.
    const float before = tap->mainMoney;
    Click(v.ToWindow({GameRect().w / 2, GameRect().h / 2}));
    EXPECT_GT(tap->mainMoney, before);
  }
  Click(InWindow(Widget("HUD/KatButonu")).Center());
  EXPECT_EQ(floorWord->text, "UST\nKAT") << "the floor button was pressed";
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, OddWindowTest,
                         ::testing::Values(Size{960, 1080}, Size{800, 1100}, Size{1900, 500}, Size{1000, 900},
                                           Size{1600, 800}),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.w)) + "x" +
                                  std::to_string(static_cast<int>(info.param.h));
                         });

// The main menu in the same windows: its title and buttons stand in the middle of the window.
class OddWindowMenuTest : public ::testing::TestWithParam<Size> {};

TEST_P(OddWindowMenuTest, TheMenuIsCentred) {
  SimHost host;
  host.SetScreen(GetParam().w, GetParam().h);
  host.SetCulture(Culture::Turkish());
  ASSERT_TRUE(host.engine().LoadScene(0));
  for (int i = 0; i < 3; ++i) host.RunFrame(1.0 / 60);
  auto rectOf = [&](const char* path) {
    Rect r;
    SceneObject* o = host.engine().scene()->FindByPath(path);
    EXPECT_TRUE(o && host.engine().ui.ScreenRect(o, r)) << path;
    Vec2 p = host.engine().viewport().ToWindow({r.x, r.y});
    return Rect{p.x, p.y, r.w, r.h};
  };
  Rect title = rectOf("Canvas/Baslik"), last = rectOf("Canvas/Gidis/Icerik/Cikis");
  float top = title.y, bottom = last.y + last.h, h = GetParam().h;
  EXPECT_NEAR((top + bottom) / 2, h / 2, 0.08f * h) << "the menu spans " << top << ".." << bottom;
  EXPECT_NEAR(title.x + title.w / 2, GetParam().w / 2, 1);
  // A click on "Yeni Oyun"'s centre in the window asks for a name.
  Rect yeni = rectOf("Canvas/Gidis/Icerik/YeniOyun");
  host.engine().input.QueuePointerDown(yeni.Center());
  host.RunFrame(1.0 / 60);
  host.engine().input.QueuePointerUp();
  for (int i = 0; i < 40; ++i) host.RunFrame(1.0 / 60);
  EXPECT_TRUE(host.engine().scene()->FindByPath("Canvas/Gelis/Icerik")->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, OddWindowMenuTest,
                         ::testing::Values(Size{960, 1080}, Size{800, 1100}, Size{1900, 500}, Size{1000, 900},
                                           Size{1600, 800}),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.w)) + "x" +
                                  std::to_string(static_cast<int>(info.param.h));
                         });

}  // namespace
}  // namespace hz
