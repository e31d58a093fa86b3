// Helpers of the robustness tests: a temporary folder per test, whole-file reads, a captured log, the
// store on a save file, and hazine-sim of the same build started as a separate process.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "store/sqlite/prefs_sqlite.hpp"

namespace hz::robustness {

namespace fs = std::filesystem;

// A log whose lines a test reads back, one a line.
struct CapturedLog {
  Log log;
  std::string text;
  CapturedLog() {
    log.SetSink([this](LogLevel, std::string_view line) { text.append(line).append("\n"); });
  }
};

// The store on a save file, as the game opens it.
inline std::unique_ptr<Prefs> OpenSave(const std::string& path, const Log* log) {
  return std::make_unique<Prefs>(OpenSqlitePrefs(path, log), log);
}

class TempFolder {
 public:
  TempFolder() {
    path_ = fs::temp_directory_path() /
            ("hazine-robustness-" + std::to_string(getpid()) + "-" + std::to_string(next_++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  static inline int next_ = 0;
};

inline std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return {};
  std::string bytes(static_cast<size_t>(file.tellg()), '\0');
  file.seekg(0);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A small disk of its own (a tmpfs mounted on the folder) for what only a real file system shows: a full
// disk, a read-only folder, a file even root cannot change. Mounting needs root; Why() says why not.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& folder, const char* size = "256k") : folder_(folder) {
    if (geteuid() != 0) {
      why_ = "mounting a small disk needs root";
      return;
    }
    const std::string command =
        "mount -t tmpfs -o size=" + std::string(size) + " hazine-test '" + folder.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
      why_ = "tmpfs could not be mounted here";
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (!mounted_) return;
    Writable();
    std::system(("umount '" + folder_.string() + "' 2>/dev/null").c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }

  // Writes junk until the disk refuses more.
  void Fill() {
    std::ofstream junk(folder_ / "junk", std::ios::binary);
    const std::string block(4096, 'j');
    while (junk.write(block.data(), static_cast<std::streamsize>(block.size())) && junk.flush()) {
    }
  }
  void Free() {
    std::error_code ec;
    fs::remove(folder_ / "junk", ec);
  }
  void ReadOnly() { std::system(("mount -o remount,ro '" + folder_.string() + "'").c_str()); }
  void Writable() { std::system(("mount -o remount,rw '" + folder_.string() + "' 2>/dev/null").c_str()); }
  // A file no one may change, root included (chattr +i).
  static void Immutable(const fs::path& file, bool on) {
    std::system(("chattr " + std::string(on ? "+i" : "-i") + " '" + file.string() + "' 2>/dev/null").c_str());
  }

 private:
  fs::path folder_;
  bool mounted_ = false;
  std::string why_;
};

// What starts a program of this build: nothing, or an emulator (HAZINE_SIM_WRAPPER=qemu-aarch64 when the
// tests of a cross build run under qemu-user, where the system cannot start the other machine's programs).
inline std::string SimWrapper() {
  const char* wrapper = std::getenv("HAZINE_SIM_WRAPPER");
  return wrapper != nullptr ? wrapper : "";
}

// hazine-sim of this build: the test programs sit in <build>/tests, the runner in <build>/src/host/sim.
// Empty when it is not there or cannot be started here.
inline std::string SimPath() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path sim = exe.parent_path().parent_path() / "src" / "host" / "sim" / "hazine-sim";
  if (!fs::exists(sim)) return {};
  const std::string wrapper = SimWrapper();
  const std::string probe =
      (wrapper.empty() ? "" : wrapper + " ") + "'" + sim.string() + "' --help >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0 ? sim.string() : std::string();
}

// The shell's start of hazine-sim, with the wrapper when there is one.
inline std::string SimCommand(const std::string& sim) {
  const std::string wrapper = SimWrapper();
  return (wrapper.empty() ? "" : wrapper + " ") + "'" + sim + "'";
}

}  // namespace hz::robustness
