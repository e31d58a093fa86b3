// Opening a save file: any bytes on the disk, a -wal beside them, and a disk that fails one call now
// and then must give a store the game can play with (read, read without writing, or set aside with a
// log line), never a crash; no float read may give NaN or infinity; a file set aside keeps every byte of
// itself and of its -wal; and a failing disk is never taken for damage: what is set aside while the disk
// failed is set aside by a sound disk too.
//
// The input: one byte that picks the failing call (0: none), one that picks the error, four that give
// the length of the file's bytes, then the file's bytes and the -wal's (none when the input ends there).
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// ---- a disk that fails its n-th call ----

struct Failing {
  sqlite3_vfs* system = nullptr;
  sqlite3_vfs vfs{};
  long failAt = 0;  // 0: no call fails
  long calls = 0;
  int error = SQLITE_IOERR;
  bool fired = false;

  // Counts a call; true when this one is to fail.
  bool Fails() {
    if (failAt == 0 || ++calls != failAt) return false;
    fired = true;
    return true;
  }
};

Failing& F() {
  static Failing failing;
  return failing;
}

// The errors a disk gives: a read or write that fails, a full disk, a sync that fails, a lost lock.
constexpr int kErrors[] = {SQLITE_IOERR_READ,     SQLITE_IOERR_WRITE, SQLITE_FULL, SQLITE_IOERR_FSYNC,
                           SQLITE_IOERR_TRUNCATE, SQLITE_IOERR_LOCK,  SQLITE_BUSY, SQLITE_IOERR_SHMMAP};

struct File {
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) {
  return reinterpret_cast<File*>(f)->real;
}

int Close(sqlite3_file* f) {
  File* file = reinterpret_cast<File*>(f);
  const int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
  sqlite3_free(file->real);
  return rc;
}
int Read(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
  return F().Fails() ? F().error : Real(f)->pMethods->xRead(Real(f), out, n, at);
}
int Write(sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
  return F().Fails() ? F().error : Real(f)->pMethods->xWrite(Real(f), in, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  return F().Fails() ? F().error : Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  return F().Fails() ? F().error : Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return F().Fails() ? F().error : Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
  return F().Fails() ? SQLITE_BUSY : Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
  return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
  return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
  return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return F().Fails() ? SQLITE_IOERR_SHMMAP : Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
  Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
  return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) {
  return SQLITE_OK;
}

const sqlite3_io_methods kMethods = {3,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     Fetch,
                                     Unfetch};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  Failing& s = F();
  File* file = reinterpret_cast<File*>(f);
  file->base.pMethods = nullptr;
  if (s.Fails()) return SQLITE_CANTOPEN;
  file->real = static_cast<sqlite3_file*>(sqlite3_malloc(s.system->szOsFile));
  if (!file->real) return SQLITE_NOMEM;
  std::memset(file->real, 0, static_cast<std::size_t>(s.system->szOsFile));
  const int rc = s.system->xOpen(s.system, name, file->real, flags, outFlags);
  if (rc != SQLITE_OK) {
    sqlite3_free(file->real);
    return rc;
  }
  file->base.pMethods = &kMethods;
  return SQLITE_OK;
}

void InstallFailingDisk() {
  Failing& s = F();
  if (s.system) return;
  s.system = sqlite3_vfs_find(nullptr);
  s.vfs = *s.system;  // names, paths, time and randomness as the system's
  s.vfs.zName = "hazine-failing-disk";
  s.vfs.szOsFile = static_cast<int>(sizeof(File));
  s.vfs.xOpen = Open;
  sqlite3_vfs_register(&s.vfs, 1);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Lays the files out afresh, opens them as the game would, plays a little and closes. True when the
// store set the file aside.
bool OpenAndPlay(const std::string& db, const std::string* wal) {
  const fs::path& folder = Folder();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
  const std::string path = (folder / "hazine.db").string();
  WriteAll(path, db);
  if (wal) WriteAll(path + "-wal", *wal);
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
  return movedAside;
}

// The set-aside copy (the one backup in the folder) holds exactly what the player had.
void CheckBackup(const std::string& db, const std::string* wal) {
  std::error_code ec;
  int found = 0;
  for (const auto& entry : fs::directory_iterator(Folder(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".broken-") == std::string::npos || name.find("-wal") != std::string::npos ||
        name.find("-shm") != std::string::npos)
      continue;
    ++found;
    if (ReadAll(entry.path()) != db) __builtin_trap();
    const fs::path backupWal = entry.path().string() + "-wal";
    if (wal && ReadAll(backupWal) != *wal) __builtin_trap();
    if (!wal && fs::exists(backupWal)) __builtin_trap();
  }
  if (found != 1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InstallFailingDisk();
  if (size < 6) return 0;
  std::uint32_t dbSize = 0;
  std::memcpy(&dbSize, data + 2, 4);
  const std::size_t rest = size - 6;
  dbSize = static_cast<std::uint32_t>(std::min<std::size_t>(dbSize, rest));
  const std::string db(reinterpret_cast<const char*>(data + 6), dbSize);
  const std::string walBytes(reinterpret_cast<const char*>(data + 6 + dbSize), rest - dbSize);
  const std::string* wal = dbSize < rest ? &walBytes : nullptr;

  Failing& disk = F();
  disk.failAt = data[0];
  disk.calls = 0;
  disk.fired = false;
  disk.error = kErrors[data[1] % std::size(kErrors)];
  const bool movedAside = OpenAndPlay(db, wal);
  const bool failed = disk.fired;
  disk.failAt = 0;
  if (movedAside) CheckBackup(db, wal);
  // Set aside while the disk failed: a sound disk must find the same bytes unreadable.
  if (movedAside && failed && !OpenAndPlay(db, wal)) __builtin_trap();
  return 0;
}
