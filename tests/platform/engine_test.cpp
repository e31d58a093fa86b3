// The engine's frame order, timed tasks, time scale, templates and destruction.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "platform/button.hpp"
#include "platform/collider2d.hpp"
#include "platform/scene_object.hpp"
#include "platform/vec.hpp"

namespace hz::testing {
namespace {

// The result counts from the start of the journal even when `from` skips entries, so it can serve
// as the next search's start. -1 means the entry is absent. `from` must not exceed the journal's
// size, since the begin iterator is moved by it unchecked.
int IndexOf(const std::vector<std::string>& journal, const std::string& entry, size_t from = 0) {
  auto it = std::find(journal.begin() + static_cast<long>(from), journal.end(), entry);
  return it == journal.end() ? -1 : static_cast<int>(it - journal.begin());
}

// The fixture hands each Recorder its journal only after the scene data is read. Seeing "awake"
// here therefore also shows that the load hooks run after the scene builder has done its work, not
// while objects are being parsed.
TEST(EngineTest, LoadRunsEveryLoadHookBeforeAnyStartHook) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
    {"name": "B", "components": [{"type": "Recorder", "label": "b"}]}]})"));
  std::vector<std::string> want = {"a:awake", "b:awake", "a:start", "b:start"};
  EXPECT_EQ(f.journal, want);
}

// A wait of 0 still launches a task, because Start tests for >= 0 and the default of -1 means
// none. The task does not finish inside Start: it resumes in the next frame's task step, between
// Update and LateUpdate.
TEST(EngineTest, FrameRunsPhysicsThenTicksThenTasksThenLateTicks) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder", "label": "a", "waitSeconds": 0}]}]})"));
  // Load already ran Awake and Start, so their entries are dropped to leave just the one frame's
  // order.
  f.journal.clear();
  f.Frames(1, 50);  // one frame of exactly one physics step
  std::vector<std::string> want = {"a:fixed", "a:update", "a:task", "a:late"};
  EXPECT_EQ(f.journal, want);
}

// N frames of 1/N s add up to a little more or less than a second in binary; the wait must still end on
// the N-th frame, never one later.
TEST(EngineTest, OneSecondWaitLastsOneSecondOfFramesAtEveryRate) {
  for (int fps : {30, 50, 60, 144}) {
    SCOPED_TRACE(fps);
    EngineFixture f;
    ASSERT_TRUE(f.Load(
        R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a", "waitSeconds": 1}]}]})"));
    f.journal.clear();
    f.Frames(fps - 1, fps);
    EXPECT_EQ(IndexOf(f.journal, "a:task"), -1);
    f.Frames(1, fps);
    EXPECT_NE(IndexOf(f.journal, "a:task"), -1);
  }
}

TEST(EngineTest, TimeScaleZeroFreezesWaitsAndPhysics) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(
      R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a", "waitSeconds": 0.5}]}]})"));
  auto* recorder = f.Find("A")->GetComponent<Recorder>();
  f.engine.time.timeScale = 0;
  // Ten seconds of real time, twenty times the wait, pass without moving scaled time.
  f.Frames(600);
  EXPECT_EQ(IndexOf(f.journal, "a:task"), -1);
  EXPECT_EQ(recorder->physicsTicks, 0);
  f.engine.time.timeScale = 1;
  // Half a second is 30 frames at 60 per second; one more keeps rounding in the summed frame times
  // from deciding the result.
  f.Frames(31);
  EXPECT_NE(IndexOf(f.journal, "a:task"), -1);
  // A scene load brings the normal pace back after a stop.
  f.engine.time.timeScale = 0;
  ASSERT_TRUE(f.Load(R"({"objects": []})"));
  EXPECT_EQ(f.engine.time.timeScale, 1);
}

// At normal pace a frame is about 0.0167 s, shorter than a physics tick, so some frames run none.
// At scale 2 a frame is about 0.033 s and some run two. The counter is never reset: 50 ticks from
// the first second plus 100 from two scaled seconds give 150.
TEST(EngineTest, PhysicsTicksFollowScaledTime) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a"}]}]})"));
  auto* recorder = f.Find("A")->GetComponent<Recorder>();
  f.Frames(60);  // one second at 0.02 s per tick
  EXPECT_EQ(recorder->physicsTicks, 50);
  f.engine.time.timeScale = 2;
  f.Frames(60);
  EXPECT_EQ(recorder->physicsTicks, 150);
}

// A host's frame: a stall counts as a quarter of a second at most, whatever its length, and runs the
// physics ticks of that quarter; a clock that went back counts as no time at all.
TEST(EngineTest, AHostsLongFrameCountsAsAQuarterSecondAtMost) {
  struct Case {
    double seconds;
    double counted;
    int ticks;
  };
  const Case cases[] = {
      {0.1, 0.1, 5}, {0.25, 0.25, 12}, {0.3, 0.25, 12}, {3600, 0.25, 12}, {-1, 0, 0}, {std::nan(""), 0, 0},
  };
  for (const Case& c : cases) {
    EngineFixture f;
    ASSERT_TRUE(f.Load(
        R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a", "waitSeconds": 1}]}]})"));
    auto* recorder = f.Find("A")->GetComponent<Recorder>();
    f.engine.Frame(c.seconds);
    EXPECT_NEAR(f.engine.time.time, c.counted, 1e-6) << c.seconds;
    EXPECT_NEAR(f.engine.time.unscaledTime, c.counted, 1e-6) << c.seconds;
    EXPECT_EQ(recorder->physicsTicks, c.ticks) << c.seconds;
    EXPECT_EQ(IndexOf(f.journal, "a:task"), -1) << c.seconds << ": a 1 s wait is not over";
  }
}

// A script's frame is exactly as long as it says, with every physics tick that is due.
TEST(EngineTest, AnExactFrameIsNeverClamped) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(
      R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a", "waitSeconds": 1}]}]})"));
  auto* recorder = f.Find("A")->GetComponent<Recorder>();
  f.engine.ExactFrame(3600);
  EXPECT_EQ(f.engine.time.time, 3600);
  EXPECT_EQ(recorder->physicsTicks, 180000);
  EXPECT_NE(IndexOf(f.journal, "a:task"), -1);
}

// At most 16 physics ticks run in a host's frame; those beyond are dropped, not owed to the next frame.
TEST(EngineTest, AHostsFrameRunsAtMostSixteenPhysicsTicks) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a"}]}]})"));
  auto* recorder = f.Find("A")->GetComponent<Recorder>();
  f.engine.time.fixedDeltaTime = 0.001f;
  f.engine.Frame(0.1);
  EXPECT_EQ(recorder->physicsTicks, 16);
  // The part of a step that was not yet due is kept, so the next short frame runs one or two.
  f.engine.Frame(0.001);
  EXPECT_GE(recorder->physicsTicks, 17);
  EXPECT_LE(recorder->physicsTicks, 18) << "the dropped ticks are not caught up";
  EXPECT_NEAR(f.engine.time.time, 0.101, 1e-6) << "the frame's time is not cut by the cap";
  const int before = recorder->physicsTicks;
  f.engine.ExactFrame(0.1);
  EXPECT_NEAR(recorder->physicsTicks - before, 100, 1) << "a script's frame has no cap";
}

// C itself is active; only its parent is hidden. That holds back Awake and Start as well as the
// ticks, so the journal stays empty until P is shown, and then Awake and Start come before any
// tick.
TEST(EngineTest, HiddenObjectsGetNoTicksUntilShown) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [{"name": "P", "active": false, "children": [
    {"name": "C", "components": [{"type": "Recorder", "label": "c"}]}]}]})"));
  f.Frames(3);
  EXPECT_TRUE(f.journal.empty());
  f.Find("P")->SetActive(true);
  f.Frames(1);
  EXPECT_EQ(IndexOf(f.journal, "c:awake"), 0);
  EXPECT_EQ(IndexOf(f.journal, "c:start"), 1);
  EXPECT_NE(IndexOf(f.journal, "c:update"), -1);
}

TEST(EngineTest, DestroyedObjectStaysUntilTheEndOfItsFrame) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [{"name": "Egg", "tag": "Yumurta", "components": [{"type": "Collider2D"},
    {"type": "Recorder", "label": "egg", "waitSeconds": 10}]}]})"));
  SceneObject* egg = f.Find("Egg");
  f.engine.scene()->Destroy(egg);
  EXPECT_NE(f.engine.OverlapPoint({0, 0}), nullptr);  // still in the physics world this frame
  // The one task is the Recorder's ten-second wait, still pending although its object is already
  // marked for destruction.
  size_t tasks = f.engine.scene()->scheduler().Count();
  EXPECT_EQ(tasks, 1u);
  f.Frames(1);
  EXPECT_EQ(f.engine.OverlapPoint({0, 0}), nullptr);
  // Looked up by path again because the egg pointer must not be used once the frame has ended.
  EXPECT_EQ(f.engine.scene()->FindByPath("Egg"), nullptr);
  EXPECT_EQ(f.engine.scene()->scheduler().Count(), 0u);  // its tasks ended with it
}

// A batch destroyed in one frame, with children of kept parents, roots with children, an object named
// twice and a child of an object named too: exactly those leave, from every list, with their tasks.
TEST(EngineTest, ABatchDestroyedInOneFrameTakesExactlyItsObjects) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [
    {"name": "P", "children": [{"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
                               {"name": "B", "components": [{"type": "Recorder", "label": "b", "waitSeconds": 10}]}]},
    {"name": "R", "components": [{"type": "Recorder", "label": "r", "waitSeconds": 10}]},
    {"name": "X", "children": [{"name": "Y", "components": [{"type": "Recorder", "label": "y"}]}]},
    {"name": "K", "components": [{"type": "Recorder", "label": "k"}]},
    {"name": "Q", "children": [{"name": "Z"}]}]})"));
  Scene& scene = *f.engine.scene();
  SceneObject* p = f.Find("P");
  SceneObject* b = f.Find("P/B");
  SceneObject* k = f.Find("K");
  SceneObject* q = f.Find("Q");
  ASSERT_EQ(scene.scheduler().Count(), 2u);
  for (const char* path : {"P/A", "R", "X/Y", "X", "Q/Z", "P/A"}) scene.Destroy(f.Find(path));
  scene.Destroy(k, 1);
  f.Frames(1);
  EXPECT_EQ(scene.objects(), (std::vector<SceneObject*>{p, b, k, q}));
  EXPECT_EQ(scene.roots(), (std::vector<SceneObject*>{p, k, q}));
  EXPECT_EQ(p->children(), (std::vector<SceneObject*>{b}));
  EXPECT_TRUE(q->children().empty());        // a second kept parent that lost its child
  EXPECT_EQ(scene.scheduler().Count(), 1u);  // b's task; r's ended with it
  f.journal.clear();
  f.Frames(1);
  EXPECT_EQ(f.journal,
            (std::vector<std::string>{"b:fixed", "k:fixed", "b:update", "k:update", "b:late", "k:late"}));
  f.Frames(59);
  EXPECT_EQ(scene.objects(), (std::vector<SceneObject*>{p, b, q}));
  EXPECT_EQ(scene.roots(), (std::vector<SceneObject*>{p, q}));
}

TEST(EngineTest, DelayedDestroyCountsScaledTime) {
  EngineFixture f;
  ASSERT_TRUE(
      f.Load(R"({"templates": [{"name": "Text", "components": [{"type": "WorldText", "text": "+ 1"}]}],
    "objects": []})"));
  Scene& scene = *f.engine.scene();
  SceneObject* copy = scene.Instantiate(*scene.FindPrefab("Text"), {1, 2, 0}, 0);
  EXPECT_EQ(copy->WorldPosition(), (Vec3{1, 2, 0}));
  // Two seconds are 120 frames at 60 per second, so the copy is still there after 119.
  scene.Destroy(copy, 2);
  f.Frames(119);
  // The copy is the one object counted; the template it came from is not.
  EXPECT_EQ(scene.ObjectCount(), 1u);
  f.Frames(1);
  EXPECT_EQ(scene.ObjectCount(), 0u);
}

// "@./Inner" is resolved from the object that holds the button, so each copy must point at its own
// child and not at the template's or the other copy's. Only the target is checked; no button is
// pressed.
TEST(EngineTest, TemplateCopiesReferToTheirOwnParts) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"templates": [{"name": "Card", "components": [
      {"type": "Button", "onClick": [{"target": "@./Inner", "component": "Recorder", "op": "none"}]}],
      "children": [{"name": "Inner", "components": [{"type": "Label", "text": "x"}]}]}],
    "objects": []})"));
  Scene& scene = *f.engine.scene();
  SceneObject* a = scene.Instantiate(*scene.FindPrefab("Card"), {}, 0);
  SceneObject* b = scene.Instantiate(*scene.FindPrefab("Card"), {}, 0);
  auto* ba = a->GetComponent<Button>();
  auto* bb = b->GetComponent<Button>();
  ASSERT_EQ(ba->onClick.size(), 1u);
  EXPECT_EQ(ba->onClick[0].target, a->FindChild("Inner"));
  EXPECT_EQ(bb->onClick[0].target, b->FindChild("Inner"));
}

// The same error string serves all three loads. Each expected text is missing from the messages
// before it, so a stale message could not pass.
TEST(EngineTest, SceneDataErrorsSayWhatAndWhere) {
  EngineFixture f;
  std::string error;
  EXPECT_FALSE(
      f.Load(R"({"objects": [{"name": "A", "components": [{"type": "Label", "txt": "x"}]}]})", &error));
  EXPECT_NE(error.find("A: Label: unknown field 'txt'"), std::string::npos) << error;
  EXPECT_FALSE(f.Load(R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", &error));
  EXPECT_NE(error.find("unknown component type 'Nope'"), std::string::npos) << error;
  EXPECT_FALSE(f.Load(
      R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": [{"target": "@Missing", "component": "X", "op": "Y"}]}]}]})",
      &error));
  EXPECT_NE(error.find("onClick"), std::string::npos) << error;
}

// The delete waits for the end of the frame, so it also takes "saat", written after the request.
// From then on writes are dropped until the next scene load opens the store again.
TEST(EngineTest, BankruptcyDeleteHappensAfterTheFrameAndSealsTheStore) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": []})"));
  f.prefs.SetFloat("para", 5);
  f.engine.DeleteSavedStateAtEndOfFrame();
  f.prefs.SetInt("saat", 0);  // written later in the same frame
  f.Frames(1);
  EXPECT_TRUE(f.prefs.Entries().empty());
  f.prefs.SetInt("dakika", 1);
  EXPECT_FALSE(f.prefs.Has("dakika"));
  ASSERT_TRUE(f.Load(R"({"objects": []})"));
  f.prefs.SetInt("dakika", 1);
  EXPECT_TRUE(f.prefs.Has("dakika"));
}

// The shown state through the hierarchy, asked again after every kind of change that can alter it.
TEST(EngineTest, ShownInTheHierarchyFollowsEveryChange) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [{"name": "A", "children": [{"name": "B", "children": [{"name": "C"}]}]},
    {"name": "D", "active": false}]})"));
  SceneObject* a = f.Find("A");
  SceneObject* c = f.Find("A/B/C");
  SceneObject* d = f.Find("D");
  EXPECT_TRUE(c->ActiveInHierarchy());
  a->SetActive(false);
  EXPECT_FALSE(c->ActiveInHierarchy());
  a->SetActive(true);
  EXPECT_TRUE(c->ActiveInHierarchy());
  EXPECT_TRUE(f.engine.scene()->SetParent(c, d));  // below a hidden object
  EXPECT_FALSE(c->ActiveInHierarchy());
  d->SetActive(true);
  EXPECT_TRUE(c->ActiveInHierarchy());
  c->SetActive(false);
  EXPECT_FALSE(c->ActiveInHierarchy());
  EXPECT_TRUE(d->ActiveInHierarchy());
  // A destroyed object leaves the scene with its children; what stays is asked again.
  f.engine.scene()->Destroy(d);
  f.Frames(1);
  EXPECT_EQ(f.Find("D"), nullptr);
  EXPECT_TRUE(a->ActiveInHierarchy());
}

// The quick answer of a point test never differs from the exact one: points on a fine grid around
// turned, stretched, flat and offset shapes, against the shape tested in its own local frame.
TEST(EngineTest, ColliderPointTestsMatchTheExactShape) {
  struct Case {
    bool circle;
    Vec2 offset, size;
    float radius, turn;
    Vec3 scale;
  };
  const Case cases[] = {
      {true, {0, 0}, {1, 1}, 0.34f, -30, {1, 1, 1}},
      {true, {0, 0}, {1, 1}, 0.34f, 17, {0.3f, 0.3f, 1}},
      {true, {0.5f, -0.2f}, {1, 1}, 0.5f, 45, {2, 0.5f, 1}},
      {false, {0, 0}, {2, 1}, 0, 0, {1, 1, 1}},
      {false, {0.3f, 0.1f}, {0.4f, 3}, 0, -60, {-1.5f, 1, 1}},
      {true, {0, 0}, {1, 1}, 1, 0, {0, 1, 1}},
  };
  for (const auto& c : cases) {
    EngineFixture f;
    ASSERT_TRUE(f.Load(R"({"objects": [{"name": "E"}]})"));
    SceneObject* e = f.Find("E");
    e->SetLocalPosition({1.25f, -0.5f, 0});
    e->SetLocalScale(c.scale);
    e->SetRotationZ(c.turn);
    auto* collider = e->AddComponent(std::make_unique<Collider2D>());
    collider->circle = c.circle;
    collider->offset = c.offset;
    collider->size = c.size;
    collider->radius = c.radius;
    int inside = 0;
    for (int gy = -120; gy <= 120; ++gy)
      for (int gx = -120; gx <= 120; ++gx) {
        const Vec2 p{1.25f + static_cast<float>(gx) * 0.0125f, -0.5f + static_cast<float>(gy) * 0.0125f};
        const Vec3 local = e->LocalToWorld().Inverse().Apply({p.x, p.y, 0});
        const float dx = local.x - c.offset.x, dy = local.y - c.offset.y;
        const bool exact =
            c.circle ? dx * dx + dy * dy <= c.radius * c.radius
                     : dx >= -c.size.x / 2 && dx <= c.size.x / 2 && dy >= -c.size.y / 2 && dy <= c.size.y / 2;
        inside += exact;
        ASSERT_EQ(collider->OverlapPoint(p), exact)
            << "case turned " << c.turn << " at " << p.x << ", " << p.y;
        ASSERT_EQ(f.engine.OverlapPoint(p) == collider, exact)
            << "the scene's query at " << p.x << ", " << p.y;
      }
    EXPECT_GT(inside, 0);
  }
}

}  // namespace
}  // namespace hz::testing

namespace hz::testing {
namespace {

// Two engines side by side (tests, an editor beside the game, the page's reload): what one scene's
// objects do is counted in that scene alone, and each keeps its own right answers.
TEST(EngineTest, TwoEnginesSideBySideCountTheirOwnShowsAndParents) {
  const char* scene = R"({"objects": [{"name": "Panel", "children": [{"name": "Row"}]}, {"name": "Other"}]})";
  EngineFixture a, b;
  ASSERT_TRUE(a.Load(scene));
  ASSERT_TRUE(b.Load(scene));
  SceneObject* rowA = a.Find("Panel/Row");
  SceneObject* rowB = b.Find("Panel/Row");
  ASSERT_TRUE(rowA->ActiveInHierarchy() && rowB->ActiveInHierarchy());
  const HierarchyVersions before = b.engine.scene()->versions();
  a.Find("Panel")->SetActive(false);
  a.engine.scene()->SetParent(a.Find("Other"), a.Find("Panel"));
  EXPECT_FALSE(rowA->ActiveInHierarchy());
  EXPECT_FALSE(a.Find("Panel/Other")->ActiveInHierarchy());
  EXPECT_TRUE(rowB->ActiveInHierarchy());
  EXPECT_EQ(b.engine.scene()->versions().hierarchy, before.hierarchy);
  EXPECT_EQ(b.engine.scene()->versions().parent, before.parent);
  EXPECT_GT(a.engine.scene()->versions().parent, before.parent);
  b.Find("Panel")->SetActive(false);
  EXPECT_FALSE(rowB->ActiveInHierarchy());
  a.Find("Panel")->SetActive(true);
  EXPECT_TRUE(rowA->ActiveInHierarchy());
  EXPECT_FALSE(rowB->ActiveInHierarchy());
}

// Reparenting goes through the scene, which keeps its roots: what is found by path is where it is.
TEST(EngineTest, ReparentingThroughTheSceneKeepsItsRootsAndRefusesALoop) {
  EngineFixture f;
  ASSERT_TRUE(
      f.Load(R"({"objects": [{"name": "Panel", "children": [{"name": "Row"}]}, {"name": "Other"}]})"));
  Scene& scene = *f.engine.scene();
  SceneObject* row = f.Find("Panel/Row");
  SceneObject* panel = f.Find("Panel");
  auto isRoot = [&](const SceneObject* o) {
    return std::count(scene.roots().begin(), scene.roots().end(), o);
  };
  EXPECT_TRUE(scene.SetParent(row, nullptr));
  EXPECT_EQ(f.Find("Row"), row);
  EXPECT_EQ(isRoot(row), 1);
  EXPECT_EQ(f.Find("Panel/Row"), nullptr);
  EXPECT_TRUE(scene.SetParent(panel, f.Find("Other")));
  EXPECT_EQ(isRoot(panel), 0);
  EXPECT_EQ(f.Find("Other/Panel"), panel);
  EXPECT_TRUE(scene.SetParent(row, panel));
  EXPECT_EQ(isRoot(row), 0);
  EXPECT_EQ(f.Find("Other/Panel/Row"), row);
  // Other below its own grandchild would leave the three without a root.
  EXPECT_FALSE(scene.SetParent(f.Find("Other"), row));
  EXPECT_FALSE(scene.SetParent(row, row));
  EXPECT_EQ(f.Find("Other/Panel/Row"), row);
  EXPECT_EQ(scene.roots().size(), 1u);
}

}  // namespace
}  // namespace hz::testing
