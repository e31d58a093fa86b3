// Scene files read the POSIX way: opened without blocking and checked on what was opened, so a FIFO or
// a device put in a scene file's place never holds the game, not even one swapped in after the check.
#pragma once
#include <cstdint>
#include <string>

namespace hz {

// A SceneCache::Reader: the whole regular file at path, of at most maxBytes; false with the reason.
bool ReadRegularFile(const std::string& path, std::uintmax_t maxBytes, std::string& bytes, std::string& why);

}  // namespace hz
