// The parsed scene files belong to their engine: two engines in one process keep their own, what one
// keeps is bounded, and a file changed on the disk is read again.
#include "platform/scene_cache.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine_fixture.hpp"

namespace hz {
namespace {

namespace fs = std::filesystem;

class SceneCacheTest : public ::testing::Test {
 protected:
  SceneCacheTest() : dir_(fs::temp_directory_path() / ("hazine-cache-" + std::to_string(getpid()))) {
    fs::create_directories(dir_);
  }
  ~SceneCacheTest() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }
  static bool LoadFile(testing::EngineFixture& f, const std::string& path, std::string* error = nullptr) {
    Scene scene(f.engine, 1, "test");
    std::string why;
    const bool loaded = LoadSceneFile(scene, path, f.registry, why);
    if (error) *error = why;
    return loaded && scene.FindByPath("A") != nullptr;
  }

  fs::path dir_;
};

TEST_F(SceneCacheTest, TwoEnginesSideBySideKeepTheirOwnFiles) {
  const std::string path = Write("a.json", R"({"objects": [{"name": "A"}]})");
  auto first = std::make_unique<testing::EngineFixture>();
  testing::EngineFixture second;
  ASSERT_TRUE(LoadFile(*first, path));
  EXPECT_EQ(first->engine.sceneCache.KeptFiles(), 1u);
  EXPECT_EQ(second.engine.sceneCache.KeptFiles(), 0u);
  ASSERT_TRUE(LoadFile(second, path));
  EXPECT_EQ(second.engine.sceneCache.KeptFiles(), 1u);
  // One engine's files go with it; the other's stay and still load.
  first.reset();
  EXPECT_EQ(second.engine.sceneCache.KeptFiles(), 1u);
  EXPECT_TRUE(LoadFile(second, path));
  second.engine.sceneCache.Clear();
  EXPECT_EQ(second.engine.sceneCache.KeptFiles(), 0u);
}

TEST_F(SceneCacheTest, AnEngineKeepsABoundedNumberOfFilesTheLeastRecentlyUsedGoingFirst) {
  testing::EngineFixture f;
  const std::string first = Write("p0.json", R"({"objects": [{"name": "A"}]})");
  ASSERT_TRUE(LoadFile(f, first));
  for (size_t i = 1; i < SceneCache::kMostKeptFiles + 10; ++i) {
    ASSERT_TRUE(LoadFile(f, Write("p" + std::to_string(i) + ".json", R"({"objects": [{"name": "A"}]})")));
    ASSERT_TRUE(LoadFile(f, first));  // used again and again, so it stays
    EXPECT_LE(f.engine.sceneCache.KeptFiles(), SceneCache::kMostKeptFiles);
  }
  EXPECT_EQ(f.engine.sceneCache.KeptFiles(), SceneCache::kMostKeptFiles);
  // Kept: a file that vanished from the disk is no longer what is read (it cannot be read at all).
  fs::remove(dir_ / "p0.json");
  std::string error;
  EXPECT_FALSE(LoadFile(f, first, &error));
  EXPECT_NE(error.find("p0.json: cannot be read"), std::string::npos) << error;
}

TEST_F(SceneCacheTest, AFileChangedOnTheDiskIsReadAgain) {
  testing::EngineFixture f;
  const std::string path = Write("a.json", R"({"objects": [{"name": "A"}]})");
  ASSERT_TRUE(LoadFile(f, path));
  Write("a.json", R"({"objects": [{"name": "B"}, {"name": "C"}]})");
  EXPECT_FALSE(LoadFile(f, path));  // no A any more
  EXPECT_EQ(f.engine.sceneCache.KeptFiles(), 1u);
}

}  // namespace
}  // namespace hz
