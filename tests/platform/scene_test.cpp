// The scene's own bookkeeping: finding objects by tag, objects made while the scene plays, and the
// order in which a scene's end lets go of its tasks and its objects.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/collider2d.hpp"
#include "platform/scene_object.hpp"

namespace hz::testing {
namespace {

TEST(SceneTest, FindWithTagFindsOnlyShownObjectsOfThatTag) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [
    {"name": "HiddenEgg", "tag": "Yumurta", "active": false},
    {"name": "Chicken", "tag": "Tavuk"},
    {"name": "Egg", "tag": "Yumurta"}]})"));
  Scene& scene = *f.engine.scene();
  struct Case {
    const char* tag;
    SceneObject* want;
  };
  for (const Case& c :
       {Case{"Yumurta", f.Find("Egg")}, Case{"Tavuk", f.Find("Chicken")}, Case{"Kasa", nullptr}}) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(scene.FindWithTag(c.tag), c.want);
  }
  f.Find("Chicken")->SetActive(false);
  EXPECT_EQ(scene.FindWithTag("Tavuk"), nullptr);
}

TEST(SceneTest, FindByNameOrTagSkipsHiddenObjectsOnlyWhenAsked) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [
    {"name": "Safe", "tag": "Kasa", "active": false},
    {"name": "Desk", "tag": "Masa"}]})"));
  Scene& scene = *f.engine.scene();
  EXPECT_EQ(scene.FindByNameOrTag("Desk", true), f.Find("Desk"));
  EXPECT_EQ(scene.FindByNameOrTag("Masa", true), f.Find("Desk"));
  EXPECT_EQ(scene.FindByNameOrTag("Kasa", true), nullptr);
  EXPECT_EQ(scene.FindByNameOrTag("Kasa", false), f.Find("Safe"));
  EXPECT_EQ(scene.FindByNameOrTag("Safe", false), f.Find("Safe"));
  EXPECT_EQ(scene.FindByNameOrTag("Chair", false), nullptr);
}

// Made in a component's start hook, as outlines of a text are: the object is in the scene at once.
TEST(SceneTest, AnObjectMadeWhileTheScenePlaysCanBeHit) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(
      R"({"objects": [{"name": "Far", "position": [50, 50, 0], "components": [{"type": "Collider2D"}]}]})"));
  f.Frames(1);
  ASSERT_EQ(f.engine.OverlapPoint({0, 0}), nullptr);
  SceneObject* made = f.engine.scene()->CreateObject("Made");
  Collider2D* collider = made->AddComponent(std::make_unique<Collider2D>());
  f.Frames(1);
  EXPECT_EQ(f.engine.OverlapPoint({0, 0}), collider);
}

// Notes in a journal when it goes, so a test sees what a scene lets go of first.
class Noted : public ComponentOf<Noted> {
 public:
  static constexpr const char* kTypeName = "Noted";
  ~Noted() override {
    if (journal) journal->push_back("component gone");
  }
  std::vector<std::string>* journal = nullptr;
};

struct NoteWhenGone {
  std::vector<std::string>& journal;
  ~NoteWhenGone() { journal.push_back("task gone"); }
};

Task HoldsUntilStopped(std::vector<std::string>& journal) {
  NoteWhenGone note{journal};
  co_await WaitSeconds{100};
}

// A task may still refer to the components of its scene while it is let go.
TEST(SceneTest, AScenesEndStopsItsTasksBeforeItsObjectsGo) {
  std::vector<std::string> journal;
  {
    EngineFixture f;
    ASSERT_TRUE(f.Load(R"({"objects": []})"));
    SceneObject* holder = f.engine.scene()->CreateObject("Holder");
    auto* noted = holder->AddComponent(std::make_unique<Noted>());
    noted->journal = &journal;
    f.engine.scene()->scheduler().Start(HoldsUntilStopped(journal), noted);
    f.Frames(1);
    ASSERT_TRUE(journal.empty());
  }
  EXPECT_EQ(journal, (std::vector<std::string>{"task gone", "component gone"}));
}

// Notes its load, start and pointer-held hooks in the test's notes, also as a template's copy (which
// the fixture does not hand a journal).
std::vector<std::string>* gNotes = nullptr;

class Holder : public ComponentOf<Holder> {
 public:
  static constexpr const char* kTypeName = "Holder";
  std::string label;
  SceneObject* hides = nullptr;  // hidden by the pointer-held hook
  void Awake() override { Note("awake"); }
  void Start() override { Note("start"); }
  void PointerHeldOnMe() override {
    Note("held");
    if (hides) hides->SetActive(false);
  }
  void Bind(Binder& b) override {
    b.Field("label", &label);
    b.Field("enabled", &enabled);
    b.Field("hides", &hides);
  }
  void Note(const char* what) {
    if (gNotes) gNotes->push_back(label + ":" + what);
  }
};

// Holds references to objects in a list, as a flock of its own children.
class Flock : public ComponentOf<Flock> {
 public:
  static constexpr const char* kTypeName = "Flock";
  std::vector<SceneObject*> members;
  void Bind(Binder& b) override { b.Field("members", &members); }
};

// Ticks without a start hook, so a copy of it made during a frame could tick in that same frame.
class Ticker : public ComponentOf<Ticker> {
 public:
  static constexpr const char* kTypeName = "Ticker";
  void Update() override {
    if (gNotes) gNotes->push_back("tick");
  }
};

// Makes a copy of the "Ticker" template in its first frame tick.
class Spawner : public ComponentOf<Spawner> {
 public:
  static constexpr const char* kTypeName = "Spawner";
  void Update() override {
    if (spawned) return;
    spawned = true;
    if (gNotes) gNotes->push_back("spawn");
    scene().Instantiate(*scene().FindPrefab("Ticker"), {}, 0);
  }
  bool spawned = false;
};

class SceneHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.registry.Register<Holder>();
    f.registry.Register<Flock>();
    f.registry.Register<Ticker>();
    f.registry.Register<Spawner>();
    gNotes = &notes;
  }
  void TearDown() override { gNotes = nullptr; }
  EngineFixture f;
  std::vector<std::string> notes;
};

// A component starts before its first frame tick once it is enabled, awoken and shown, whichever of
// these comes last; until then it waits.
TEST_F(SceneHooksTest, AComponentStartsOnceItIsEnabledAwokenAndShown) {
  ASSERT_TRUE(f.Load(R"({"templates": [{"name": "Nest", "components": [{"type": "Holder", "label": "copy"}]}],
    "objects": [{"name": "Off", "components": [{"type": "Holder", "label": "off", "enabled": false}]},
                {"name": "On", "components": [{"type": "Holder", "label": "on"}]}]})"));
  EXPECT_EQ(notes, (std::vector<std::string>{"off:awake", "on:awake", "on:start"}));
  Scene& scene = *f.engine.scene();
  SceneObject* copy = scene.Instantiate(*scene.FindPrefab("Nest"), {}, 0);
  copy->SetActive(false);  // awoken at once, hidden before its start
  notes.clear();
  f.Frames(2);
  EXPECT_TRUE(notes.empty()) << notes.front();
  f.Find("Off")->GetComponent<Holder>()->enabled = true;
  copy->SetActive(true);
  f.Frames(1);
  EXPECT_EQ(notes, (std::vector<std::string>{"off:start", "copy:start"}));
}

// Components that wait on hidden objects wait frame after frame; those shown in one frame run their load
// hooks and then their start hooks in scene order, each exactly once, however many frames they waited.
TEST_F(SceneHooksTest, WaitingComponentsRunTheirHooksInSceneOrderOnceShown) {
  std::string objects;
  for (int i = 0; i < 5; ++i)
    objects += std::string(i ? "," : "") + R"({"name": "H)" + std::to_string(i) +
               R"(", "active": false, "components": [{"type": "Holder", "label": "h)" + std::to_string(i) +
               R"("}]})";
  ASSERT_TRUE(f.Load(R"({"objects": [)" + objects + "]}"));
  EXPECT_TRUE(notes.empty());
  const std::vector<std::vector<int>> shownTogether = {{3, 1}, {4, 0}, {2}};
  for (const auto& shown : shownTogether) {
    f.Frames(3);
    EXPECT_TRUE(notes.empty()) << notes.front();
    for (int i : shown) f.Find("H" + std::to_string(i))->SetActive(true);
    f.Frames(1);
    std::vector<int> ordered = shown;
    std::sort(ordered.begin(), ordered.end());
    std::vector<std::string> want;
    for (const char* hook : {":awake", ":start"})
      for (int i : ordered) want.push_back("h" + std::to_string(i) + hook);
    EXPECT_EQ(notes, want);
    notes.clear();
  }
  f.Frames(2);
  EXPECT_TRUE(notes.empty()) << notes.front();
}

// An object destroyed before its hooks ran (hidden, or disabled) never runs them, and the scene plays on
// after its memory has gone to others.
TEST_F(SceneHooksTest, AnObjectDestroyedBeforeItsHooksRanNeverRunsThem) {
  ASSERT_TRUE(f.Load(R"({"templates": [{"name": "Nest", "components": [{"type": "Holder", "label": "copy"}]}],
    "objects": [{"name": "Ghost", "active": false, "components": [{"type": "Holder", "label": "ghost"}]},
                {"name": "Idle", "components": [{"type": "Holder", "label": "idle", "enabled": false}]}]})"));
  Scene& scene = *f.engine.scene();
  scene.Destroy(f.Find("Ghost"));
  scene.Destroy(f.Find("Idle"));
  f.Frames(1);
  notes.clear();
  for (int i = 0; i < 20; ++i) scene.Instantiate(*scene.FindPrefab("Nest"), {}, 0)->SetActive(false);
  f.Frames(2);
  EXPECT_EQ(notes, std::vector<std::string>(20, "copy:awake"));
}

// A copy made by a frame tick ticks from the next frame on: a pass of a hook takes only the components
// there were when it began.
TEST_F(SceneHooksTest, ACopyMadeByAFrameTickTicksFromTheNextFrame) {
  ASSERT_TRUE(f.Load(R"({"templates": [{"name": "Ticker", "components": [{"type": "Ticker"}]}],
    "objects": [{"name": "Spawner", "components": [{"type": "Spawner"}]}]})"));
  f.Frames(1);
  EXPECT_EQ(notes, (std::vector<std::string>{"spawn"}));
  f.Frames(1);
  EXPECT_EQ(notes, (std::vector<std::string>{"spawn", "tick"}));
}

// A template's copy runs its load hooks at once where it is shown; a hidden part of it runs them when
// it is first shown, before its start.
TEST_F(SceneHooksTest, ACopysLoadHooksRunAtOnceWhereItIsShown) {
  ASSERT_TRUE(f.Load(R"({"templates": [{"name": "Nest", "components": [{"type": "Holder", "label": "nest"}],
    "children": [{"name": "Chick", "active": false, "components": [{"type": "Holder", "label": "chick"}]}]}],
    "objects": []})"));
  Scene& scene = *f.engine.scene();
  SceneObject* copy = scene.Instantiate(*scene.FindPrefab("Nest"), {}, 0);
  EXPECT_EQ(notes, (std::vector<std::string>{"nest:awake"}));
  f.Frames(1);
  EXPECT_EQ(notes, (std::vector<std::string>{"nest:awake", "nest:start"}));
  notes.clear();
  copy->FindChild("Chick")->SetActive(true);
  f.Frames(1);
  EXPECT_EQ(notes, (std::vector<std::string>{"chick:awake", "chick:start"}));
}

// While the pointer is held on a collider, the held hooks of its object and of the objects above it
// run once a frame, outermost first and in component order, leaving out disabled ones and those that
// an earlier hook of the frame hid; nothing else's.
TEST_F(SceneHooksTest, APointerHeldOnAColliderReachesItsObjectAndThoseAboveIt) {
  f.engine.screen = {1600, 800};
  ASSERT_TRUE(f.Load(R"({"objects": [
    {"name": "Cam", "components": [{"type": "Camera"}]},
    {"name": "Shelf", "components": [{"type": "Holder", "label": "shelf"}], "children": [
      {"name": "Egg", "components": [{"type": "Holder", "label": "egg"}, {"type": "Collider2D", "size": [2, 2]},
                                     {"type": "Holder", "label": "off", "enabled": false},
                                     {"type": "Holder", "label": "stopped"}, {"type": "Holder", "label": "egg2"}]}]},
    {"name": "Far", "position": [5, 0], "components": [{"type": "Collider2D"}, {"type": "Holder", "label": "far"}]}]})"));
  SceneObject* egg = f.Find("Shelf/Egg");
  egg->components()[3]->enabled = false;  // "stopped", disabled after its start
  notes.clear();
  const Vec2 onEgg{800, 400};  // the screen's centre: the camera's position, where the egg lies
  f.engine.input.QueuePointerDown(onEgg);
  f.Frames(2);
  const std::vector<std::string> frame = {"shelf:held", "egg:held", "egg2:held"};
  std::vector<std::string> twice = frame;
  twice.insert(twice.end(), frame.begin(), frame.end());
  EXPECT_EQ(notes, twice);
  notes.clear();
  f.engine.input.QueuePointerUp();
  f.Frames(2);
  EXPECT_TRUE(notes.empty()) << notes.front();
  f.engine.input.QueuePointerMove({900, 600});  // on nothing
  f.engine.input.QueuePointerDown({900, 600});
  f.Frames(1);
  EXPECT_TRUE(notes.empty()) << notes.front();
  f.engine.input.QueuePointerUp();
  f.Frames(1);
  f.Find("Shelf")->GetComponent<Holder>()->hides = egg;
  f.engine.input.QueuePointerMove(onEgg);
  f.engine.input.QueuePointerDown(onEgg);
  f.Frames(2);
  EXPECT_EQ(notes, (std::vector<std::string>{"shelf:held"}));
}

// A template's copy has the template's tags, and its transforms and shown states below its root; the root
// stands where it is put, turned as asked, at the template's scale.
TEST(SceneTemplateTest, ACopyKeepsTheTemplatesTransformsBelowItsRoot) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(
      R"({"templates": [{"name": "Crate", "tag": "Kasa", "position": [7, 7], "scale": [2, 3], "rotation": 30, "children": [
      {"name": "Lid", "tag": "Kapak", "position": [1, 2], "scale": 0.5, "rotation": 45},
      {"name": "Tag", "active": false}]}],
    "objects": []})"));
  Scene& scene = *f.engine.scene();
  SceneObject* copy = scene.Instantiate(*scene.FindPrefab("Crate"), {5, 6, 0}, 90);
  EXPECT_EQ(copy->localPosition, (Vec3{5, 6, 0}));
  EXPECT_EQ(copy->localScale, (Vec3{2, 3, 1}));
  EXPECT_EQ(copy->rotationZ, 90);
  SceneObject* lid = copy->FindChild("Lid");
  ASSERT_NE(lid, nullptr);
  EXPECT_EQ(lid->localPosition, (Vec3{1, 2, 0}));
  EXPECT_EQ(lid->localScale, (Vec3{0.5f, 0.5f, 1}));
  EXPECT_EQ(lid->rotationZ, 45);
  EXPECT_TRUE(lid->activeSelf());
  EXPECT_FALSE(copy->FindChild("Tag")->activeSelf());
  EXPECT_EQ(copy->tag, "Kasa");
  EXPECT_EQ(lid->tag, "Kapak");
  EXPECT_EQ(scene.FindWithTag("Kapak"), lid);
}

// References held in a list move to the copy's own parts, for every copy.
TEST_F(SceneHooksTest, ListedReferencesOfEveryCopyReferToItsOwnParts) {
  ASSERT_TRUE(f.Load(
      R"({"templates": [{"name": "Flock", "components": [{"type": "Flock", "members": ["@./A", "@./B"]}],
      "children": [{"name": "A"}, {"name": "B"}]}],
    "objects": []})"));
  Scene& scene = *f.engine.scene();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    SceneObject* copy = scene.Instantiate(*scene.FindPrefab("Flock"), {}, 0);
    EXPECT_EQ(copy->GetComponent<Flock>()->members,
              (std::vector<SceneObject*>{copy->FindChild("A"), copy->FindChild("B")}));
  }
}

// The main camera is the shown one tagged so, else the first shown one; an object's camera is its first.
TEST(SceneCameraTest, TheMainCameraIsTheShownOneTaggedSoElseTheFirstShown) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [
    {"name": "Side", "components": [{"type": "Camera"}]},
    {"name": "Twin", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "Camera"}]}]})"));
  Scene& scene = *f.engine.scene();
  Camera* side = f.Find("Side")->GetComponent<Camera>();
  Camera* twin = f.Find("Twin")->GetComponent<Camera>();
  EXPECT_EQ(scene.MainCamera(), twin);
  f.Find("Twin")->SetActive(false);
  EXPECT_EQ(scene.MainCamera(), side);
  f.Find("Side")->SetActive(false);
  EXPECT_EQ(scene.MainCamera(), nullptr);
}

// A renderer's layer by name, back to front; a name the scene does not know draws with "Default", or
// at the back when the scene names no "Default".
TEST(SceneLayersTest, ALayerIsFoundByNameAndAnUnknownOneDrawsWithDefault) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": []})"));
  Scene& scene = *f.engine.scene();
  struct Case {
    std::vector<std::string> layers;
    const char* name;
    int index;
  };
  const Case cases[] = {
      {{"Back", "Default", "Front"}, "Front", 2},
      {{"Back", "Default", "Front"}, "Back", 0},
      {{"Back", "Default", "Front"}, "Nope", 1},
      {{"Back", "Front"}, "Front", 1},
      {{"Back", "Front"}, "Nope", 0},
      {{"Back", "Front", "Default"}, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.SetSortingLayers(c.layers);
    EXPECT_EQ(scene.SortingLayerIndex(c.name), c.index);
  }
}

}  // namespace
}  // namespace hz::testing
