// The decorations: outline copies a fixed number of pixels around a world text (doubled on large
// screens) with its content on the same frame, the lift to order 10, the tilt, removal, camera shake.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "actors/angle.hpp"
#include "actors/destroyer.hpp"
#include "actors/esya_drop_controller.hpp"
#include "actors/text_contour.hpp"
#include "actors/text_renderer_front.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/engine_fixture.hpp"
#include "platform/renderer.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"
#include "shell/ui_manager.hpp"

namespace hz {
namespace {

// Rewrites its text on every frame tick, before the late ticks that copy it.
class TextChanger : public ComponentOf<TextChanger> {
 public:
  static constexpr const char* kTypeName = "TextChanger";
  // The number in the text differs on each tick ("kare 1", "kare 2"), so a copy made before this
  // tick ran would hold the previous number and be told apart.
  void Update() override {
    ++frames;
    gameObject->GetComponent<WorldText>()->text = "kare " + std::to_string(frames);
  }
  // Stays 0 until the first tick, which lets a test tell "not run yet" from "ran".
  int frames = 0;
};

// Loads small scenes written as JSON. The component types are registered in the constructor
// because the scene names them by type string, so they have to be known before the first Load. The
// text and world pointers are filled by LoadText and belong to the loaded scene.
class DecorationTest : public ::testing::Test {
 protected:
  DecorationTest() {
    f.registry.Register<TextContour>();
    f.registry.Register<TextRendererFront>();
    f.registry.Register<Angle>();
    f.registry.Register<Destroyer>();
    f.registry.Register<TextChanger>();
  }
  // A camera and one outlined text; extra components and fields of the outline as JSON.
  void LoadText(const std::string& contour, const std::string& textFields = "",
                const std::string& object = "") {
    // The three arguments are spliced into JSON objects that are still open, so each one has to
    // begin with a comma, as in ", \"pixelSize\": 3"; an empty argument leaves the object as it
    // is.
    std::string scene = R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0.5, -1, -10], "components": [{"type": "Camera", "orthographicSize": 4}]},
      {"name": "Yazi", "position": [1.5, 0.5] )" +
                        object + R"(, "components": [
        {"type": "WorldText", "text": "Hazine", "fontSize": 40, "characterSize": 0.05, "fontStyle": 1, "font": "baslik",
         "richText": false, "anchor": 3, "alignment": 2, "lineSpacing": 1.5, "tabSize": 2, "offsetZ": -0.5,
         "sortingLayer": "Effects", "sortingOrder": 3 )" +
                        textFields + R"(},
        {"type": "TextContour" )" +
                        contour + R"(}]}]})";
    std::string error;
    ASSERT_TRUE(f.Load(scene, &error)) << error;
    text = f.Find("Yazi");
    ASSERT_NE(text, nullptr);
    world = text->GetComponent<WorldText>();
  }
  // Works from the world position, so for a copy the rotation and scale of the text above it are
  // already included. The depth is dropped, as only pixels on the screen are compared.
  Vec2 Screen(const SceneObject* o) {
    Vec3 p = f.engine.MainCamera()->WorldToScreenPoint(o->WorldPosition());
    return {p.x, p.y};
  }
  // Every copy stands `pixels` away from the text in its own direction.
  void ExpectCopiesAt(float pixels) {
    ASSERT_EQ(text->children().size(), 8u);
    Vec2 centre = Screen(text);
    for (size_t i = 0; i < 8; ++i) {
      // Child i is expected in direction i, so the check depends on the order in which the copies
      // were made. A diagonal moves by the full distance on both axes: with 3 pixels, copy 1
      // stands at (+3, +3). The tolerance absorbs the rounding of the projection.
      Vec3 dir = TextContour::GetOffset(static_cast<int>(i));
      Vec2 at = Screen(text->children()[i]);
      EXPECT_NEAR(at.x - centre.x, dir.x * pixels, 2e-3f) << "copy " << i;
      EXPECT_NEAR(at.y - centre.y, dir.y * pixels, 2e-3f) << "copy " << i;
    }
  }

  testing::EngineFixture f;
  SceneObject* text = nullptr;
  WorldText* world = nullptr;
};

TEST(TextContourOffsetTest, EightNeighboursClockwiseFromUpAndNothingForNegatives) {
  const float want[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
  // Three rounds of eight show that the index wraps: 9 gives the same (1, 1) as 1.
  for (int i = 0; i < 24; ++i) {
    Vec3 o = TextContour::GetOffset(i);
    EXPECT_EQ(o.x, want[i % 8][0]) << i;
    EXPECT_EQ(o.y, want[i % 8][1]) << i;
    EXPECT_EQ(o.z, 0) << i;
  }
  // In C++ the remainder of a negative number is negative or zero (-1 % 8 is -1), so negative
  // indices can't simply wrap into the table; they give no offset at all.
  for (int i : {-1, -8, -100}) EXPECT_EQ(TextContour::GetOffset(i), (Vec3{0, 0, 0})) << i;
}

TEST_F(DecorationTest, StartMakesEightOutlineCopiesAsTheOnlyChildren) {
  LoadText("");
  ASSERT_EQ(text->children().size(), 8u);
  for (auto* child : text->children()) {
    EXPECT_EQ(child->name, "outline");
    EXPECT_EQ(child->localScale, (Vec3{1, 1, 1}));
    auto* copy = child->GetComponent<WorldText>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->sortingLayer(), "Effects");
    EXPECT_EQ(copy->sortingOrder(), 0);
  }
}

// One case: the screen, the outline's settings and the distance in pixels expected from them.
struct Screenful {
  float width, height;
  bool resolutionDependant;
  float pixelSize;
  float distance;
};
// The test's name in CTest: the screen and the contour's settings, never the bytes of the case.
void PrintTo(const Screenful& s, std::ostream* os) {
  *os << s.width << "x" << s.height << (s.resolutionDependant ? " scaled" : " fixed") << " size "
      << s.pixelSize;
}

// DecorationTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TextContourDistanceTest : public DecorationTest, public ::testing::WithParamInterface<Screenful> {};

TEST_P(TextContourDistanceTest, CopiesStandAFixedNumberOfPixelsAway) {
  const Screenful& s = GetParam();
  f.engine.screen = {s.width, s.height};
  LoadText(", \"pixelSize\": " + std::to_string(s.pixelSize) + ", \"resolutionDependant\": " +
           (s.resolutionDependant ? "true" : "false") + ", \"doubleResolution\": 1024");
  f.Frames(1);
  ExpectCopiesAt(s.distance);
  // The camera's zoom changes nothing on the screen.
  f.engine.MainCamera()->orthographicSize = 9;
  // Going from zoom 4 to 9 makes a world unit cover fewer pixels, so the copies' world offsets
  // have to grow 2.25 times to look the same. That takes a frame, because the outline places its
  // copies anew on the frame's ticks.
  f.Frames(1);
  ExpectCopiesAt(s.distance);
}

// Doubling needs a side strictly longer than 1024: 1024 x 1024 keeps its 2 pixels, while 1000 x
// 1025 turns 1.5 into 3 through its height alone. With the setting off, even 2160 x 1080 keeps 2.
INSTANTIATE_TEST_SUITE_P(
    Screens, TextContourDistanceTest,
    ::testing::Values(Screenful{2160, 1080, true, 2, 4}, Screenful{2160, 1080, false, 2, 2},
                      Screenful{1024, 1024, true, 2, 2}, Screenful{1000, 1025, true, 1.5f, 3},
                      Screenful{800, 400, true, 1, 1}, Screenful{1920, 1080, false, 1, 1}));

TEST_F(DecorationTest, CopiesFollowATurnedAndScaledText) {
  f.engine.screen = {1600, 800};
  // The copies are children of the text, so a plain local offset would be turned by 30 degrees and
  // stretched unevenly by 2 and 0.5. The distance holds only if the offset is worked out against
  // the parent's transform.
  LoadText(", \"pixelSize\": 3", "", ", \"rotation\": 30, \"scale\": [2, 0.5]");
  f.Frames(1);
  ExpectCopiesAt(3);
}

// As the office has them: the camera below a moved parent (the shake's), the text below a moved, turned
// and scaled sign. Each copy lands exactly where the camera's own conversion and a world placement put it.
TEST_F(DecorationTest, CopiesBelowParentsStandExactlyWhereTheCameraPutsThem) {
  std::string error;
  ASSERT_TRUE(f.Load(R"({"objects": [
      {"name": "KameraParent", "position": [0.25, 0.75, 0], "children": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0.5, -1, -10],
         "components": [{"type": "Camera", "orthographicSize": 4.5}]}]},
      {"name": "Tabela", "position": [-2.3, 1.7], "rotation": 17, "scale": [1.3, 0.7], "children": [
        {"name": "Yazi", "position": [0.4, -0.2], "rotation": -5, "components": [
          {"type": "WorldText", "text": "Asansör"}, {"type": "TextContour", "pixelSize": 3}]}]}]})",
                     &error))
      << error;
  f.engine.screen = {1366, 768};
  SceneObject* yazi = f.Find("Tabela/Yazi");
  ASSERT_NE(yazi, nullptr);
  f.Frames(1);
  // Where a world placement below the text puts a point: a ninth child, which holds no text and so is
  // no copy.
  SceneObject* placed = f.engine.scene()->CreateObject("placed", yazi);
  for (int frame = 0; frame < 2; ++frame) {
    f.Frames(1);
    Camera* cam = f.engine.MainCamera();
    ASSERT_EQ(yazi->children().size(), 9u);
    const Vec3 p = cam->WorldToScreenPoint(yazi->WorldPosition());
    for (size_t i = 0; i < 8; ++i) {
      SceneObject* copy = yazi->children()[i];
      placed->SetWorldPosition(cam->ScreenToWorldPoint(p + TextContour::GetOffset(static_cast<int>(i)) * 3));
      EXPECT_EQ(copy->localPosition, placed->localPosition) << "copy " << i << ", frame " << frame;
    }
    // The sign and the camera move; the copies follow on the next frame.
    f.Find("Tabela")->SetLocalPosition({-1.1f, 2.05f, 0});
    f.Find("KameraParent")->SetLocalPosition({0.6f, -0.35f, 0});
  }
}

TEST_F(DecorationTest, OutlineAlphaIsTheTextsAlphaSquared) {
  LoadText(", \"outlineColor\": \"#FF000066\"", ", \"color\": \"#FFFFFF80\"");
  // Hex 80 is 128/255, slightly more than a half, so the alpha is set to exactly 0.5 to make the
  // square exactly 0.25. The outline colour's own alpha, hex 66 or 0.4, must not enter the result;
  // only its red, green and blue do.
  world->color.a = 0.5f;
  f.Frames(1);
  for (auto* child : text->children()) {
    const Color& c = child->GetComponent<WorldText>()->color;
    EXPECT_EQ(c.a, 0.25f);
    EXPECT_EQ(c.r, 1);
    EXPECT_EQ(c.g, 0);
  }
  world->color.a = 0.1f;
  f.Frames(1);
  // Neither 0.1 nor 0.01 is exact in binary, hence the comparison with a float tolerance, unlike
  // the one for 0.25.
  EXPECT_FLOAT_EQ(text->children()[3]->GetComponent<WorldText>()->color.a, 0.01f);
}

TEST_F(DecorationTest, CopiesTakeTheTextsContentAndStyleOnTheSameFrame) {
  LoadText("");
  text->AddComponent(std::make_unique<TextChanger>());
  auto* changer = text->GetComponent<TextChanger>();
  // The changer joined after the load; its first frame tick comes with the next frame.
  f.engine.scene()->AwakeAll();
  for (int frame = 0; frame < 3; ++frame) {
    f.Frames(1);
    if (changer->frames == 0) continue;
    for (auto* child : text->children()) EXPECT_EQ(child->GetComponent<WorldText>()->text, world->text);
  }
  ASSERT_GT(changer->frames, 0) << "the changer never ran";
  const WorldText& copy = *text->children()[5]->GetComponent<WorldText>();
  EXPECT_EQ(copy.fontSize, 40);
  EXPECT_EQ(copy.characterSize, 0.05f);
  EXPECT_EQ(copy.fontStyle, 1);
  EXPECT_EQ(copy.font, "baslik");
  EXPECT_FALSE(copy.richText);
  EXPECT_EQ(copy.anchor, 3);
  EXPECT_EQ(copy.alignment, 2);
  EXPECT_EQ(copy.lineSpacing, 1.5f);
  EXPECT_EQ(copy.tabSize, 2);
  EXPECT_EQ(copy.offsetZ, -0.5f);
  world->SetSortingLayer("Furniture");
  f.Frames(1);
  EXPECT_EQ(copy.sortingLayer(), "Furniture");
  EXPECT_EQ(copy.sortingOrder(), 0);
}

TEST_F(DecorationTest, TextRendererFrontLiftsItsRendererToTen) {
  std::string error;
  ASSERT_TRUE(f.Load(R"({"objects": [{"name": "A", "components": [
      {"type": "SpriteRenderer", "sprite": "office/plant", "sortingOrder": 3}, {"type": "TextRendererFront"}]}]})",
                     &error))
      << error;
  EXPECT_EQ(f.Find("A")->GetComponent<SpriteRenderer>()->sortingOrder(), 10);
}

TEST_F(DecorationTest, AngleSnapsBetweenTwoDegreesOnScaledTime) {
  std::string error;
  ASSERT_TRUE(f.Load(R"({"objects": [
      {"name": "Hizli", "components": [{"type": "Angle"}]},
      {"name": "Yavas", "components": [{"type": "Angle", "speed": 1, "angle": 3.1415927}]}]})",
                     &error))
      << error;
  SceneObject* fast = f.Find("Hizli");
  SceneObject* slow = f.Find("Yavas");
  int flips = 0;
  float last = 0;
  for (int i = 0; i < 60; ++i) {
    f.Frames(1);
    float t = f.engine.time.Time();
    float swing = std::cos(t * 50) * 28.647888f;
    // The swing reaches about 28.6 degrees either way, far past the limit of 2, so the tilt rests
    // at one limit for most of a half period and then jumps to the other. At t = 1 s, cos(50) is
    // about 0.96, which gives 27.6 and is cut to 2.
    float want = swing > 2 ? 2 : (swing < -2 ? -2 : swing);
    EXPECT_NEAR(fast->rotationZ, want, 1e-3f) << "t " << t;
    EXPECT_LE(std::fabs(fast->rotationZ), 2);
    // The first frame has no earlier tilt to compare with. A frame advances the cosine by 50/60,
    // about 0.83 radians, well under half a period, so no change of sign is missed between two
    // samples.
    if (i > 0 && (fast->rotationZ > 0) != (last > 0)) ++flips;
    last = fast->rotationZ;
  }
  // Two snaps in every period of 2 pi / 50 s: about 16 in a second.
  EXPECT_GE(flips, 13);
  EXPECT_LE(flips, 17);
  // Unclamped: cos(t) x 0.5 degrees, at t = 1 s.
  EXPECT_NEAR(slow->rotationZ, std::cos(1.0f) * 0.5f, 1e-4f);
  // Time stopped: the tilt stays.
  f.engine.time.timeScale = 0;
  // The fast object is the one to hold still: the smallest step of the clock would move its cosine
  // most.
  float held = fast->rotationZ;
  f.Frames(5);
  EXPECT_EQ(fast->rotationZ, held);
}

// With less motion the tilt stands where it starts while time goes on, and snaps again once it is off.
TEST_F(DecorationTest, AngleStandsStillWithLessMotion) {
  std::string error;
  ASSERT_TRUE(f.Load(R"({"objects": [{"name": "Hizli", "components": [{"type": "Angle"}]}]})", &error))
      << error;
  SceneObject* fast = f.Find("Hizli");
  f.engine.reducedMotion = true;
  for (int i = 0; i < 30; ++i) {
    f.Frames(1);
    EXPECT_EQ(fast->rotationZ, 2.0f) << "t " << f.engine.time.Time();
  }
  f.engine.reducedMotion = false;
  int flips = 0;
  float last = fast->rotationZ;
  for (int i = 0; i < 30; ++i) {
    f.Frames(1);
    if ((fast->rotationZ > 0) != (last > 0)) ++flips;
    last = fast->rotationZ;
  }
  EXPECT_GE(flips, 6);
}

TEST_F(DecorationTest, DestroyerRemovesItsObjectFiveGameSecondsAfterItAppears) {
  std::string error;
  ASSERT_TRUE(f.Load(R"({"objects": [
      {"name": "Gecici", "components": [{"type": "Destroyer"}], "children": [{"name": "Cocuk"}]},
      {"name": "Sonra", "active": false, "components": [{"type": "Destroyer"}]}]})",
                     &error))
      << error;
  // A destroyed object's memory is gone, so the test asks the scene whether the object is still there.
  f.Frames(120);
  f.Find("Sonra")->SetActive(true);  // appears at 2 s, goes at 7 s
  // 120 + 179 = 299 frames, one short of five seconds; the two frames that follow carry the clock
  // past the limit.
  f.Frames(179);
  EXPECT_NE(f.Find("Gecici"), nullptr);
  f.Frames(2);
  EXPECT_EQ(f.Find("Gecici"), nullptr);
  EXPECT_NE(f.Find("Sonra"), nullptr);
  f.engine.time.timeScale = 0;
  // Ten seconds of frames would outlast the remaining wait, but none of them counts while the time
  // scale is 0.
  f.Frames(600);
  EXPECT_NE(f.Find("Sonra"), nullptr);
  f.engine.time.timeScale = 1;
  // 301 + 122 = 423 counted frames, just past frame 420, where the five seconds from its
  // appearance at frame 120 end. The wait therefore starts when the object becomes active, not
  // when the scene loads.
  f.Frames(122);
  EXPECT_EQ(f.Find("Sonra"), nullptr);
}

TEST(EsyaDropControllerTest, FallShakesTheCameraParentAndPlaysTheFallSound) {
  SimHost host;
  ASSERT_TRUE(host.engine().LoadScene(1));
  Scene& scene = *host.engine().scene();
  EsyaDropController* drop = nullptr;
  // The item is searched for by its component, so the test doesn't depend on its name or place in
  // the office.
  for (auto* o : scene.objects())
    if (auto* c = o->GetComponent<EsyaDropController>()) drop = c;
  ASSERT_NE(drop, nullptr) << "the office has a falling item";
  ASSERT_NE(drop->manager_UI, nullptr);
  SoundPlayer* fall = drop->manager_UI->FallItem;
  ASSERT_NE(fall, nullptr);
  auto* camera = scene.FindWithTag("KameraParent")->GetComponent<Animator>();
  EXPECT_NE(camera->state(), "Sallan");
  drop->KameraSalla();
  EXPECT_EQ(camera->state(), "Sallan");
  EXPECT_EQ(fall->plays(), 1);
  // Half a second is enough for the animator to leave the shake. The second call then has to start
  // it again from rest, and the sound count has to rise to 2.
  for (int i = 0; i < 30; ++i) host.RunFrame(1.0 / 60);
  EXPECT_NE(camera->state(), "Sallan") << "the shake settles";
  drop->KameraSalla();
  EXPECT_EQ(camera->state(), "Sallan");
  EXPECT_EQ(fall->plays(), 2);
}

TEST(OfficeDecorationTest, WallLettersAreOutlinedAndInFrontOfTheirOutline) {
  SimHost host;
  ASSERT_TRUE(host.engine().LoadScene(1));
  SceneObject* letters = host.engine().scene()->FindByPath("Ofis/UstKat/DuvarYazisi");
  ASSERT_NE(letters, nullptr);
  host.RunFrame(1.0 / 60);
  EXPECT_EQ(letters->GetComponent<WorldText>()->sortingOrder(), 10);
  ASSERT_EQ(letters->children().size(), 8u);
  for (auto* child : letters->children()) {
    EXPECT_EQ(child->GetComponent<WorldText>()->text, "T.C. HAZİNE BAKANLIĞI");
    EXPECT_EQ(child->GetComponent<WorldText>()->sortingOrder(), 0);
  }
}

}  // namespace
}  // namespace hz
