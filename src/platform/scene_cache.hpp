// The scene files an engine reads: each one read only if it is a regular file within the size cap, and
// kept parsed for the next load of the same scene (a trip to the menu and back, or the office rebuilt
// for every input of a fuzzer), since parsing is most of what a load costs. The engine owns one, so two
// engines in a process share nothing, and what it keeps is bounded and goes with the engine.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace hz {

class SceneCache {
 public:
  // A part file may hold this much, and the files of one scene this much together: the office's are
  // half a megabyte in all, its largest part a seventh of one.
  static constexpr std::uintmax_t kMostFileBytes = 4u << 20;
  static constexpr std::uintmax_t kMostSceneBytes = 16u << 20;
  // What is kept parsed: a few scenes' worth of files.
  static constexpr size_t kMostKeptFiles = 64;
  static constexpr std::uintmax_t kMostKeptBytes = 32u << 20;

  // Reads a whole regular file of at most maxBytes into bytes; false with the reason otherwise. The
  // engine's own reader asks the file system what the file is before it opens it; a host on an
  // operating system sets one that also opens without blocking and checks what it opened, so a FIFO
  // put in the file's place meanwhile cannot hold the game.
  using Reader = std::function<bool(const std::string& path, std::uintmax_t maxBytes, std::string& bytes,
                                    std::string& why)>;

  SceneCache();
  ~SceneCache();
  void SetReader(Reader reader) { reader_ = std::move(reader); }

  struct File {
    std::shared_ptr<const nlohmann::json> doc;  // nullptr when the file was refused
    std::uintmax_t bytes = 0;
  };
  // What the loader asks of every document before it is used or kept (how deeply it nests).
  using Check = bool (*)(const nlohmann::json& doc, const std::string& path, std::string& error);
  // The parsed document of a file, or none with an error that names the file. A file whose time or
  // size changed on the disk is read again.
  File Parsed(const std::string& path, Check check, std::string& error);
  void Clear();
  size_t KeptFiles() const { return kept_.size(); }

 private:
  struct Kept {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    std::uint64_t lastUse = 0;
    std::shared_ptr<const nlohmann::json> doc;
  };
  void Keep(const std::string& path, Kept kept);

  Reader reader_;
  std::map<std::string, Kept> kept_;
  std::uintmax_t keptBytes_ = 0;
  std::uint64_t uses_ = 0;
};

// The engine's own reader: standard library only (see SceneCache::Reader).
bool ReadRegularFileChecked(const std::string& path, std::uintmax_t maxBytes, std::string& bytes,
                            std::string& why);

}  // namespace hz
