// The office's draw list, kept between frames, is on every frame the list built anew from the scene,
// command for command: while eggs are laid on both floors and collected, the minister and the chicken
// walk, the window fades with the light, a picture moves to another order and layer, a parent moves
// with its pictures and the camera goes to the lower floor and back.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "actors/tavuk_controller.hpp"
#include "host/script/script_runner.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/camera.hpp"
#include "platform/draw_list.hpp"
#include "platform/light2d.hpp"
#include "platform/renderer.hpp"
#include "platform/scene_object.hpp"
#include "scenes/game_scenes.hpp"
#include "support/fixed_measurer.hpp"

namespace hz {
namespace {

// Where two lists part, for the failure message.
std::string FirstDifference(const DrawList& a, const DrawList& b) {
  std::ostringstream out;
  out << a.commands.size() << " commands against " << b.commands.size();
  for (size_t i = 0; i < a.commands.size() && i < b.commands.size(); ++i) {
    DrawList one, other;
    one.art = a.art;
    other.art = b.art;
    one.commands = {a.commands[i]};
    other.commands = {b.commands[i]};
    if (one == other) continue;
    out << "; first different at " << i << ": " << a.NameOf(a.commands[i]) << " at " << a.commands[i].rect.x
        << "," << a.commands[i].rect.y << " against " << b.NameOf(b.commands[i]) << " at "
        << b.commands[i].rect.x << "," << b.commands[i].rect.y;
    break;
  }
  return out.str();
}

int Eggs(const Scene& scene) {
  int n = 0;
  for (auto* o : scene.objects())
    if (o->tag == "Yumurta" && !o->destroyed()) ++n;
  return n;
}

TEST(OfficeDrawListTest, TheKeptListIsTheListBuiltAnewOnEveryFrame) {
  SimHost host;
  Engine& engine = host.engine();
  engine.random.Seed(3);
  ASSERT_TRUE(engine.LoadScene(1));
  Scene& scene = *engine.scene();
  testing::FixedMeasurer measurer;
  DrawListBuilder kept(AssetDir() + "/art", measurer), anew(AssetDir() + "/art", measurer);
  anew.KeepNothing();

  Prefab* egg = scene.FindPrefab("Yumurta");
  ASSERT_NE(egg, nullptr);
  TavukController* chicken = nullptr;
  for (auto* o : scene.objects())
    if (auto* t = o->GetComponent<TavukController>(); t && o->ActiveInHierarchy()) chicken = t;
  ASSERT_NE(chicken, nullptr);
  Light2D* light = nullptr;
  for (auto* c : scene.lights()) light = static_cast<Light2D*>(c);
  ASSERT_NE(light, nullptr);
  SceneObject* safe = scene.FindByPath("Ofis/UstKat/Kasa");
  SceneObject* window = scene.FindByPath("Ofis/UstKat/Pencere");
  ASSERT_NE(safe, nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_FALSE(safe->children().empty());
  auto* windowPicture = window->GetComponent<SpriteRenderer>();
  ASSERT_NE(windowPicture, nullptr);
  SceneObject* cam = engine.MainCamera()->gameObject;
  const Vec3 upstairs = cam->localPosition, safeAt = safe->localPosition;
  const float lowerFloor = chicken->gameObject->WorldPosition().y;

  std::mt19937 random(7);
  std::uniform_real_distribution<float> along(-6, 6);
  std::vector<SceneObject*> upper;  // eggs laid where the camera looks first
  int collected = 0;
  size_t placedKept = 0, placedAnew = 0;
  DrawList a, b;
  for (int frame = 0; frame < 900; ++frame) {
    if (frame % 12 == 0) upper.push_back(scene.Instantiate(*egg, {along(random), 1, 0}, along(random) * 5));
    if (frame % 30 == 7) scene.Instantiate(*egg, {along(random), lowerFloor, 0}, along(random) * 5);
    if (frame % 200 == 50) chicken->lastYumurtlama = 0;  // it lays when it next rests
    // A press on an egg that has popped up collects it; the press ends on the next frame.
    if (frame % 40 == 20 && upper.size() > 2) {
      SceneObject* pressed = upper[upper.size() - 3];
      const Vec3 p = engine.MainCamera()->WorldToScreenPoint(pressed->WorldPosition());
      const int before = Eggs(scene);
      engine.input.QueuePointerDown({p.x, p.y});
      host.RunFrame(1.0 / 60);
      engine.input.QueuePointerUp();
      if (Eggs(scene) < before) ++collected;
      upper.erase(upper.end() - 3);
    }
    if (frame >= 200 && frame < 400) light->intensity = 0.4f + 0.6f * static_cast<float>(frame % 50) / 50;
    if (frame == 300) {
      windowPicture->SetSortingOrder(windowPicture->sortingOrder() + 40);
      windowPicture->SetSortingLayer(scene.sortingLayers().back());
    }
    if (frame == 330) windowPicture->SetSortingLayer(scene.sortingLayers().front());
    if (frame >= 400 && frame < 460)
      safe->SetLocalPosition({safeAt.x + 0.02f * static_cast<float>(frame - 400), safeAt.y, safeAt.z});
    if (frame == 600) cam->SetLocalPosition({upstairs.x, lowerFloor, upstairs.z});
    if (frame == 750) cam->SetLocalPosition(upstairs);
    host.RunFrame(1.0 / 60);
    kept.Build(engine, a);
    anew.Build(engine, b);
    ASSERT_EQ(a, b) << "frame " << frame << ": " << FirstDifference(a, b);
    placedKept += kept.spritesPlaced();
    placedAnew += anew.spritesPlaced();
  }
  EXPECT_GT(collected, 5);
  EXPECT_GT(Eggs(scene), 40);
  // What was kept was not placed again: the room's furniture costs nothing on most frames.
  EXPECT_LT(placedKept * 5, placedAnew);
}

// A script's "set" writes a field past its setter; the next list places the sprites anew, so a picture
// given another order by a script is drawn in its new place.
TEST(OfficeDrawListTest, AFieldSetByAScriptIsDrawnOnTheNextList) {
  SimHost host;
  Engine& engine = host.engine();
  ASSERT_TRUE(engine.LoadScene(1));
  Scene& scene = *engine.scene();
  // The safe's picture, by its number among the scene's sprite renderers as a script names it.
  SceneObject* safe = scene.FindByPath("Ofis/UstKat/Kasa");
  ASSERT_NE(safe, nullptr);
  int number = 0;
  for (auto* o : scene.objects()) {
    if (o == safe) break;
    for (const auto& c : o->components()) number += std::string_view(c->TypeName()) == "SpriteRenderer";
  }
  testing::FixedMeasurer measurer;
  DrawListBuilder kept(AssetDir() + "/art", measurer), anew(AssetDir() + "/art", measurer);
  anew.KeepNothing();
  DrawList before, a, b;
  host.RunFrame(1.0 / 60);
  kept.Build(engine, before);
  std::ostringstream out, err;
  ScriptRunner runner(host, out, err);
  std::istringstream script("set SpriteRenderer#" + std::to_string(number) + ".sortingOrder 400\n");
  ASSERT_EQ(runner.Run(script), 0) << err.str();
  EXPECT_EQ(safe->GetComponent<SpriteRenderer>()->sortingOrder(), 400);
  kept.Build(engine, a);
  anew.Build(engine, b);
  EXPECT_FALSE(a == before);
  EXPECT_EQ(a, b) << FirstDifference(a, b);
}

}  // namespace
}  // namespace hz
