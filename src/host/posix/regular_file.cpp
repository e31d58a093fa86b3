// Whole regular files, opened without blocking.
#include "host/posix/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace hz {

// Opens the path, checks the open descriptor with fstat and reads that same descriptor to its end
// in chunks of 64 KiB, so the checks and the read concern one file even if the path changes
// meanwhile. Once the open succeeded, ok carries each failure down to the single close.
bool ReadRegularFile(const std::string& path, std::uintmax_t maxBytes, std::string& bytes, std::string& why) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    why = "cannot be read";
    return false;
  }
  struct stat info {};
  bool ok = fstat(fd, &info) == 0;
  if (!ok) {
    why = "cannot be read";
  } else if (!S_ISREG(info.st_mode)) {
    why = "is not a regular file";
    ok = false;
  } else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    why = "holds " + std::to_string(info.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
          " allowed";
    ok = false;
  }
  // Cleared even after a failed check, so a refused file leaves bytes empty; a failure midway
  // leaves the part read.
  bytes.clear();
  char buffer[65536];
  while (ok) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = "cannot be read";
      ok = false;
    } else if (n == 0) {
      break;
    } else if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
      // It grew while being read.
      why = "holds more than the " + std::to_string(maxBytes) + " bytes allowed";
      ok = false;
    } else {
      bytes.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  return ok;
}

}  // namespace hz
