// Bindings: a component type's Bind runs once, whatever the number of its instances and of the presses,
// scene entries and script reads that use them; each instance's fields and operations are its own.
#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "platform/button.hpp"
#include "platform/scene_object.hpp"

namespace hz::testing {
namespace {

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
  for (int i = 0; i < 3; ++i) f.Find("Press")->GetComponent<Button>()->Click();
  EXPECT_EQ(a->count, 16);
  EXPECT_EQ(b->count, 10);
  EXPECT_EQ(BindingsOf(*b).Field(*b, "twice")->Get().i, 20);
  ASSERT_TRUE(BindingsOf(*b).Field(*b, "count")->SetText("7"));
  EXPECT_EQ(b->count, 7);
  EXPECT_EQ(a->count, 16);
  std::string why;
  ASSERT_TRUE(BindingsOf(*b).FindOp("Add")->call(*b, {"3"}, why)) << why;
  EXPECT_EQ(b->count, 10);
  EXPECT_EQ(BindingsOf(*a).Field(*a, "missing"), nullptr);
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

}  // namespace
}  // namespace hz::testing
