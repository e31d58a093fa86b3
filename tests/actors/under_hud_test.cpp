// A floating text kept below the HUD band: one that would rise into the band is held with its top just
// under the band's lower edge, wherever the camera stands and however large the window; one below the
// band stays where its clip put it.
#include "actors/under_hud.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/camera.hpp"
#include "platform/engine_fixture.hpp"
#include "platform/scene_object.hpp"

namespace hz {
namespace {

class UnderHudTest : public ::testing::Test {
 protected:
  UnderHudTest() { f.registry.Register<UnderHud>(); }
  // A shaking camera's parent, the camera and a floating text below a parent of its own, as a tap makes.
  void Load() {
    std::string error;
    ASSERT_TRUE(f.Load(R"({"objects": [
        {"name": "KameraParent", "position": [0.3, -0.2, 0], "children": [
          {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
           "components": [{"type": "Camera", "orthographicSize": 5}]}]},
        {"name": "FloatingText", "position": [1, 2, 0], "children": [
          {"name": "Yazi", "components": [{"type": "UnderHud", "hudHeight": 170, "halfHeight": 0.25}]}]}]})",
                       &error))
        << error;
    yazi = f.Find("FloatingText/Yazi");
    ASSERT_NE(yazi, nullptr);
  }
  // The highest world y the text's middle may have: the band's lower edge less half the text.
  float Limit() {
    const float bandBottom = 170 * f.engine.ui.CanvasScale();
    return f.engine.MainCamera()->ScreenToWorldPoint({0, bandBottom, 0}).y - 0.25f;
  }

  testing::EngineFixture f;
  SceneObject* yazi = nullptr;
};

TEST_F(UnderHudTest, ATextRisingIntoTheBandIsHeldJustBelowIt) {
  struct Case {
    float width, height;
    Vec3 camera;  // the shake's parent
  };
  for (const Case& c : {Case{1600, 800, {0.3f, -0.2f, 0}}, Case{800, 400, {0, 0, 0}},
                        Case{2400, 1080, {-1.5f, 0.75f, 0}}, Case{1000, 1000, {0.5f, 1.25f, 0}}}) {
    f.engine.screen = {c.width, c.height};
    Load();
    f.Find("KameraParent")->SetLocalPosition(c.camera);
    const float limit = Limit();
    // The clip puts the text well above the limit; the late tick brings it back to the limit.
    yazi->SetLocalPosition({0.5f, limit + 3 - 2, 0});
    f.Frames(1);
    EXPECT_NEAR(yazi->WorldPosition().y, limit, 1e-5f) << c.width << "x" << c.height;
    EXPECT_EQ(yazi->WorldPosition().x, 1.5f) << "only the height is held";
  }
}

TEST_F(UnderHudTest, ATextBelowTheBandStaysWhereItIs) {
  f.engine.screen = {1600, 800};
  Load();
  const float limit = Limit();
  for (float below : {0.01f, 0.5f, 4.0f}) {
    const Vec3 at{0.25f, limit - below - 2, 0};
    yazi->SetLocalPosition(at);
    f.Frames(1);
    EXPECT_EQ(yazi->localPosition, at) << below;
  }
}

}  // namespace
}  // namespace hz
