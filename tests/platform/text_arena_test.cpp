// The letters of a draw list's texts: kept by the list, alive as long as it is, cleared when it is
// built again; the commands themselves hold no string.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine_fixture.hpp"
#include "platform/draw_list.hpp"
#include "platform/label.hpp"
#include "platform/scene_object.hpp"
#include "platform/text_arena.hpp"
#include "support/fixed_measurer.hpp"

namespace hz::testing {
namespace {

// With two strings of their own the commands were 152 bytes on a 64-bit build.
static_assert(std::is_trivially_copyable_v<DrawCommand>, "a draw command owns nothing");

TEST(DrawCommandTest, IsSmallAndOwnsNothing) {
  EXPECT_LE(sizeof(DrawCommand), 96u);
  EXPECT_TRUE(std::is_trivially_destructible_v<DrawCommand>);
}

TEST(TextArenaTest, KeptTextsStayWhereTheyAreUntilCleared) {
  TextArena arena;
  std::vector<std::string> given;
  std::vector<std::string_view> kept;
  size_t total = 0;
  // Short texts over many blocks, and texts longer than a block among them.
  for (int i = 0; i < 3000; ++i) {
    given.push_back(i % 500 == 7 ? std::string(40000 + i, 'x') : "run " + std::to_string(i) + " Hazine ₺");
    total += given.back().size();
    kept.push_back(arena.Keep(given.back()));
    ASSERT_NE(kept.back().data(), given.back().data());
  }
  EXPECT_EQ(arena.bytes(), total);
  EXPECT_GE(arena.reserved(), arena.bytes());
  for (size_t i = 0; i < given.size(); ++i) ASSERT_EQ(kept[i], given[i]) << i;
  EXPECT_TRUE(arena.Keep("").empty());
  arena.Clear();
  EXPECT_EQ(arena.bytes(), 0u);
  EXPECT_EQ(arena.Keep("again"), "again");
  EXPECT_EQ(arena.Keep(given[7]), given[7]);
  EXPECT_EQ(arena.bytes(), 5 + given[7].size());
}

TEST(TextArenaTest, AClearedArenaFillsTheBlocksItKept) {
  TextArena arena;
  auto keepShortOnes = [&] {
    for (int i = 0; i < 3000; ++i) arena.Keep("run " + std::to_string(i) + " Hazine ₺");
  };
  keepShortOnes();
  arena.Keep(std::string(100000, 'x'));
  const size_t withLong = arena.reserved();
  arena.Clear();
  keepShortOnes();
  const size_t shortOnly = arena.reserved();
  EXPECT_LE(shortOnly + 100000, withLong) << "the long text's own block went with the clear";
  for (int frame = 0; frame < 5; ++frame) {
    arena.Clear();
    keepShortOnes();
    ASSERT_EQ(arena.reserved(), shortOnly) << "frame " << frame;
  }
}

constexpr const char* kLabels = R"({"objects": [
  {"name": "Hud", "components": [{"type": "Canvas"}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
   "children": [
     {"name": "Money", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [800, 60]},
      "components": [{"type": "Label", "text": "Hazine: 5", "fontSize": 20, "alignment": 3}]},
     {"name": "Day", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [800, 60]}, "position": [0, 100],
      "components": [{"type": "Label", "text": "Gün 1", "fontSize": 20, "alignment": 3}]}]}]})";

class DrawListTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.engine.screen = {1600, 800};
    ASSERT_TRUE(f.Load(kLabels));
  }
  void SetMoney(const std::string& text) { f.Find("Hud/Money")->GetComponent<Label>()->text = text; }
  static std::vector<std::string> Texts(const DrawList& list) {
    std::vector<std::string> texts;
    for (const DrawCommand& c : list.commands)
      if (c.op == DrawOp::Text) texts.emplace_back(c.text);
    return texts;
  }
  static size_t Letters(const DrawList& list) {
    size_t n = 0;
    for (const DrawCommand& c : list.commands) n += c.text.size();
    return n;
  }
  EngineFixture f;
  FixedMeasurer m;
  DrawListBuilder builder{"/nonexistent-art", m};
};

TEST_F(DrawListTextsTest, ACommandsTextLivesAsLongAsItsList) {
  DrawList shown;
  builder.Build(f.engine, shown);
  const std::vector<std::string> before{"Hazine: 5", "Gün 1"};
  ASSERT_EQ(Texts(shown), before);
  // Other lists built after it, with other texts, leave its letters as they were.
  for (int i = 0; i < 50; ++i) {
    SetMoney("Hazine: " + std::to_string(1000 + i) + std::string(i * 40, 'x'));
    DrawList next;
    builder.Build(f.engine, next);
    ASSERT_NE(Texts(next), before);
  }
  EXPECT_EQ(Texts(shown), before);
  // A move keeps the letters where they are; a copy has letters of its own, which stay when the list
  // it was copied from is built again.
  const char* letters = shown.commands[0].text.data();
  DrawList moved = std::move(shown);
  EXPECT_EQ(moved.commands[0].text.data(), letters);
  EXPECT_EQ(Texts(moved), before);
  DrawList copy = moved;
  EXPECT_NE(copy.commands[0].text.data(), letters);
  DrawList assigned;
  assigned = moved;
  SetMoney("Hazine: 9999");
  builder.Build(f.engine, moved);
  EXPECT_EQ(Texts(moved), (std::vector<std::string>{"Hazine: 9999", "Gün 1"}));
  EXPECT_EQ(Texts(copy), before);
  EXPECT_EQ(Texts(assigned), before);
  EXPECT_TRUE(copy == assigned);
  std::swap(copy, moved);
  EXPECT_EQ(Texts(copy)[0], "Hazine: 9999");
  EXPECT_EQ(Texts(moved), before);
}

TEST_F(DrawListTextsTest, BuildingAgainClearsTheTexts) {
  DrawList list;
  builder.Build(f.engine, list);
  const size_t once = list.texts().bytes();
  EXPECT_EQ(once, Letters(list));
  EXPECT_GT(once, 0u);
  for (int i = 0; i < 20; ++i) builder.Build(f.engine, list);
  EXPECT_EQ(list.texts().bytes(), once);
  SetMoney("Hazine: 123.456.789");
  builder.Build(f.engine, list);
  EXPECT_EQ(list.texts().bytes(), Letters(list));
  EXPECT_EQ(Texts(list)[0], "Hazine: 123.456.789");
  list.Clear();
  EXPECT_TRUE(list.commands.empty());
  EXPECT_EQ(list.texts().bytes(), 0u);
}

}  // namespace
}  // namespace hz::testing
