// Bindings: a component type's Bind runs once, whatever the number of its instances and of the presses,
// scene entries and script reads that use them; each instance's fields and operations are its own.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "platform/button.hpp"
#include "platform/scene_object.hpp"

namespace hz::testing {
namespace {

// Counts the Bind calls of the whole process and is never reset, so the expected total of 1 holds
// only while no other test in this program binds Counter.
int gBinds = 0;

class Counter : public ComponentOf<Counter> {
 public:
  static constexpr const char* kTypeName = "Counter";
  int count = 0;
  std::string name;
  void Add(int n) { count += n; }
  void Bind(Binder& b) override {
    ++gBinds;
    b.Field("count", &count);
    b.Field("name", &name);
    b.Op("Add", this, &Counter::Add);
    // The function reads the instance it is handed and captures none, so one binding can serve
    // every Counter.
    b.Property("twice", this, [](const Counter& self) { return InspectValue::Int(2 * self.count); });
  }
};

TEST(BindingTest, ATypeBindsOnceAndEachInstanceKeepsItsOwnValues) {
  EngineFixture f;
  f.registry.Register<Counter>();
  std::string error;
  ASSERT_TRUE(f.Load(R"({"objects": [
    {"name": "A", "components": [{"type": "Counter", "name": "a", "count": 1}]},
    {"name": "B", "components": [{"type": "Counter", "name": "b", "count": 10}]},
    {"name": "Press", "components": [{"type": "Button", "onClick": [{"target": "@A", "component": "Counter", "op": "Add", "args": [5]}]}]}
  ]})",
                     &error))
      << error;
  const int bindsAfterLoad = gBinds;
  auto* a = f.Find("A")->GetComponent<Counter>();
  auto* b = f.Find("B")->GetComponent<Counter>();
  EXPECT_EQ(a->name, "a");
  EXPECT_EQ(b->name, "b");
  // Three presses of 5 on top of the loaded 1 make 16; B must keep its 10.
  for (int i = 0; i < 3; ++i) f.Find("Press")->GetComponent<Button>()->Click();
  EXPECT_EQ(a->count, 16);
  EXPECT_EQ(b->count, 10);
  // Read through the shared bindings but with b's own count: 2 x 10.
  EXPECT_EQ(BindingsOf(*b).Field(*b, "twice")->Get().i, 20);
  ASSERT_TRUE(BindingsOf(*b).Field(*b, "count")->SetText("7"));
  EXPECT_EQ(b->count, 7);
  EXPECT_EQ(a->count, 16);
  std::string why;
  ASSERT_TRUE(BindingsOf(*b).FindOp("Add")->call(*b, {"3"}, why)) << why;
  EXPECT_EQ(b->count, 10);
  EXPECT_EQ(BindingsOf(*a).Field(*a, "missing"), nullptr);
  // Both instances share one bindings object, which is why the instance is passed again to Field
  // and to call.
  EXPECT_EQ(&BindingsOf(*a), &BindingsOf(*b));
  EXPECT_EQ(gBinds, bindsAfterLoad);
  EXPECT_EQ(gBinds, 1);
}

// What a script or an event's argument may say for an int: digits with one optional sign, within 32 bits.
// A refused text leaves the value as it was.
TEST(BindingTest, IntArgumentsAreWholeNumbersWithinThirtyTwoBits) {
  struct Case {
    const char* text;
    bool accepted;
    int value;
  };
  const Case cases[] = {
      {"12", true, 12},
      {"-12", true, -12},
      {"+7", true, 7},
      {"0", true, 0},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999999", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"1a", false, 0},
      {" 1", false, 0},
      {"1.5", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int value = 41;
    EXPECT_EQ(ParseArg(c.text, value), c.accepted);
    EXPECT_EQ(value, c.accepted ? c.value : 41);
  }
}

TEST(BindingTest, FloatAndBoolArgumentsRefuseWhatTheyCannotRead) {
  float f = 4;
  EXPECT_TRUE(ParseArg("-1.25", f));
  EXPECT_EQ(f, -1.25f);
  for (const char* text : {"", "abc", "1.5x", "--1"}) {
    SCOPED_TRACE(text);
    f = 4;
    EXPECT_FALSE(ParseArg(text, f));
    EXPECT_EQ(f, 4);
  }
  bool b = false;
  EXPECT_TRUE(ParseArg("true", b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(ParseArg("false", b));
  EXPECT_FALSE(b);
  for (const char* text : {"True", "1", "", "yes"}) {
    SCOPED_TRACE(text);
    b = true;
    EXPECT_FALSE(ParseArg(text, b));
    EXPECT_TRUE(b);
  }
}

// A component with a field of every kind that scene data and scripts set.
class Shelf : public ComponentOf<Shelf> {
 public:
  static constexpr const char* kTypeName = "Shelf";
  int count = 41;
  float reach = 0;
  std::string label = "eski";
  Vec2 at{9, 9};
  Vec3 spot{9, 9, 9};
  Color tint{0.5f, 0.5f, 0.5f, 0.5f};
  SceneObject* desk = nullptr;
  Prefab* coin = nullptr;
  std::vector<int> counts;
  EventList onUse;
  void Bind(Binder& b) override {
    b.Field("count", &count);
    b.Field("reach", &reach);
    b.Field("label", &label);
    b.Field("at", &at);
    b.Field("spot", &spot);
    b.Field("tint", &tint);
    b.Field("desk", &desk);
    b.Field("coin", &coin);
    b.Field("counts", &counts);
    b.Field("onUse", &onUse);
    b.Property("doubled", this, [](const Shelf& self) { return InspectValue::Int(2 * self.count); });
    b.Property(
        "level", this, [](const Shelf& self) { return InspectValue::Int(self.count); },
        [](Shelf& self, std::string_view text) { return ParseArg(text, self.count); });
  }
};

// A slot's value as a short text: "7", "1.5", "text", "1 2 3", "@Desk".
std::string Shown(const InspectValue& v) {
  char buffer[32];
  switch (v.kind) {
    case InspectValue::Kind::Float:
      std::snprintf(buffer, sizeof buffer, "%g", v.f);
      return buffer;
    case InspectValue::Kind::Int:
      return std::to_string(v.i);
    case InspectValue::Kind::Bool:
      return v.b ? "true" : "false";
    case InspectValue::Kind::Text:
      return v.text;
    case InspectValue::Kind::Vector: {
      std::string out;
      for (float x : v.vec) {
        std::snprintf(buffer, sizeof buffer, "%g", x);
        out += (out.empty() ? "" : " ") + std::string(buffer);
      }
      return out;
    }
    case InspectValue::Kind::Object:
      return "@" + v.text;
    case InspectValue::Kind::Null:
      break;
  }
  return "null";
}

class ShelfTest : public ::testing::Test {
 protected:
  void SetUp() override { f.registry.Register<Shelf>(); }
  // Loads a desk and a shelf whose entry holds the given fields; the error when it is refused.
  bool LoadShelf(const std::string& fields, std::string& error) {
    return f.Load(R"({"templates": [{"name": "Coin"}], "objects": [{"name": "Desk"},
      {"name": "Shelf", "components": [{"type": "Shelf")" +
                      (fields.empty() ? "" : ", " + fields) + "}]}]}",
                  &error);
  }
  std::string Get(const char* field) {
    Shelf& shelf = *f.Find("Shelf")->GetComponent<Shelf>();
    return Shown(BindingsOf(shelf).Field(shelf, field)->Get());
  }
  EngineFixture f;
};

// What a script's `set` writes into each kind of field; a text the field cannot read is refused and
// leaves the field as it was.
TEST_F(ShelfTest, ScriptTextsSetEachKindOfFieldOrAreRefused) {
  struct Case {
    const char* field;
    const char* text;
    bool accepted;
    const char* shown;  // the field afterwards
  };
  const Case cases[] = {
      {"count", "7", true, "7"},
      {"count", "abc", false, "41"},
      {"reach", "-1.25", true, "-1.25"},
      {"reach", "1.5x", false, "0"},
      {"label", "Zeynep Hanım", true, "Zeynep Hanım"},
      {"label", "", true, ""},
      {"at", "12 -3", true, "12 -3"},
      {"at", "1,2", true, "1 2"},
      {"at", " 1 , 2 ", true, "1 2"},
      {"at", "1", false, "9 9"},
      {"at", "1 2 3", false, "9 9"},
      {"at", "1 x", false, "9 9"},
      {"spot", "1 2 3", true, "1 2 3"},
      {"spot", "4 5", true, "4 5 9"},
      {"spot", "1 2 3 4", false, "9 9 9"},
      {"tint", "1 0 0.25", true, "1 0 0.25 0.5"},
      {"tint", "#FF0000", true, "1 0 0 1"},
      {"tint", "1 0", false, "0.5 0.5 0.5 0.5"},
      {"tint", "1 0 0 1 1", false, "0.5 0.5 0.5 0.5"},
      {"level", "12", true, "12"},
      {"level", "x", false, "41"},
      {"doubled", "3", false, "82"},  // a value computed from others takes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " '" + c.text + "'");
    std::string error;
    ASSERT_TRUE(LoadShelf("", error)) << error;
    Shelf& shelf = *f.Find("Shelf")->GetComponent<Shelf>();
    EXPECT_EQ(BindingsOf(shelf).Field(shelf, c.field)->SetText(c.text), c.accepted);
    EXPECT_EQ(Get(c.field), c.shown);
  }
}

// What scene data may say for each kind of field; anything else is refused, saying which field could
// not take what.
TEST_F(ShelfTest, SceneDataSetsEachKindOfFieldOrSaysWhichCannotTakeIt) {
  struct Case {
    const char* fields;
    const char* field;
    const char* shown;  // nullptr: refused
  };
  const Case cases[] = {
      {R"("count": 7)", "count", "7"},
      {R"("reach": 3.4028234663852886e38)", "reach", "3.40282e+38"},  // the largest float
      {R"("reach": -3.4028234663852886e38)", "reach", "-3.40282e+38"},
      {R"("reach": 3.5e38)", "reach", nullptr},
      {R"("spot": [1, 2, 3])", "spot", "1 2 3"},
      {R"("spot": [1, 2])", "spot", "1 2 9"},
      {R"("spot": "4 5 6")", "spot", "4 5 6"},
      {R"("spot": [1])", "spot", nullptr},
      {R"("spot": [])", "spot", nullptr},
      {R"("spot": [1, 2, 3, 4])", "spot", nullptr},
      {R"("spot": 5)", "spot", nullptr},
      {R"("at": [1, "x"])", "at", nullptr},
      {R"("desk": "@Desk")", "desk", "@Desk"},
      {R"("desk": null)", "desk", "null"},
      {R"("desk": "Desk")", "desk", nullptr},
      {R"("desk": "@Nowhere")", "desk", nullptr},
      {R"("coin": "$Coin")", "coin", "Coin"},
      {R"("coin": "Coin")", "coin", nullptr},
      {R"("coin": "$")", "coin", nullptr},
      {R"("counts": [1, 2, 3])", "counts", "3"},
      {R"("counts": [1, "x", 3])", "counts", nullptr},
      {R"("counts": 1)", "counts", nullptr},
      {R"("onUse": [{"target": "@Desk", "component": "Shelf", "op": "Use"}])", "onUse", "1"},
      {R"("onUse": {"target": "@Desk", "component": "Shelf", "op": "Use"})", "onUse", "1"},
      {R"("onUse": [{"target": "Desk", "component": "Shelf", "op": "Use"}])", "onUse", nullptr},
      {R"("onUse": [{"target": "@", "component": "Shelf", "op": "Use"}])", "onUse", nullptr},
      {R"("onUse": [{"component": "Shelf", "op": "Use"}])", "onUse", nullptr},
      {R"("onUse": [{"target": "@Desk", "op": "Use"}])", "onUse", nullptr},
      {R"("onUse": [{"target": "@Desk", "component": "Shelf", "op": "Use"}, 3])", "onUse", nullptr},
      {R"("level": 12)", "level", "12"},
      {R"("level": "13")", "level", "13"},
      {R"("level": true)", "level", nullptr},
      {R"("level": [12])", "level", nullptr},
      {R"("doubled": 3)", "doubled", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    std::string error;
    const bool loaded = LoadShelf(c.fields, error);
    EXPECT_EQ(loaded, c.shown != nullptr) << error;
    if (loaded && c.shown) {
      EXPECT_EQ(Get(c.field), c.shown);
    } else if (!loaded) {
      EXPECT_NE(error.find(std::string("Shelf: field '") + c.field + "' cannot take"), std::string::npos)
          << error;
    }
  }
}

// A list field's value shows the number of its elements, each set from its own entry.
TEST_F(ShelfTest, AListFieldTakesEveryElement) {
  std::string error;
  ASSERT_TRUE(LoadShelf(R"("counts": [4, -5, 6])", error)) << error;
  EXPECT_EQ(f.Find("Shelf")->GetComponent<Shelf>()->counts, (std::vector<int>{4, -5, 6}));
}

// A button's call on the object itself: only SetActive, with one bool; a call that cannot be made is
// refused, said in the error and in the log, and the others of the list still run.
TEST(BindingEventsTest, CallsOnTheObjectItselfAndCallsThatCannotBeMade) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [{"name": "Panel"}, {"name": "Lamp"}]})"));
  SceneObject* panel = f.Find("Panel");
  SceneObject* lamp = f.Find("Lamp");
  std::vector<std::string> warnings;
  f.engine.log.SetSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  struct Case {
    EventCall call;
    const char* error;  // nullptr: made
    bool panelShown;
  };
  const Case cases[] = {
      {{panel, "GameObject", "SetActive", {"false"}}, nullptr, false},
      {{panel, "GameObject", "SetActive", {"true"}}, nullptr, true},
      {{panel, "GameObject", "Destroy", {}}, "GameObject has no operation Destroy", true},
      {{panel, "GameObject", "SetActive", {"maybe"}}, "GameObject.SetActive takes one bool", true},
      {{panel, "GameObject", "SetActive", {}}, "GameObject.SetActive takes one bool", true},
      {{panel, "GameObject", "SetActive", {"false", "true"}}, "GameObject.SetActive takes one bool", true},
      {{panel, "Recorder", "Note", {}}, "no Recorder on Panel", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call.op + " " + (c.call.args.empty() ? "" : c.call.args[0]));
    panel->SetActive(true);
    lamp->SetActive(true);
    warnings.clear();
    // The lamp's call follows the one tried, so a refused call is seen not to stop the list.
    EventList list{c.call, {lamp, "GameObject", "SetActive", {"false"}}};
    std::string error;
    EXPECT_EQ(InvokeEvents(list, &error), c.error == nullptr);
    EXPECT_EQ(error, c.error ? c.error : "");
    EXPECT_EQ(panel->activeSelf(), c.panelShown);
    EXPECT_FALSE(lamp->activeSelf());
    ASSERT_EQ(warnings.size(), c.error ? 1u : 0u);
    if (c.error) {
      EXPECT_EQ(warnings.back(), std::string("event Panel: ") + c.error);
    }
  }
}

// Binds a member of another object, which the table shared by every instance could not serve.
float gStray = 0;
class Stray : public ComponentOf<Stray> {
 public:
  static constexpr const char* kTypeName = "Stray";
  void Bind(Binder& b) override { b.Field("stray", &gStray); }
};

TEST(BindingDeathTest, BindingAMemberOutsideTheComponentEndsTheProgramSayingWhich) {
  EXPECT_DEATH(
      {
        Stray stray;
        BindingsOf(stray);
      },
      "Stray binds 'stray' outside the component");
}

}  // namespace
}  // namespace hz::testing
