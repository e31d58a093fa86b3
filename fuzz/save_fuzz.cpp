// Opening a save file: any bytes on the disk must give a store the game can play with (the file read,
// or set aside with a log line), never a crash, and no value the game cannot use (NaN, infinity) may
// come out of a float read.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/prefs.hpp"
#include "store/sqlite/prefs_sqlite.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path folder = [] {
    // Memory-backed where the machine has it: SQLite syncs its files, and disks are slow at that.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path p = base / ("hazine-save-fuzz-" + std::to_string(getpid()));
    fs::create_directories(p);
    // Removed at exit; the path is kept on the heap, since it outlives the static it came from.
    static const fs::path* const kept = new fs::path(p);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(*kept, ignored);
    });
    return p;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& folder = Folder();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
  const std::string path = (folder / "hazine.db").string();
  {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  hz::Log log;
  bool movedAside = false;
  log.SetSink([&](hz::LogLevel, std::string_view line) {
    if (line.find("was moved to") != std::string_view::npos) movedAside = true;
  });
  {
    hz::Prefs prefs(hz::OpenSqlitePrefs(path, &log), &log);
    for (const auto& [key, value] : prefs.Entries()) {
      prefs.GetInt(key, 0);
      prefs.GetString(key, "");
      if (!std::isfinite(prefs.GetFloat(key, 1))) __builtin_trap();
    }
    // The game plays on: a write and a flush to whatever file it now has.
    prefs.SetFloat("para", 1);
    prefs.SetString("isim", "Sayin Bakan");
    prefs.Flush();
  }
  // A file that was set aside keeps every byte the player had.
  if (movedAside) {
    bool kept = false;
    const std::string original(reinterpret_cast<const char*>(data), size);
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (entry.path().filename().string().find(".broken-") == std::string::npos) continue;
      std::ifstream file(entry.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      kept = kept || bytes == original;
    }
    if (!kept) __builtin_trap();
  }
  return 0;
}
