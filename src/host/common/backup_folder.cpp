// Backup files: written whole into a file created for this backup alone (a link or another file in its
// way is never followed or truncated), synced, then given their name without replacing anything; each
// records its place in the order of backups, so the newest does not depend on the clock.
#include "host/common/backup_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace hz {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStem = "hazine-kayit-";
constexpr const char* kExtension = ".txt";
constexpr const char* kSequenceLine = "# Hazine kayıt yedeği, sıra ";
// A code of every key is a few hundred letters; a file of more is not one of ours.
constexpr std::uintmax_t kLargestBackup = 64 * 1024;

// The time and serial of a backup's name: "20261224-181500" and the serial; false for any other name.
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

// A backup file of the folder: its code, its place in the order (0 for a file written before backups
// recorded one) and its name's time and serial, which order files of the same place.
struct Backup {
  fs::path path;
  std::string code;
  long sequence = 0;
  std::string stamp;
  int serial = 1;

  bool NewerThan(const Backup& other) const {
    if (sequence != other.sequence) return sequence > other.sequence;
    if (stamp != other.stamp) return stamp > other.stamp;
    return serial > other.serial;
  }
};

// Splits a backup's text into the code and the place recorded after it.
void ReadText(const std::string& text, std::string& code, long& sequence) {
  std::istringstream lines(text);
  code.clear();
  sequence = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(kSequenceLine, 0) == 0) {
      const std::string number = line.substr(std::strlen(kSequenceLine));
      char* end = nullptr;
      const long value = std::strtol(number.c_str(), &end, 10);
      if (end != number.c_str() && value > 0) sequence = value;
    } else if (!line.empty() && line[0] != '#') {
      code += line + "\n";
    }
  }
}

bool ReadBackup(const fs::directory_entry& entry, Backup& backup) {
  if (!NameKey(entry.path().filename().string(), backup.stamp, backup.serial)) return false;
  std::error_code ec;
  if (!entry.is_regular_file(ec) || ec || entry.file_size(ec) > kLargestBackup || ec) return false;
  std::ifstream file(entry.path(), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file && !file.eof()) return false;
  backup.path = entry.path();
  ReadText(text.str(), backup.code, backup.sequence);
  return true;
}

template <class Visit>
void EachBackup(const std::string& folder, Visit visit) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    Backup backup;
    if (ReadBackup(*it, backup)) visit(backup);
  }
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Gives the written file its name unless that name is taken: false with errno EEXIST then.
bool NameWithoutReplacing(const std::string& from, const std::string& to) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // Where the file system has no such rename, a hard link is made under the name (which fails on a
  // name that exists) and the temporary name removed.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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

std::string BackupText(const std::string& code, long sequence) {
  return code + "\n" + kSequenceLine + std::to_string(sequence) + "\n";
}

long BackupFolder::LargestSequence() const {
  long largest = 0;
  EachBackup(folder_, [&](const Backup& b) { largest = std::max(largest, b.sequence); });
  return largest;
}

std::string BackupFolder::Keep(const std::string& code, std::time_t when, std::string& error) const {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  // Created here and now, under a name no other backup uses: mkstemp's exclusive creation fails on
  // anything already at the name, a planted link included.
  std::string temporary = (fs::path(folder_) / ".hazine-kayit-XXXXXX").string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    error = "cannot write in " + folder_ + ": " + std::strerror(errno);
    return {};
  }
  const std::string text = BackupText(code, LargestSequence() + 1);
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    error = "cannot write " + temporary + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return {};
  }
  for (int serial = 1; serial < 100; ++serial) {
    const std::string path = (fs::path(folder_) / BackupFileName(when, serial)).string();
    if (NameWithoutReplacing(temporary, path)) {
      SyncFolder(folder_);
      return path;
    }
    if (errno != EEXIST) {
      error = "cannot name " + path + ": " + std::strerror(errno);
      ::unlink(temporary.c_str());
      return {};
    }
  }
  ::unlink(temporary.c_str());
  error = "too many backups within one second in " + folder_;
  return {};
}

bool BackupFolder::Newest(std::string& code, std::string& path) const {
  Backup best;
  bool found = false;
  EachBackup(folder_, [&](const Backup& b) {
    if (!found || b.NewerThan(best)) {
      best = b;
      found = true;
    }
  });
  if (!found) return false;
  code = best.code;
  path = best.path.string();
  return true;
}

}  // namespace hz
