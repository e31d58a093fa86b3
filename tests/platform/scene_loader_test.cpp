// The scene-data loader on data it must refuse: every malformed entry gives an error that says what
// and where, and none ends the process (wrong types, parts that list each other, data nested beyond
// any scene of ours, counts that would size a huge allocation, numbers beyond their type).
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine_fixture.hpp"
#include "platform/particle_system.hpp"
#include "platform/scene_object.hpp"

namespace hz {
namespace {

using testing::EngineFixture;
namespace fs = std::filesystem;

// The name serves twice, as the ending of the test's name and as the printed value, so it must be
// unique and hold only letters, digits and underscores, as GoogleTest asks.
struct BadScene {
  const char* name;
  std::string data;
  const char* error;  // a text the error must hold
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadScene. Printing only the name keeps a failure from dumping the data, which for the deep cases
// runs to tens of thousands of characters.
void PrintTo(const BadScene& c, std::ostream* os) {
  *os << c.name;
}

// Objects nested depth deep, each the only child of the one before.
std::string Nested(int depth) {
  // Openings and closings grow side by side so that they always balance and depth alone can be the
  // reason for a refusal. Nested(1) gives {"objects": [{"name": "N", "children": [{"name":
  // "Leaf"}]}]}.
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += R"({"name": "N", "children": [)";
    close += "]}";
  }
  return R"({"objects": [)" + open + R"({"name": "Leaf"})" + close + "]}";
}

// The numbers sit just past a limit on purpose: 4294967303 is 2^32 + 7 and would wrap to a
// harmless 7 in 32 bits, while 1e39 and 1e300 fit a double but not a float. The two billion case
// also expects "minCount 4", which its data never sets, so that text depends on the component's
// default. The deep field value has matching brackets, so it is well-formed JSON refused for its
// depth.
const std::vector<BadScene>& BadScenes() {
  static const std::vector<BadScene> cases = {
      {"TemplateNameIsANumber", R"({"templates": [{"name": 5}]})", "a template needs a name"},
      {"ParentIsANumber", R"({"objects": [{"name": "A", "parent": 5}]})", "A: parent is a path"},
      {"ObjectNameIsANumber", R"({"objects": [{"name": 5}]})", "an object needs a name"},
      {"TagIsANumber", R"({"objects": [{"name": "A", "tag": 5}]})", "objects/A:"},
      {"ActiveIsAText", R"({"objects": [{"name": "A", "active": "yes"}]})", "objects/A:"},
      {"PositionOfTexts", R"({"objects": [{"name": "A", "position": ["x", "y"]}]})", "A: position is"},
      {"ScaleIsAText", R"({"objects": [{"name": "A", "scale": "big"}]})", "A: scale is"},
      {"RotationIsAText", R"({"objects": [{"name": "A", "rotation": "left"}]})", "A: rotation is"},
      {"RotationBeyondTheFloats", R"({"objects": [{"name": "A", "rotation": 1e300}]})", "A: rotation is"},
      {"PositionBeyondTheFloats", R"({"objects": [{"name": "A", "position": [1e39, 0]}]})", "A: position is"},
      {"RectIsANumber", R"({"objects": [{"name": "A", "rect": 5}]})", "A: rect is an object"},
      {"ComponentIsANumber", R"({"objects": [{"name": "A", "components": [5]}]})", "A: a component entry"},
      {"ComponentTypeIsANumber", R"({"objects": [{"name": "A", "components": [{"type": 5}]}]})",
       "objects/A:"},
      {"PartNameIsANumber", R"({"parts": [5]})", "parts lists file names"},
      {"IntFieldBeyondTheInts",
       R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "maxCount": 4294967303}]}]})",
       "field 'maxCount' cannot take 4294967303"},
      {"FloatFieldBeyondTheFloats",
       R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "gravity": 1e300}]}]})",
       "field 'gravity' cannot take"},
      {"ParticleCountOfTwoBillion",
       R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "maxCount": 2000000000}]}]})",
       "A: ParticleSystem: minCount 4 and maxCount 2000000000"},
      {"ParticleCountAtTheIntLimit",
       R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "maxCount": 2147483647}]}]})",
       "maxCount 2147483647"},
      {"NegativeParticleCount",
       R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "minCount": -5}]}]})",
       "minCount -5"},
      {"AnimatorKeyOfTexts",
       R"({"objects": [{"name": "A", "components": [{"type": "Animator", "states": [{"name": "S",
           "tracks": [{"property": "x", "keys": [["a", "b"]]}]}]}]}]})",
       "a key is [time, value]"},
      {"AnimatorLengthBeyondTheFloats",
       R"({"objects": [{"name": "A", "components": [{"type": "Animator", "states": [{"name": "S",
           "length": 1e300}]}]}]})",
       "length is a number"},
      {"AnimatorStatesAreANumber",
       R"({"objects": [{"name": "A", "components": [{"type": "Animator", "states": 5}]}]})", "animator data"},
      {"ObjectsNestedTwentyThousandDeep", Nested(20000), "nested deeper than 64 levels"},
      {"ADeepValueInAField",
       R"({"objects": [{"name": "A", "components": [{"type": "Label", "text": )" + std::string(20000, '[') +
           std::string(20000, ']') + "}]}]}",
       "nested deeper than 64 levels"},
  };
  return cases;
}

// The fixture holds nothing; each case builds its own engine in the test body, so no case sees
// what a refused load left behind.
class SceneLoaderRefuses : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneLoaderRefuses, WithAnErrorThatSaysWhere) {
  const BadScene& c = GetParam();
  EngineFixture f;
  std::string error;
  EXPECT_FALSE(f.Load(c.data, &error));
  EXPECT_NE(error.find(c.error), std::string::npos) << error;
  // This catches an error that quotes the refused value whole: the deep field alone holds 40000
  // brackets.
  EXPECT_LT(error.size(), 400u) << "the error line stays short";
}

// Without the name generator the cases would be numbered; with it, a failure reads like
// Data/SceneLoaderRefuses.WithAnErrorThatSaysWhere/TagIsANumber.
INSTANTIATE_TEST_SUITE_P(Data, SceneLoaderRefuses, ::testing::ValuesIn(BadScenes()),
                         [](const ::testing::TestParamInfo<BadScene>& info) {
                           return std::string(info.param.name);
                         });

// The bounds leave the scene's own data alone: nesting the office's depth and a burst at the bound load.
TEST(SceneLoader, DataWithinTheBoundsLoads) {
  EngineFixture f;
  std::string error;
  // Each object opens a brace and a bracket, so 20 of them, the outer pair and the leaf reach 2 *
  // 20 + 3 = 43 levels, under the limit of 64.
  EXPECT_TRUE(f.Load(Nested(20), &error)) << error;
  EXPECT_TRUE(f.Load(
      R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "minCount": 1000, "maxCount": 1000}]}]})",
      &error))
      << error;
  // Equal counts leave nothing to chance in the size, and the particles are expected right after
  // Load, with no call to Emit here.
  EXPECT_EQ(f.Find("A")->GetComponent<ParticleSystem>()->particles().size(), 1000u);
}

// A count set from a script after loading is held to the same bound when the burst is made.
TEST(SceneLoader, ABurstNeverExceedsItsBoundWhateverItsCounts) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem"}]}]})"));
  auto* burst = f.Find("A")->GetComponent<ParticleSystem>();
  // Setting the fields directly passes by the loader's check, so Emit has to hold the bound
  // itself. The burst is expected cut to the bound, not dropped.
  burst->minCount = INT_MAX;
  burst->maxCount = INT_MAX;
  burst->Emit();
  EXPECT_EQ(burst->particles().size(), static_cast<size_t>(ParticleSystem::kMostParticles));
  // A reversed range with a negative end must give an empty burst. It also shows that Emit
  // replaces the particles of the burst before, since a full one was just made.
  burst->minCount = 5;
  burst->maxCount = -3;
  burst->Emit();
  EXPECT_TRUE(burst->particles().empty());
}

class SceneFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files.
    dir_ = fs::temp_directory_path() / ("hazine-scene-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }
  bool LoadFile(const std::string& path, std::string& error) {
    // The scene lives only for this call, so a test can judge the result and the error but not the
    // loaded objects.
    Scene scene(f_.engine, 1, "test");
    return LoadSceneFile(scene, path, f_.registry, error);
  }

  EngineFixture f_;
  fs::path dir_;
};

TEST_F(SceneFiles, APartThatListsItselfIsRefused) {
  // The part is a bare name, found beside the file that lists it and not in the working directory.
  const std::string path = Write("self.json", R"({"parts": ["self.json"]})");
  std::string error;
  EXPECT_FALSE(LoadFile(path, error));
  EXPECT_NE(error.find("self.json is already being loaded"), std::string::npos) << error;
}

TEST_F(SceneFiles, PartsThatListEachOtherAreRefused) {
  // The roundabout path names a.json in other words, so comparing the paths as written would miss
  // the circle.
  Write("b.json", R"({"objects": [{"name": "B"}], "parts": ["./sub/../a.json"]})");
  const std::string path = Write("a.json", R"({"objects": [{"name": "A"}], "parts": ["b.json"]})");
  // The system walks through "sub" before going back up, so the directory must exist before the
  // load for that path to open.
  fs::create_directories(dir_ / "sub");
  std::string error;
  EXPECT_FALSE(LoadFile(path, error));
  EXPECT_NE(error.find("is already being loaded"), std::string::npos) << error;
  EXPECT_NE(error.find("b.json"), std::string::npos) << "the error names the file that listed it: " << error;
}

// Each file lists the next one twice: twenty files would load a million copies without a bound.
TEST_F(SceneFiles, APartListedOverAndOverStopsAtTheBound) {
  // No file here leads back to itself, so the check for circles never applies and only the count
  // of loaded parts can stop this: the last file would be reached 2^20 = 1048576 times.
  for (int i = 0; i < 20; ++i)
    Write("p" + std::to_string(i) + ".json", R"({"parts": ["p)" + std::to_string(i + 1) + R"(.json", "p)" +
                                                 std::to_string(i + 1) + R"(.json"]})");
  // The chain ends in a real file, so a missing part cannot be the cause of the refusal.
  Write("p20.json", R"({"objects": [{"name": "Leaf"}]})");
  std::string error;
  EXPECT_FALSE(LoadFile((dir_ / "p0.json").string(), error));
  EXPECT_NE(error.find("more than 256 part files"), std::string::npos) << error;
}

// Only a file still being loaded is refused. The first leaf is finished when the second begins, so
// a check that remembered every file ever loaded would break this.
TEST_F(SceneFiles, APartListedTwiceSideBySideStillLoads) {
  Write("leaf.json", R"({"objects": [{"name": "Leaf"}]})");
  const std::string path = Write("main.json", R"({"parts": ["leaf.json", "leaf.json"]})");
  std::string error;
  EXPECT_TRUE(LoadFile(path, error)) << error;
}

}  // namespace
}  // namespace hz
