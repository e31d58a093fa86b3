// Pictures by id: the table of art names behind the draw commands, and the ids a builder gives.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine_fixture.hpp"
#include "platform/art_id.hpp"
#include "platform/draw_list.hpp"
#include "platform/renderer.hpp"
#include "platform/scene_object.hpp"
#include "support/fixed_measurer.hpp"

namespace hz::testing {
namespace {

TEST(ArtNamesTest, TheSameNameKeepsItsIdAndIdsCountInTheOrderNamesCame) {
  ArtNames names;
  const ArtId panel = names.Intern("ui/panel"), note = names.Intern("money/note");
  EXPECT_EQ(panel.value, 0u);
  EXPECT_EQ(note.value, 1u);
  EXPECT_EQ(names.Intern("ui/panel"), panel);
  // The name is put together at run time, in another buffer than the literal, so a match shows
  // that names are compared by their characters and not by address.
  EXPECT_EQ(names.Intern(std::string("money/") + "note"), note);
  EXPECT_EQ(names.size(), 2u);
  EXPECT_EQ(names.NameOf(panel), "ui/panel");
  EXPECT_EQ(names.NameOf(note), "money/note");
  // No name is no picture, and an id the table never gave names nothing.
  EXPECT_FALSE(names.Intern("").valid());
  // The empty name took no id, so the next real name would still get 2.
  EXPECT_EQ(names.size(), 2u);
  EXPECT_EQ(names.NameOf(ArtId{}), "");
  // 2 is the first id past the two given, the closest an unknown id can come to a known one.
  EXPECT_EQ(names.NameOf(ArtId{2}), "");
}

TEST(ArtNamesTest, IdsStayWhatTheyAreForTheLifeOfTheTable) {
  ArtNames names;
  std::vector<std::string> given;
  std::vector<ArtId> ids;
  // Enough names to make the table grow several times over.
  for (int i = 0; i < 5000; ++i) {
    // 5003 is prime and does not divide 7919, so the 5000 values of i give 5000 different names in
    // a scattered order: 0, 2916, 829 and so on.
    given.push_back("art/" + std::to_string(i * 7919 % 5003));
    ids.push_back(names.Intern(given.back()));
  }
  // Checked first because the loop below expects id i for name i, which a single repeated name
  // would shift.
  ASSERT_EQ(names.size(), 5000u);
  for (size_t i = 0; i < given.size(); ++i) {
    ASSERT_EQ(ids[i].value, i) << given[i];
    // Asked again after all the growth, each name must still find its first id instead of getting
    // a new one.
    ASSERT_EQ(names.Intern(given[i]), ids[i]) << given[i];
    ASSERT_EQ(names.NameOf(ids[i]), given[i]);
  }
}

TEST(ArtNamesTest, ANewTableStartsFromTheFirstId) {
  ArtNames first;
  first.Intern("a/desk");
  first.Intern("a/walker");
  ArtNames second;
  EXPECT_EQ(second.size(), 0u);
  EXPECT_EQ(second.Intern("a/walker").value, 0u);
  EXPECT_EQ(second.NameOf(ArtId{0}), "a/walker");
  EXPECT_EQ(first.NameOf(ArtId{0}), "a/desk");
}

// An id means something only together with its table, so equality has to look the names up on both
// sides.
TEST(DrawListArtTest, ListsOfDifferentTablesComparePicturesByName) {
  ArtNames one, other;
  DrawCommand picture;
  picture.op = DrawOp::Image;
  picture.rect = {1, 2, 3, 4};
  picture.image = one.Intern("p");
  DrawList a;
  a.art = &one;
  a.commands = {picture};
  other.Intern("q");
  // The copy keeps image id 0, which its new table resolves to "q".
  DrawList b = a;
  b.art = &other;
  EXPECT_FALSE(a == b) << "id 0 is p in one table and q in the other";
  // "p" comes second in this table and gets id 1, against 0 in the first; the lists are equal all
  // the same.
  b.commands[0].image = other.Intern("p");
  EXPECT_NE(b.commands[0].image, a.commands[0].image);
  EXPECT_TRUE(a == b);
  // Equal names are not enough: the rectangle counts too, here a width of 5 against 3.
  b.commands[0].rect.w = 5;
  EXPECT_FALSE(a == b);
}

// Two sprites in the world and one image on a canvas: three different pictures, so a new table
// hands out the ids 0 to 2.
constexpr const char* kPictures = R"({"objects": [
  {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 4}]},
  {"name": "One", "components": [{"type": "SpriteRenderer", "sprite": "a/one", "size": [2, 1]}]},
  {"name": "Two", "position": [2, 0], "components": [{"type": "SpriteRenderer", "sprite": "a/two", "size": [2, 1]}]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
   "children": [
     {"name": "Plate", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 60]},
      "components": [{"type": "Image", "sprite": "ui/panel"}]}]}]})";

// Collects the id behind each picture name, leaving out commands that draw no image. A name drawn
// twice has one entry.
std::map<std::string, ArtId> IdsByName(const DrawList& list) {
  std::map<std::string, ArtId> ids;
  for (const DrawCommand& c : list.commands)
    if (c.op == DrawOp::Image) ids[std::string(list.NameOf(c))] = c.image;
  return ids;
}

TEST(DrawListArtTest, ABuilderKeepsItsIdsAndANewEngineWithItsBuilderStartsFresh) {
  EngineFixture f;
  f.engine.screen = {1600, 800};
  ASSERT_TRUE(f.Load(kPictures));
  FixedMeasurer m;
  DrawListBuilder builder{"/nonexistent-art", m};
  DrawList list;
  builder.Build(f.engine, list);
  // The list points at the builder's own table, so its names can be looked up only while that
  // builder lives.
  EXPECT_EQ(list.art, &builder.artNames());
  const auto first = IdsByName(list);
  ASSERT_EQ(first.size(), 3u);
  // Checks the range alone; which picture gets which id depends on the drawing order.
  for (const auto& [name, id] : first) EXPECT_LT(id.value, 3u) << name;

  f.Find("One")->GetComponent<SpriteRenderer>()->SetSprite("a/three");
  builder.Build(f.engine, list);
  auto later = IdsByName(list);
  EXPECT_EQ(later["a/two"], first.at("a/two"));
  EXPECT_EQ(later["ui/panel"], first.at("ui/panel"));
  // The table already holds three names, and "a/one" keeps its id although it is no longer drawn.
  EXPECT_EQ(later["a/three"].value, 3u) << "a new picture takes the next id";
  f.Find("One")->GetComponent<SpriteRenderer>()->SetSprite("a/one");
  builder.Build(f.engine, list);
  // The whole map matches again: "a/one" is back under its old id, and "a/three" is gone because
  // Build replaces what the reused list held.
  EXPECT_EQ(IdsByName(list), first);

  // Another engine with its own builder: the ids count from the first again, and its list is the same
  // picture for picture although "a/three" took an id in the first table.
  EngineFixture g;
  g.engine.screen = {1600, 800};
  ASSERT_TRUE(g.Load(kPictures));
  g.Find("Two")->GetComponent<SpriteRenderer>()->SetSprite("a/three");
  FixedMeasurer m2;
  DrawListBuilder fresh{"/nonexistent-art", m2};
  DrawList anew;
  fresh.Build(g.engine, anew);
  EXPECT_EQ(fresh.artNames().size(), 3u);
  // The fresh table met "a/one" first, then "a/three", then "ui/panel".
  EXPECT_EQ(IdsByName(anew)["a/three"].value, 1u) << "the second picture the fresh table saw";
  // The older list still shows "a/two" where this one shows "a/three".
  EXPECT_FALSE(anew == list);
  f.Find("Two")->GetComponent<SpriteRenderer>()->SetSprite("a/three");
  builder.Build(f.engine, list);
  EXPECT_EQ(IdsByName(list)["a/three"].value, 3u);
  // Equal although "a/three" is id 3 in one list and 1 in the other.
  EXPECT_TRUE(anew == list);
}

}  // namespace
}  // namespace hz::testing
