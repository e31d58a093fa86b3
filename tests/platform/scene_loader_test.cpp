// The scene-data loader on data it must refuse: every malformed entry gives an error that says what
// and where, and none ends the process (wrong types, parts that list each other, data nested beyond
// any scene of ours, counts that would size a huge allocation, numbers beyond their type).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/posix/regular_file.hpp"
#include "platform/engine_fixture.hpp"
#include "platform/particle_system.hpp"
#include "platform/scene_cache.hpp"
#include "platform/scene_object.hpp"

namespace hz {
namespace {

using testing::EngineFixture;
namespace fs = std::filesystem;

// One refused input. The name becomes part of a test name, so it must be unique and made of
// letters, digits and underscores.
struct BadScene {
  const char* name;
  std::string data;
  // It is matched as a substring, so a case can pin down just the place, as "objects/A:" does, or
  // the exact wording.
  const char* error;  // a text the error must hold
};

// gtest finds this by argument lookup when it prints a parameter. Without it the listing would
// show the struct's raw bytes, pointers included.
void PrintTo(const BadScene& c, std::ostream* os) {
  *os << c.name;
}

// Objects nested depth deep, each the only child of the one before.
std::string Nested(int depth) {
  // Each level opens an object and its children list, so one step of depth adds two levels of
  // brackets. Nested(20) is 43 brackets deep: 2 for the outer object and list, 40 for the levels
  // and 1 for the leaf. That stays under the limit of 64, while Nested(20000) is far over it.
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += R"({"name": "N", "children": [)";
    close += "]}";
  }
  return R"({"objects": [)" + open + R"({"name": "Leaf"})" + close + "]}";
}

// The list is a local static, built on the first call, so it is ready whenever gtest asks for the
// parameters.
const std::vector<BadScene>& BadScenes() {
  // Some numbers are chosen for what a careless conversion would make of them. 4294967303 is 2^32
  // + 7, which cut to 32 bits would pass as a harmless 7. 1e39 fits a double but not a float,
  // whose largest value is about 3.4e38. 2147483647 does fit an int, so the type check lets it
  // through and the particle system's own bound has to refuse it.
  static const std::vector<BadScene> cases = {
      {"TemplateNameIsANumber", R"({"templates": [{"name": 5}]})", "a template needs a name"},
      {"ParentIsANumber", R"({"objects": [{"name": "A", "parent": 5}]})", "A: parent is a path"},
      {"ObjectNameIsANumber", R"({"objects": [{"name": 5}]})", "an object needs a name"},
      {"TagIsANumber", R"({"objects": [{"name": "A", "tag": 5}]})", "objects/A: tag is a text, not 5"},
      {"ActiveIsAText", R"({"objects": [{"name": "A", "active": "yes"}]})",
       "objects/A: active is true or false"},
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
      {"SortingLayersIsAText", R"({"sortingLayers": "Default"})", "scene: sortingLayers lists up to 32"},
      {"SortingLayerIsANumber", R"({"sortingLayers": ["Default", 3]})", "scene: sortingLayers lists"},
      {"SortingLayerTwice", R"({"sortingLayers": ["Default", "Actors", "Default"]})", "each once"},
      {"ObjectsIsAText", R"({"objects": "notalist"})", "scene: objects is a list, not \"notalist\""},
      {"PartsIsAText", R"({"parts": "office/hud.json"})", "scene: parts is a list"},
      {"TemplatesIsANumber", R"({"templates": 5})", "scene: templates is a list"},
      {"ChildrenIsAnObject", R"({"objects": [{"name": "A", "children": {"name": "B"}}]})",
       "objects/A: children is a list"},
      {"ComponentsIsAText", R"({"objects": [{"name": "A", "components": "Label"}]})",
       "objects/A: components is a list"},
      {"ComponentWithoutAType", R"({"objects": [{"name": "A", "components": [{"text": "x"}]}]})",
       "objects/A: a component entry names its type"},
      {"APartAboveTheFolder", R"({"parts": ["../scenes/office.json"]})", "leaves the scene's folder"},
      {"AnAbsolutePart", R"({"parts": ["/etc/hostname"]})", "is not a path inside the scene's folder"},
      {"AnEmptyPartName", R"({"parts": [""]})", "is not a path inside the scene's folder"},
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

class SceneLoaderRefuses : public ::testing::TestWithParam<BadScene> {};

// Each case gets a fresh engine, so nothing a refused scene leaves behind can affect the next one.
TEST_P(SceneLoaderRefuses, WithAnErrorThatSaysWhere) {
  const BadScene& c = GetParam();
  EngineFixture f;
  std::string error;
  EXPECT_FALSE(f.Load(c.data, &error));
  EXPECT_NE(error.find(c.error), std::string::npos) << error;
  // Errors quote the offending value, and some cases hold tens of thousands of characters, so a
  // long value must not be copied whole into the message.
  EXPECT_LT(error.size(), 400u) << "the error line stays short";
}

// The names give tests such as Data/SceneLoaderRefuses.WithAnErrorThatSaysWhere/TagIsANumber, so
// one case can be run by a filter that survives reordering of the list.
INSTANTIATE_TEST_SUITE_P(Data, SceneLoaderRefuses, ::testing::ValuesIn(BadScenes()),
                         [](const ::testing::TestParamInfo<BadScene>& info) {
                           return std::string(info.param.name);
                         });

// The bounds leave the scene's own data alone: nesting the office's depth and a burst at the bound load.
TEST(SceneLoader, DataWithinTheBoundsLoads) {
  EngineFixture f;
  std::string error;
  EXPECT_TRUE(f.Load(Nested(20), &error)) << error;
  // Equal minimum and maximum leave no room for chance, so the size can be compared exactly.
  EXPECT_TRUE(f.Load(
      R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "minCount": 1000, "maxCount": 1000}]}]})",
      &error))
      << error;
  // The test runs no frame of its own: the burst is already there when Load returns.
  EXPECT_EQ(f.Find("A")->GetComponent<ParticleSystem>()->particles().size(), 1000u);
}

// A count set from a script after loading is held to the same bound when the burst is made.
TEST(SceneLoader, ABurstNeverExceedsItsBoundWhateverItsCounts) {
  EngineFixture f;
  ASSERT_TRUE(f.Load(R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem"}]}]})"));
  auto* burst = f.Find("A")->GetComponent<ParticleSystem>();
  // Writing the fields directly goes round the checks made while loading, so Emit has to limit the
  // count itself.
  burst->minCount = INT_MAX;
  burst->maxCount = INT_MAX;
  burst->Emit();
  EXPECT_EQ(burst->particles().size(), static_cast<size_t>(ParticleSystem::kMostParticles));
  // The range is now upside down and its maximum negative. The burst must come out empty, not as a
  // huge unsigned size, and it must replace the particles of the Emit before.
  burst->minCount = 5;
  burst->maxCount = -3;
  burst->Emit();
  EXPECT_TRUE(burst->particles().empty());
}

// Gives each test an engine and a folder of its own on the disk. Scenes are loaded through the
// engine's cache, which lasts for the whole test and is new for the next one.
class SceneFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders. Within
    // one process the tests run in turn, and each removes the folder when it ends.
    dir_ = fs::temp_directory_path() / ("hazine-scene-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  // remove_all deletes symbolic links without following them, so a link in the folder that points
  // back up to it does no harm here.
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on the disk before
    // the path is handed out. It creates no folders: a name such as "scenes/leaf.json" needs its
    // folder made first.
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }
  bool LoadFile(const std::string& path, std::string& error) {
    // The scene lives only for this call, so a test can load several times without objects piling
    // up; only the engine and its cache carry over.
    Scene scene(f_.engine, 1, "test");
    return LoadSceneFile(scene, path, f_.registry, error);
  }

  EngineFixture f_;
  fs::path dir_;
};

TEST_F(SceneFiles, APartThatListsItselfIsRefused) {
  const std::string path = Write("self.json", R"({"parts": ["self.json"]})");
  std::string error;
  EXPECT_FALSE(LoadFile(path, error));
  EXPECT_NE(error.find("self.json is already being loaded"), std::string::npos) << error;
}

TEST_F(SceneFiles, PartsThatListEachOtherAreRefused) {
  // The way back to a.json is spelled differently on purpose. The chain a.json, b.json,
  // ./sub/../a.json is seen as a circle only if paths are compared in their resolved form, not as
  // written.
  Write("b.json", R"({"objects": [{"name": "B"}], "parts": ["./sub/../a.json"]})");
  const std::string path = Write("a.json", R"({"objects": [{"name": "A"}], "parts": ["b.json"]})");
  fs::create_directories(dir_ / "sub");
  std::string error;
  EXPECT_FALSE(LoadFile(path, error));
  EXPECT_NE(error.find("is already being loaded"), std::string::npos) << error;
  EXPECT_NE(error.find("b.json"), std::string::npos) << "the error names the file that listed it: " << error;
}

// Each file lists the next one twice: twenty files would load a million copies without a bound.
TEST_F(SceneFiles, APartListedOverAndOverStopsAtTheBound) {
  // No file lists one that is still being loaded, so the check for circles never applies and only
  // the count of parts can stop this. The copies double at each step: p20.json alone would be
  // loaded 2^20 = 1048576 times, from just 21 files.
  for (int i = 0; i < 20; ++i)
    Write("p" + std::to_string(i) + ".json", R"({"parts": ["p)" + std::to_string(i + 1) + R"(.json", "p)" +
                                                 std::to_string(i + 1) + R"(.json"]})");
  Write("p20.json", R"({"objects": [{"name": "Leaf"}]})");
  std::string error;
  EXPECT_FALSE(LoadFile((dir_ / "p0.json").string(), error));
  EXPECT_NE(error.find("more than 256 part files"), std::string::npos) << error;
}

// The first leaf.json is finished before the second begins. A file therefore counts as being
// loaded only until its own load ends; a mark that stayed would refuse this scene.
TEST_F(SceneFiles, APartListedTwiceSideBySideStillLoads) {
  Write("leaf.json", R"({"objects": [{"name": "Leaf"}]})");
  const std::string path = Write("main.json", R"({"parts": ["leaf.json", "leaf.json"]})");
  std::string error;
  EXPECT_TRUE(LoadFile(path, error)) << error;
}

// The files a scene may read: regular files inside its own folder, within the caps. The scene file sits
// in scenes/, with a file beside that folder that no part may reach.
class ScenePartFiles : public SceneFiles, public ::testing::WithParamInterface<bool> {
 protected:
  // The base SetUp comes first because it sets dir_, which all the paths below are built on.
  void SetUp() override {
    SceneFiles::SetUp();
    fs::create_directories(dir_ / "scenes");
    Write("secret.json", R"({"objects": [{"name": "Secret"}]})");
    Write("scenes/leaf.json", R"({"objects": [{"name": "Leaf"}]})");
    // With the host's reader (opens without blocking) or the engine's own (asks before it opens).
    if (GetParam()) f_.engine.sceneCache.SetReader(ReadRegularFile);
  }
  // Loads scenes/main.json listing the parts; false with the error.
  bool LoadParts(const std::string& parts, std::string& error) {
    // Each call overwrites the same main.json, so a test that calls this twice also relies on the
    // cache noticing the change. A stale copy would load the parts of the call before.
    return LoadFile(Write("scenes/main.json", R"({"parts": )" + parts + "}"), error);
  }
};

TEST_P(ScenePartFiles, APartInsideTheFolderLoadsAndOneThatLeavesItIsRefused) {
  std::string error;
  // No scenes/sub folder exists, so the second name loads only because "sub/.." is folded away
  // before the file is opened.
  EXPECT_TRUE(LoadParts(R"(["leaf.json", "./sub/../leaf.json"])", error)) << error;
  // The file does exist, so it is the path that gets refused and not a missing file. The same
  // holds for the absolute path below.
  EXPECT_FALSE(LoadParts(R"(["../secret.json"])", error));
  EXPECT_NE(error.find("main.json: part \"../secret.json\" leaves the scene's folder"), std::string::npos)
      << error;
  EXPECT_FALSE(LoadParts(R"([")" + (dir_ / "secret.json").string() + R"("])", error));
  EXPECT_NE(error.find("is not a path inside the scene's folder"), std::string::npos) << error;
}

TEST_P(ScenePartFiles, ALinkOutOfTheFolderIsRefusedAndOneWithinItLoads) {
  // Both this name and "up/secret.json" look as if they stay inside the folder and contain no
  // "..". Only following the links shows that they lead out.
  fs::create_symlink(dir_ / "secret.json", dir_ / "scenes" / "out.json");
  // A relative link target is resolved from the link's own folder, so this one stays in scenes/.
  fs::create_symlink("leaf.json", dir_ / "scenes" / "alias.json");
  fs::create_directory_symlink(dir_, dir_ / "scenes" / "up");
  std::string error;
  EXPECT_TRUE(LoadParts(R"(["alias.json"])", error)) << error;
  EXPECT_FALSE(LoadParts(R"(["out.json"])", error));
  EXPECT_NE(error.find("leaves the scene's folder"), std::string::npos) << error;
  EXPECT_FALSE(LoadParts(R"(["up/secret.json"])", error));
  EXPECT_NE(error.find("leaves the scene's folder"), std::string::npos) << error;
}

TEST_P(ScenePartFiles, AFolderIsNoPart) {
  // POSIX lets a folder be opened for reading and fails only at the read, so a successful open
  // does not prove that there is a file.
  fs::create_directories(dir_ / "scenes" / "office");
  std::string error;
  EXPECT_FALSE(LoadParts(R"(["office"])", error));
  EXPECT_NE(error.find("office: is not a regular file"), std::string::npos) << error;
}

// A FIFO would hold the loader until something wrote to it; it is refused at once.
TEST_P(ScenePartFiles, AFifoIsRefusedWithoutWaitingForAWriter) {
  const fs::path fifo = dir_ / "scenes" / "pipe.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  // The load runs on a second thread so that a blocked open cannot hang the test itself. The
  // future's destructor would also wait for that thread, which is why the timeout branch has to
  // release it.
  auto load = std::async(std::launch::async, [&] { return LoadParts(R"(["pipe.json"])", error); });
  if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the loader waits on the FIFO";
    // A writer lets the waiting reader go, so the test ends.
    const int writer = open(fifo.c_str(), O_WRONLY);
    if (writer >= 0) close(writer);
  }
  // get() waits for the loading thread to finish, so error may be read only after it.
  EXPECT_FALSE(load.get());
  EXPECT_NE(error.find("pipe.json: is not a regular file"), std::string::npos) << error;
}

TEST_P(ScenePartFiles, AFileOverItsCapIsRefusedBeforeItIsRead) {
  // The text around the padding takes 26 bytes, so the file ends up 6 bytes over the cap: 4194310
  // against 4194304.
  Write("scenes/big.json",
        R"({"objects": [], "pad": ")" + std::string(SceneCache::kMostFileBytes - 20, ' ') + R"("})");
  ASSERT_GT(fs::file_size(dir_ / "scenes" / "big.json"), SceneCache::kMostFileBytes);
  std::string error;
  EXPECT_FALSE(LoadParts(R"(["big.json"])", error));
  // The message is expected to give the cap as a written-out number, so a change to kMostFileBytes
  // needs a change here too.
  EXPECT_NE(error.find("big.json: holds " + std::to_string(fs::file_size(dir_ / "scenes" / "big.json")) +
                       " bytes, more than the 4194304 allowed"),
            std::string::npos)
      << error;
}

TEST_P(ScenePartFiles, FilesOverTheCapOfTheSceneTogetherAreRefused) {
  // Each large file is 3145754 bytes, under the cap for a single file. Four of them and the leaf
  // come to about 12.6 million bytes and load; six come to 18874524, over the 16777216 allowed.
  // The same file counts again each time it is listed, though its text may be cached.
  Write("scenes/large.json", R"({"objects": [], "pad": ")" + std::string(3 << 20, ' ') + R"("})");
  std::string error;
  EXPECT_TRUE(LoadParts(R"(["large.json", "large.json", "large.json", "large.json", "leaf.json"])", error))
      << error;
  EXPECT_FALSE(LoadParts(R"(["large.json", "large.json", "large.json", "large.json", "large.json",
                             "large.json"])",
                         error));
  EXPECT_NE(error.find("the scene's files hold more than the 16777216 bytes allowed together"),
            std::string::npos)
      << error;
}

// Bool() runs every ScenePartFiles test twice, so both readers must give the same results and the
// same error texts.
INSTANTIATE_TEST_SUITE_P(Readers, ScenePartFiles, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "HostReader" : "EngineReader");
                         });

// Neither reader opens what is not a regular file; the host's does not wait on a FIFO even when it is
// asked to open one (one put in place of a file after the check).
TEST(SceneFileReaders, RefuseFifosAndDevicesAtOnce) {
  const fs::path fifo = fs::temp_directory_path() / ("hazine-fifo-" + std::to_string(getpid()));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The calls run on the test's own thread with no time limit, so a reader that waited on the FIFO
  // would hang here.
  for (auto read : {&ReadRegularFile, &ReadRegularFileChecked})
    for (const std::string& path : {fifo.string(), std::string("/dev/zero"), std::string("/dev/null")}) {
      std::string bytes, why;
      // Size limits alone would not stop the devices: /dev/zero never ends and /dev/null reads as
      // an empty file. The kind of file has to be checked.
      EXPECT_FALSE(read(path, 1 << 20, bytes, why)) << path;
      // The reason carries no path; in the loader's errors the part's name stands before it, as in
      // "pipe.json: is not a regular file".
      EXPECT_EQ(why, "is not a regular file") << path;
    }
  fs::remove(fifo);
}

}  // namespace
}  // namespace hz
