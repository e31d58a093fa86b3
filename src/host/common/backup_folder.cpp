// Backup files: written whole under a temporary name and then renamed, so a half-written file never
// carries a backup's name; the newest found by the time in its name.
#include "host/common/backup_folder.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace hz {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStem = "hazine-kayit-";
constexpr const char* kExtension = ".txt";
// A code of every key is a few hundred letters; a file of more is not one of ours.
constexpr std::uintmax_t kLargestBackup = 64 * 1024;

// The time and serial of a backup's name, as a key that sorts newest last: "20261224-181500" and the
// serial; false for any other name.
bool NameKey(const std::string& name, std::string& stamp, int& serial) {
  const std::string stem = kStem, ext = kExtension;
  if (name.size() < stem.size() + 15 + ext.size() || name.compare(0, stem.size(), stem) != 0 ||
      name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
    return false;
  const std::string middle = name.substr(stem.size(), name.size() - stem.size() - ext.size());
  for (size_t i = 0; i < 15; ++i) {
    const char c = middle[i];
    if (i == 8 ? c != '-' : (c < '0' || c > '9')) return false;
  }
  stamp = middle.substr(0, 15);
  serial = 1;
  if (middle.size() == 15) return true;
  if (middle[15] != '-' || middle.size() == 16 || middle.size() > 20) return false;
  serial = 0;
  for (size_t i = 16; i < middle.size(); ++i) {
    if (middle[i] < '0' || middle[i] > '9') return false;
    serial = serial * 10 + (middle[i] - '0');
  }
  return serial > 1;
}

}  // namespace

std::string BackupFileName(std::time_t when, int serial) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string(kStem) + stamp;
  if (serial > 1) name += "-" + std::to_string(serial);
  return name + kExtension;
}

std::string BackupFolder::Keep(const std::string& code, std::time_t when, std::string& error) const {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  for (int serial = 1; serial < 100; ++serial) {
    const fs::path path = fs::path(folder_) / BackupFileName(when, serial);
    if (fs::exists(path, ec)) continue;
    const fs::path temporary = path.string() + ".tmp";
    {
      std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
      file << code << '\n';
      file.flush();
      if (!file) {
        error = "cannot write " + temporary.string();
        fs::remove(temporary, ec);
        return {};
      }
    }
    fs::rename(temporary, path, ec);
    if (!ec) return path.string();
    error = "cannot name " + path.string() + ": " + ec.message();
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return {};
  }
  error = "too many backups within one second in " + folder_;
  return {};
}

bool BackupFolder::Newest(std::string& code, std::string& path) const {
  std::error_code ec;
  fs::directory_iterator it(folder_, ec), end;
  std::string bestStamp;
  int bestSerial = 0;
  fs::path best;
  for (; !ec && it != end; it.increment(ec)) {
    std::string stamp;
    int serial = 0;
    if (!NameKey(it->path().filename().string(), stamp, serial)) continue;
    std::error_code sizeError;
    if (!it->is_regular_file(sizeError) || it->file_size(sizeError) > kLargestBackup || sizeError) continue;
    if (stamp > bestStamp || (stamp == bestStamp && serial > bestSerial)) {
      bestStamp = stamp;
      bestSerial = serial;
      best = it->path();
    }
  }
  if (best.empty()) return false;
  std::ifstream file(best, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file && !file.eof()) return false;
  code = text.str();
  path = best.string();
  return true;
}

}  // namespace hz
