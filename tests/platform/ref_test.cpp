// Counted references: while any Ref holds an address its count says so, through copies, assignments, a
// list that moves its elements and a component's copy; once the last one lets go, nothing is counted.
#include "platform/ref.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "platform/label.hpp"
#include "platform/scene_object.hpp"

namespace hz::testing {
namespace {

struct Target {
  int value = 0;
};

// Each case ends with the Refs it made still alive in `keep` while the target must be counted, and
// then lets them all go.
struct CountCase {
  const char* name;
  std::function<void(Target&, std::vector<std::unique_ptr<Ref<Target>>>& keep)> hold;
};

TEST(RefTest, AnAddressIsCountedWhileAnyRefHoldsItAndNotAfter) {
  const std::vector<CountCase> cases = {
      {"made from a pointer",
       [](Target& t, auto& keep) { keep.push_back(std::make_unique<Ref<Target>>(&t)); }},
      {"assigned",
       [](Target& t, auto& keep) {
         keep.push_back(std::make_unique<Ref<Target>>());
         *keep.back() = &t;
       }},
      {"a copy outlives the original",
       [](Target& t, auto& keep) {
         Ref<Target> original(&t);
         keep.push_back(std::make_unique<Ref<Target>>(original));
       }},
      {"copy-assigned, the original emptied",
       [](Target& t, auto& keep) {
         Ref<Target> original(&t);
         keep.push_back(std::make_unique<Ref<Target>>());
         *keep.back() = original;
         original = nullptr;
       }},
      {"assigned the same twice",
       [](Target& t, auto& keep) {
         keep.push_back(std::make_unique<Ref<Target>>(&t));
         *keep.back() = &t;
       }},
      {"in a list that grows",
       [](Target& t, auto& keep) {
         auto list = std::make_unique<std::vector<Ref<Target>>>();
         list->emplace_back(&t);
         for (int i = 0; i < 100; ++i) list->emplace_back();
         keep.push_back(std::make_unique<Ref<Target>>((*list)[0]));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = ReferenceCounts::Total();
    Target t;
    {
      std::vector<std::unique_ptr<Ref<Target>>> keep;
      c.hold(t, keep);
      EXPECT_TRUE(ReferenceCounts::Held(&t));
      for (auto& ref : keep) EXPECT_EQ(ref->get(), &t);
    }
    EXPECT_FALSE(ReferenceCounts::Held(&t));
    EXPECT_EQ(ReferenceCounts::Total(), before);
  }
}

TEST(RefTest, TwoRefsToOneAddressKeepItCountedUntilBothLetGo) {
  Target t, other;
  Ref<Target> a(&t), b(&t);
  a = &other;
  EXPECT_TRUE(ReferenceCounts::Held(&t));
  EXPECT_TRUE(ReferenceCounts::Held(&other));
  b = nullptr;
  EXPECT_FALSE(ReferenceCounts::Held(&t));
  EXPECT_EQ(a->value, 0);
  EXPECT_EQ(&*a, &other);
}

class Pointing : public ComponentOf<Pointing> {
 public:
  static constexpr const char* kTypeName = "Pointing";
  Ref<SceneObject> at;
  void Bind(Binder& b) override { b.Field("at", &at); }
};

// A template's copy counts the references it inherits, and a scene that goes leaves no count behind.
TEST(RefTest, ACopiedComponentCountsItsReferencesAndAnUnloadedSceneLeavesNone) {
  const size_t before = ReferenceCounts::Total();
  {
    EngineFixture f;
    f.registry.Register<Pointing>();
    std::string error;
    ASSERT_TRUE(
        f.Load(R"({"templates": [{"name": "Card", "components": [{"type": "Pointing", "at": "@Aim"}]}],
      "objects": [{"name": "Aim"}]})",
               &error))
        << error;
    Scene& scene = *f.engine.scene();
    SceneObject* aim = f.Find("Aim");
    const size_t withTemplate = ReferenceCounts::Total();
    for (int i = 0; i < 3; ++i) scene.Instantiate(*scene.FindPrefab("Card"), {0, 0, 0}, 0);
    EXPECT_EQ(ReferenceCounts::Total(), withTemplate + 3);
    EXPECT_TRUE(ReferenceCounts::Held(aim));
  }
  EXPECT_EQ(ReferenceCounts::Total(), before);
}

}  // namespace
}  // namespace hz::testing
