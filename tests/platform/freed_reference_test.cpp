// References to destroyed objects: before the scene frees an object, every reference to it or to one of
// its components (fields set by the scene, lists, button events, templates, references a component
// looked up itself) becomes empty, is said once in the log, and the component carries on without it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "daylife/saat.hpp"
#include "engine_fixture.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/label.hpp"
#include "platform/scene_object.hpp"
#include "robustness/robustness_support.hpp"
#include "scenes/game_scenes.hpp"

namespace hz::testing {
namespace {

namespace fs = std::filesystem;

// Holds every kind of reference the bindings know, as plain pointers or as counted Refs: the scene
// empties both alike, the counted ones only when their counts say one of them holds what goes.
template <class LabelRef, class ObjectRef>
class HolderOf : public ComponentOf<HolderOf<LabelRef, ObjectRef>> {
 public:
  static constexpr const char* kTypeName = "Holder";
  LabelRef label = nullptr;
  ObjectRef object = nullptr;
  std::vector<LabelRef> labels;
  EventList onCall;
  LabelRef found = nullptr;  // looked up by the component itself, not set by the scene

  void Bind(Binder& b) override {
    b.Field("label", &label);
    b.Field("object", &object);
    b.Field("labels", &labels);
    b.Field("onCall", &onCall);
    b.Track("found", &found);
  }
};
using PlainHolder = HolderOf<Label*, SceneObject*>;
using CountedHolder = HolderOf<Ref<Label>, Ref<SceneObject>>;

template <class Holder>
class FreedReferenceTest : public ::testing::Test {
 protected:
  FreedReferenceTest() {
    f.registry.template Register<Holder>();
    f.engine.log.SetSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
  }
  void Load(const std::string& json) {
    std::string error;
    ASSERT_TRUE(f.Load(json, &error)) << error;
    holder = f.engine.scene()->FindByNameOrTag("Keeper", false)->template GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
  }
  Label* LabelOf(const std::string& path) { return f.Find(path)->template GetComponent<Label>(); }

  EngineFixture f;
  Holder* holder = nullptr;
  std::vector<std::string> warnings;
};
using HolderKinds = ::testing::Types<PlainHolder, CountedHolder>;
TYPED_TEST_SUITE(FreedReferenceTest, HolderKinds);

constexpr const char* kKeeperAndTwo = R"({"objects": [
  {"name": "Keeper", "components": [{"type": "Holder", "label": "@Gone", "object": "@Gone",
    "labels": ["@Gone", "@Stays"],
    "onCall": {"target": "@Gone", "component": "GameObject", "op": "SetActive", "args": [false]}}]},
  {"name": "Gone", "components": [{"type": "Label", "text": "a"}]},
  {"name": "Stays", "components": [{"type": "Label", "text": "b"}]}]})";

TYPED_TEST(FreedReferenceTest, EveryReferenceToADestroyedObjectBecomesEmptyAtTheEndOfTheFrame) {
  this->Load(kKeeperAndTwo);
  Label* stays = this->LabelOf("Stays");
  SceneObject* gone = this->f.Find("Gone");
  this->holder->found = gone->template GetComponent<Label>();
  this->f.engine.scene()->Destroy(gone);
  // Until the end of the frame the object is still there, and so are the references.
  EXPECT_EQ(this->holder->object, gone);
  this->f.Frames(1);
  EXPECT_EQ(this->holder->label, nullptr);
  EXPECT_EQ(this->holder->object, nullptr);
  EXPECT_EQ(this->holder->found, nullptr);
  ASSERT_EQ(this->holder->labels.size(), 2u);
  EXPECT_EQ(this->holder->labels[0], nullptr);
  EXPECT_EQ(this->holder->labels[1], stays);  // what lives on is kept
  ASSERT_EQ(this->holder->onCall.size(), 1u);
  EXPECT_EQ(this->holder->onCall[0].target, nullptr);
  EXPECT_TRUE(InvokeEvents(this->holder->onCall));  // a call without its target is passed over
  EXPECT_EQ(this->f.Find("Gone"), nullptr);
}

TYPED_TEST(FreedReferenceTest, ReferencesToTheComponentsBelowADestroyedObjectBecomeEmpty) {
  this->Load(R"({"objects": [
    {"name": "Keeper", "components": [{"type": "Holder", "label": "@Panel/Row/Text", "object": "@Panel/Row"}]},
    {"name": "Panel", "children": [{"name": "Row", "children": [
      {"name": "Text", "components": [{"type": "Label"}]}]}]}]})");
  this->f.engine.scene()->Destroy(this->f.Find("Panel"));
  this->f.Frames(1);
  EXPECT_EQ(this->holder->label, nullptr);
  EXPECT_EQ(this->holder->object, nullptr);
}

TYPED_TEST(FreedReferenceTest, ADelayedDestructionEmptiesTheReferencesWhenItComes) {
  this->Load(kKeeperAndTwo);
  this->f.engine.scene()->Destroy(this->f.Find("Gone"), 1.0f);
  this->f.Frames(59);
  EXPECT_NE(this->holder->label, nullptr);
  this->f.Frames(1);
  EXPECT_EQ(this->holder->label, nullptr);
}

TYPED_TEST(FreedReferenceTest, ATemplateLetsGoOfADestroyedObjectAndItsLaterCopiesReferToNothing) {
  this->Load(R"({"templates": [{"name": "Card", "components": [{"type": "Holder", "object": "@Gone"}]}],
    "objects": [{"name": "Keeper", "components": [{"type": "Holder"}]}, {"name": "Gone"}]})");
  Scene& scene = *this->f.engine.scene();
  Prefab* card = scene.FindPrefab("Card");
  ASSERT_NE(card, nullptr);
  SceneObject* early = scene.Instantiate(*card, {0, 0, 0}, 0);
  EXPECT_EQ(early->template GetComponent<TypeParam>()->object, this->f.Find("Gone"));
  scene.Destroy(this->f.Find("Gone"));
  this->f.Frames(1);
  EXPECT_EQ(early->template GetComponent<TypeParam>()->object, nullptr);
  EXPECT_EQ(card->root->template GetComponent<TypeParam>()->object, nullptr);
  EXPECT_EQ(scene.Instantiate(*card, {0, 0, 0}, 0)->template GetComponent<TypeParam>()->object, nullptr);
}

TYPED_TEST(FreedReferenceTest, EachEmptiedReferenceIsSaidOnceWithItsComponentFieldAndObject) {
  this->Load(R"({"objects": [
    {"name": "Room", "children": [{"name": "Keeper", "components": [{"type": "Holder", "label": "@Gone",
      "object": "@Gone"}]}]},
    {"name": "Gone", "components": [{"type": "Label"}]}]})");
  this->f.engine.scene()->Destroy(this->f.Find("Gone"));
  this->f.Frames(5);
  std::vector<std::string> want = {
      "Holder.label on Room/Keeper: Gone was destroyed, the reference is now empty",
      "Holder.object on Room/Keeper: Gone was destroyed, the reference is now empty"};
  EXPECT_EQ(this->warnings, want);
}

TYPED_TEST(FreedReferenceTest, ADestructionThatNoOneReferredToSaysNothing) {
  this->Load(kKeeperAndTwo);
  this->holder->label = nullptr;
  this->holder->object = nullptr;
  this->holder->labels.clear();
  this->holder->onCall.clear();
  this->f.engine.scene()->Destroy(this->f.Find("Gone"));
  this->f.Frames(2);
  EXPECT_TRUE(this->warnings.empty());
}

// What a component set itself, to a copy made while the game runs, among others that no one refers to:
// the copy goes with them and the reference is emptied all the same.
TYPED_TEST(FreedReferenceTest, AReferenceSetByCodeToACopyDestroyedAmongOthersBecomesEmpty) {
  this->Load(R"({"templates": [{"name": "Coin", "components": [{"type": "Label"}]}],
    "objects": [{"name": "Keeper", "components": [{"type": "Holder"}]}]})");
  Scene& scene = *this->f.engine.scene();
  Prefab* coin = scene.FindPrefab("Coin");
  ASSERT_NE(coin, nullptr);
  std::vector<SceneObject*> coins;
  for (int i = 0; i < 5; ++i) coins.push_back(scene.Instantiate(*coin, {0, 0, 0}, 0));
  this->holder->found = coins[3]->template GetComponent<Label>();
  this->holder->object = coins[4];
  this->f.Frames(1);
  for (auto* c : coins) scene.Destroy(c);
  this->f.Frames(1);
  EXPECT_EQ(this->holder->found, nullptr);
  EXPECT_EQ(this->holder->object, nullptr);
  EXPECT_EQ(this->warnings.size(), 2u);
}

// A holder that goes in the same frame as what it refers to, in either order: neither is read freed
// (the sanitized build would say so).
TYPED_TEST(FreedReferenceTest, AHolderDestroyedWithWhatItRefersToLeavesNothingBehind) {
  for (bool holderFirst : {true, false}) {
    this->Load(kKeeperAndTwo);
    Scene& scene = *this->f.engine.scene();
    SceneObject* keeper = this->holder->gameObject;
    SceneObject* gone = this->f.Find("Gone");
    scene.Destroy(holderFirst ? keeper : gone);
    scene.Destroy(holderFirst ? gone : keeper);
    this->f.Frames(2);
    EXPECT_EQ(this->f.Find("Keeper"), nullptr);
    EXPECT_EQ(this->f.Find("Gone"), nullptr);
    ASSERT_NE(this->f.Find("Stays"), nullptr);
  }
}

// A copy of the game's scene data with one change, in a folder of its own for as long as it lives; the
// game reads its scenes from there meanwhile.
class PatchedScenes {
 public:
  PatchedScenes() {
    fs::copy(AssetDir() + "/scenes", folder_.path() / "scenes", fs::copy_options::recursive);
    SetAssetDir(folder_.path().string());
  }
  ~PatchedScenes() { SetAssetDir(""); }
  // Adds a component entry to the object at path ("HUD/Saat/ClockText") of a part file.
  bool AddComponent(const std::string& part, const std::string& path, nlohmann::json component) {
    const fs::path file = folder_.path() / "scenes" / part;
    auto doc = nlohmann::json::parse(robustness::ReadFile(file));
    nlohmann::json* at = nullptr;
    std::string rest = path;
    nlohmann::json* level = &doc["objects"];
    while (level && !rest.empty()) {
      const std::string name = rest.substr(0, rest.find('/'));
      rest = rest.find('/') == std::string::npos ? "" : rest.substr(rest.find('/') + 1);
      at = nullptr;
      for (auto& o : *level)
        if (o.value("name", "") == name) at = &o;
      level = at && at->contains("children") ? &(*at)["children"] : nullptr;
    }
    if (!at || !rest.empty()) return false;
    (*at)["components"].push_back(std::move(component));
    robustness::WriteFile(file, doc.dump(1));
    return true;
  }
  std::string dir() const { return folder_.path().string(); }

 private:
  robustness::TempFolder folder_;
};

// The office's clock text removed by the scene data itself: the clock reads its label on every game
// minute, and once read freed memory; now it keeps time and saves it without a label to show it on.
TEST(FreedOfficeReference, ADestroyerOnTheClockTextLeavesTheClockKeepingTime) {
  PatchedScenes scenes;
  ASSERT_TRUE(scenes.AddComponent("office/hud.json", "HUD/Saat/ClockText", {{"type", "Destroyer"}}));
  SimHost host;
  std::vector<std::string> warnings;
  host.engine().log.SetSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  ASSERT_TRUE(host.engine().LoadScene(kOfficeScene));
  Saat* saat = host.engine().scene()->FindByPath("Managers/Saat")->GetComponent<Saat>();
  ASSERT_NE(saat->ClockText, nullptr);
  for (int i = 0; i < 7 * 60; ++i) host.RunFrame(1.0 / 60);
  EXPECT_EQ(saat->ClockText, nullptr);
  EXPECT_EQ(host.engine().scene()->FindByPath("HUD/Saat/ClockText"), nullptr);
  // 13:45 at the start, a minute on the first frame and one a second since: seven in seven seconds.
  EXPECT_EQ(saat->saat, 13);
  EXPECT_EQ(saat->dakika, 52);
  EXPECT_EQ(host.prefs().GetInt("dakika", -1), 52);
  std::vector<std::string> want = {
      "Saat.ClockText on Managers/Saat: ClockText was destroyed, the reference is now empty"};
  EXPECT_EQ(warnings, want);
}

TEST(FreedOfficeReference, ADestroyerOnTheClockTextIsNoCrashOfHazineSim) {
  const std::string sim = robustness::SimPath();
  if (sim.empty()) GTEST_SKIP() << "hazine-sim is not built next to the tests";
  PatchedScenes scenes;
  ASSERT_TRUE(scenes.AddComponent("office/hud.json", "HUD/Saat/ClockText", {{"type", "Destroyer"}}));
  const std::string script = scenes.dir() + "/clock.hsim";
  robustness::WriteFile(script, "load 1\nwait 7\nget Saat.ClockText\nexpect Saat.dakika 52\n");
  const std::string command =
      "HAZINE_ASSETS='" + scenes.dir() + "' " + robustness::SimCommand(sim) + " '" + script + "' 2>&1";
  FILE* run = popen(command.c_str(), "r");
  ASSERT_NE(run, nullptr);
  std::string out;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, run)) out.append(buffer, n);
  const int status = pclose(run);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Saat.ClockText = null\n"), std::string::npos) << out;
}

// Calls visit(object, component, field, slot) for every slot that may hold a reference, list elements
// included, of every component of the scene.
template <class Visit>
void EachReferenceSlot(Scene& scene, Visit visit) {
  for (SceneObject* o : scene.objects())
    for (const auto& c : o->components())
      for (const BoundField& field : BindingsOf(*c).fields()) {
        if (!field.mayRefer) continue;
        std::vector<SlotPtr> open;
        open.push_back(field.slot(*c));
        while (!open.empty()) {
          SlotPtr s = std::move(open.back());
          open.pop_back();
          for (size_t i = 0; s->kind() == Slot::Kind::List && i < s->Size(); ++i)
            if (auto element = s->At(i)) open.push_back(std::move(element));
          visit(*o, *c, field, *s);
        }
      }
}

// Every live reference of the scene's components names a live object or component.
void ExpectNoReferenceToTheDead(Scene& scene, const std::string& destroyed) {
  std::set<const void*> live;
  for (SceneObject* o : scene.objects()) {
    live.insert(o);
    for (const auto& c : o->components()) live.insert(c.get());
  }
  EachReferenceSlot(scene, [&](SceneObject& o, Component& c, const BoundField& field, Slot& s) {
    // Only the pointers themselves are compared: what a dangling one points to is not read.
    const void* held = s.RefComponent();
    if (!held && s.kind() == Slot::Kind::Ref) held = s.RefObject();
    if (held && !live.count(held) && !o.prototype())
      ADD_FAILURE() << "after destroying " << destroyed << ": " << c.TypeName() << "." << field.name << " on "
                    << o.name << " refers to something no longer in the scene";
  });
}

std::set<std::string> ReferencedPaths(Scene& scene) {
  std::set<std::string> paths;
  EachReferenceSlot(scene, [&](SceneObject&, Component&, const BoundField&, Slot& s) {
    if (SceneObject* target = s.RefObject(); target && !target->prototype()) {
      std::string path = target->name;
      for (const SceneObject* p = target->parent(); p; p = p->parent()) path = p->name + "/" + path;
      paths.insert(path);
    }
  });
  return paths;
}

// The game's components hold counted references only (Ref, event lists), so a frame that destroys a
// tap's coins asks the coins alone instead of visiting every component that holds a reference.
TEST(FreedOfficeReference, EveryReferenceTheOfficesComponentsHoldIsCounted) {
  SimHost host;
  ASSERT_TRUE(host.engine().LoadScene(kOfficeScene));
  std::set<std::string> plain;
  size_t holders = 0;
  for (SceneObject* o : host.engine().scene()->objects())
    for (const auto& c : o->components()) {
      if (BindingsOf(*c).references().empty()) continue;
      ++holders;
      for (const HeldReference& reference : BindingsOf(*c).references())
        if (!reference.counted) plain.insert(std::string(c->TypeName()) + "." + reference.name);
    }
  EXPECT_GT(holders, 50u);
  EXPECT_TRUE(plain.empty()) << "held as plain pointers: " << ::testing::PrintToString(plain);
}

// Each object of the office that a component refers to, destroyed in turn (and with it everything
// below it), and the office played on for a while: taps, the tablet and its apps, the keys, a minute.
TEST(FreedOfficeReference, TheOfficePlaysOnWithoutAnyObjectThatItsComponentsReferTo) {
  SimHost host;
  ASSERT_TRUE(host.engine().LoadScene(kOfficeScene));
  const std::set<std::string> paths = ReferencedPaths(*host.engine().scene());
  EXPECT_GT(paths.size(), 100u);
  const std::vector<std::string> play = {"frames 2",
                                         "tap free",
                                         "call UIManager.TabletUp",
                                         "frames 30",
                                         "call UIManager.BorsaMenuButton",
                                         "tap object AlButonu",
                                         "frames 5",
                                         "key Tab",
                                         "frames 5",
                                         "key Escape",
                                         "frames 5",
                                         "call ShopManager.LevelUp",
                                         "tap free",
                                         "wait 3"};
  // Sanitized runs (HAZINE_QUICK_SWEEPS) take every fourth object; the native run takes them all.
  const size_t step = std::getenv("HAZINE_QUICK_SWEEPS") ? 4 : 1;
  size_t index = 0;
  for (const auto& path : paths) {
    if (index++ % step != 0) continue;
    host.prefs().DeleteAll();
    host.prefs().SetFloat("para", 1e9f);
    ASSERT_TRUE(host.engine().LoadScene(kOfficeScene));
    Scene& scene = *host.engine().scene();
    scene.Destroy(scene.FindByPath(path));
    std::ostringstream out, err;
    ScriptRunner runner(host, out, err);
    int line = 0;
    for (const auto& command : play) runner.RunLine(command, ++line);
    ExpectNoReferenceToTheDead(*host.engine().scene(), path);
  }
}

}  // namespace
}  // namespace hz::testing
