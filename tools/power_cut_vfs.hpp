// A disk that can lose its power: an SQLite VFS over the system's that keeps, for every file, what has
// surely reached the disk (everything up to the file's last sync) and the writes made since. At a power
// cut it rebuilds each file as the disk might hold it afterwards: the synced bytes with a prefix of the
// later writes, with a random subset of their 512-byte sectors, or with all of them and one sector of
// garbage (a write torn by the cut). The -shm index lives in memory and is gone after a cut.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace hz::crash {

// How a rebuilt file takes the writes that had not been synced.
enum class CutImage { Prefix, SectorSubset, GarbageSector };
inline constexpr CutImage kCutImages[] = {CutImage::Prefix, CutImage::SectorSubset, CutImage::GarbageSector};
const char* CutImageName(CutImage image);

struct PowerCutOptions {
  // Before the cutAtWrite-th write of the process (counted from 1), the power goes: onCut runs and
  // should end the process. 0: never.
  long cutAtWrite = 0;
  // A disk that ignores syncs, as a store with syncing switched off would leave it: nothing the store
  // writes is known to be on the disk until the cut.
  bool ignoreSyncs = false;
  std::uint32_t seed = 1;
  std::function<void()> onCut;
};

// Registers the VFS as SQLite's default for this process (call before the store opens its file).
void InstallPowerCutVfs(PowerCutOptions options);

// The files (by path: the save and its -wal) as the disk would hold them after a cut now, rebuilt the
// way image says. A file the disk does not hold is missing from the map.
std::map<std::string, std::string> RebuildAfterCut(CutImage image);

}  // namespace hz::crash
