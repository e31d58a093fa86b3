// The power-cut disk: every call goes to the system's VFS; writes, truncations and syncs of the main
// database and its -wal are also recorded, so the disk's state after a cut can be rebuilt.
#include "power_cut_vfs.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

namespace hz::crash {
namespace {

// Sits between SQLite and the system's VFS and keeps enough of the traffic to work out what a lost
// disk cache would leave. Open ties a main database or -wal handle to a record per path in the one
// shared State; Write and Truncate queue changes there, and Sync folds the queue into the durable
// bytes. RebuildAfterCut combines the two into new strings and leaves the records as they were.
// InstallPowerCutVfs has to run first, because it finds the system VFS that the other functions
// forward to.
constexpr std::int64_t kSector = 512;

// One change since the file's last sync: bytes written at an offset, or a new length.
struct Change {
  // For a truncation this is the new length, and bytes stays empty.
  std::int64_t offset = 0;
  std::string bytes;
  bool truncate = false;
};

struct Tracked {
  std::string durable;          // the file as the disk surely holds it
  // Order matters: a later change may overwrite or cut off an earlier one. With ignoreSyncs the
  // list is not emptied by a sync and grows with the run.
  std::vector<Change> pending;  // written since, in order
};

void Apply(std::string& file, const Change& change) {
  if (change.truncate) {
    file.resize(static_cast<std::size_t>(change.offset));
    return;
  }
  const auto end = static_cast<std::size_t>(change.offset) + change.bytes.size();
  // A write past the end fills the gap with zeros: 3 bytes at offset 6 of a 4-byte file make it 9
  // long, with bytes 4 and 5 zero. A write inside the file leaves its length alone.
  if (file.size() < end) file.resize(end, '\0');
  std::memcpy(file.data() + change.offset, change.bytes.data(), change.bytes.size());
}

struct State {
  PowerCutOptions options;
  sqlite3_vfs* system = nullptr;
  // SQLite keeps a pointer to this after registration, so it lives in the static State.
  sqlite3_vfs vfs{};
  // Open handles point into this map; adding other paths does not move a std::map's entries.
  std::map<std::string, Tracked> files;
  long writes = 0;
  std::mt19937 random;
  bool cutting = false;
};

State& S() {
  static State state;
  return state;
}

struct File {
  // Must stay the first member: SQLite passes a sqlite3_file pointer, which is cast back to File.
  sqlite3_file base;
  // The system VFS's own handle, allocated by Open and freed by Close.
  sqlite3_file* real;
  Tracked* tracked;  // null for files that are not kept (the -shm, temporary files)
};

sqlite3_file* Real(sqlite3_file* f) {
  return reinterpret_cast<File*>(f)->real;
}

Tracked* TrackedOf(sqlite3_file* f) {
  return reinterpret_cast<File*>(f)->tracked;
}

int Close(sqlite3_file* f) {
  File* file = reinterpret_cast<File*>(f);
  const int rc = file->real->pMethods != nullptr ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
  sqlite3_free(file->real);
  return rc;
}

int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
  return Real(f)->pMethods->xRead(Real(f), out, amount, offset);
}

int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  State& s = S();
  // Writes to untracked files count too. With cutAtWrite 3, onCut runs before the third write is
  // queued or passed on, so a rebuild made inside it sees at most the first two. If onCut returns,
  // the write goes ahead.
  if (s.options.cutAtWrite > 0 && ++s.writes == s.options.cutAtWrite && !s.cutting) {
    s.cutting = true;
    if (s.options.onCut) s.options.onCut();
  }
  if (Tracked* t = TrackedOf(f))
    t->pending.push_back({offset, std::string(static_cast<const char*>(data), amount)});
  return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
}

int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (Tracked* t = TrackedOf(f)) t->pending.push_back({size, {}, true});
  return Real(f)->pMethods->xTruncate(Real(f), size);
}

int Sync(sqlite3_file* f, int flags) {
  const int rc = Real(f)->pMethods->xSync(Real(f), flags);
  Tracked* t = TrackedOf(f);
  // Changes become durable only after the system's sync has succeeded; on an error they stay
  // pending and may still be lost in a rebuild.
  if (rc == SQLITE_OK && t != nullptr && !S().options.ignoreSyncs) {
    for (const Change& change : t->pending) Apply(t->durable, change);
    t->pending.clear();
  }
  return rc;
}

int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
  return Real(f)->pMethods->xLock(Real(f), level);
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
// SQLite is told the system's sector size; kSector only decides how rebuilt writes are split.
int SectorSize(sqlite3_file* f) {
  return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
  return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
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
// No memory-mapped reads: every byte the store sees comes through Read.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  // A null page with SQLITE_OK makes SQLite fall back to xRead.
  return SQLITE_OK;
}
// Nothing to release, since Fetch hands out no pages.
int Unfetch(sqlite3_file*, sqlite3_int64, void*) {
  return SQLITE_OK;
}

// Filled by position, so the order must match sqlite3_io_methods. Version 3 is the one that
// includes xFetch and xUnfetch.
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

std::string ReadWhole(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  State& s = S();
  File* file = reinterpret_cast<File*>(f);
  // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the
  // system's open has succeeded.
  file->base.pMethods = nullptr;
  file->tracked = nullptr;
  file->real = static_cast<sqlite3_file*>(sqlite3_malloc(s.system->szOsFile));
  if (file->real == nullptr) return SQLITE_NOMEM;
  // Zeroed so that Close can test the inner pMethods for null.
  std::memset(file->real, 0, static_cast<std::size_t>(s.system->szOsFile));
  const int rc = s.system->xOpen(s.system, name, file->real, flags, outFlags);
  if (rc != SQLITE_OK) {
    sqlite3_free(file->real);
    return rc;
  }
  file->base.pMethods = &kMethods;
  if (name != nullptr && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)) != 0) {
    // What the file held when it was opened was on the disk already.
    auto [it, fresh] = s.files.try_emplace(name);
    // Read only for a path not yet known: a second open must keep the changes still pending from
    // the first. A file just created reads as empty.
    if (fresh) it->second.durable = ReadWhole(name);
    file->tracked = &it->second;
  }
  return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  // The store deletes a -wal only after the file holds all of it; the delete is taken as on the disk.
  S().files.erase(name);
  return S().system->xDelete(S().system, name, syncDir);
}

int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return S().system->xAccess(S().system, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return S().system->xFullPathname(S().system, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
  return S().system->xDlOpen(S().system, name);
}
void DlError(sqlite3_vfs*, int size, char* out) {
  S().system->xDlError(S().system, size, out);
}
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return S().system->xDlSym(S().system, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) {
  S().system->xDlClose(S().system, handle);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
  return S().system->xRandomness(S().system, size, out);
}
int Sleep(sqlite3_vfs*, int micros) {
  return S().system->xSleep(S().system, micros);
}
int CurrentTime(sqlite3_vfs*, double* out) {
  return S().system->xCurrentTime(S().system, out);
}
int GetLastError(sqlite3_vfs*, int size, char* out) {
  return S().system->xGetLastError(S().system, size, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return S().system->xCurrentTimeInt64(S().system, out);
}

// The pending writes cut into pieces that never cross a sector boundary, in order.
std::vector<Change> Sectors(const std::vector<Change>& pending) {
  std::vector<Change> pieces;
  for (const Change& change : pending) {
    if (change.truncate) {
      pieces.push_back(change);
      continue;
    }
    std::int64_t at = change.offset;
    const std::int64_t end = change.offset + static_cast<std::int64_t>(change.bytes.size());
    while (at < end) {
      // The nearer of the write's end and the next sector boundary. 1000 bytes at offset 300
      // become pieces of 212, 512 and 276 bytes, starting at 300, 512 and 1024.
      const std::int64_t next = std::min(end, (at / kSector + 1) * kSector);
      pieces.push_back({at, change.bytes.substr(static_cast<std::size_t>(at - change.offset),
                                                static_cast<std::size_t>(next - at))});
      at = next;
    }
  }
  return pieces;
}

// Works on a copy of the durable bytes, so the same state can be rebuilt several times; the random
// draws advance the shared generator.
std::string Rebuild(const Tracked& t, CutImage image, std::mt19937& random) {
  std::string file = t.durable;
  switch (image) {
    case CutImage::Prefix: {
      // The + 1 lets the result run from no change to all of them: 3 pending give 0 to 3. Whole
      // writes are kept here, not sectors.
      const std::size_t kept = random() % (t.pending.size() + 1);
      for (std::size_t i = 0; i < kept; ++i) Apply(file, t.pending[i]);
      break;
    }
    case CutImage::SectorSubset:
      // Truncations are always applied and use no random draw. A sector written twice gives two
      // pieces with separate draws, so its older content can survive the newer.
      for (const Change& piece : Sectors(t.pending))
        if (piece.truncate || random() % 2 == 0) Apply(file, piece);
      break;
    case CutImage::GarbageSector: {
      std::vector<Change> pieces = Sectors(t.pending);
      for (const Change& piece : pieces) Apply(file, piece);
      std::vector<std::size_t> written;
      for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!pieces[i].truncate) written.push_back(i);
      // With no written piece to tear, the file keeps all its pending truncations and gets no
      // garbage.
      if (written.empty()) break;
      const Change& torn = pieces[written[random() % written.size()]];
      const auto at = static_cast<std::size_t>(torn.offset);
      // Only the piece's own bytes are spoiled, which may be less than a sector. The size check is
      // needed because a later truncation may have left the file shorter than the piece.
      for (std::size_t i = at; i < at + torn.bytes.size() && i < file.size(); ++i)
        file[i] = static_cast<char>(random());
      break;
    }
  }
  return file;
}

}  // namespace

const char* CutImageName(CutImage image) {
  switch (image) {
    case CutImage::Prefix:
      return "prefix";
    case CutImage::SectorSubset:
      return "sector subset";
    case CutImage::GarbageSector:
      return "garbage sector";
  }
  return "?";
}

void InstallPowerCutVfs(PowerCutOptions options) {
  State& s = S();
  s.options = std::move(options);
  // Taken from s.options, as options has been moved from.
  s.random.seed(s.options.seed);
  // Must come before the registration below: after it the default is this VFS, and each call would
  // forward to itself.
  s.system = sqlite3_vfs_find(nullptr);
  sqlite3_vfs& v = s.vfs;
  // Version 2 adds xCurrentTimeInt64; version 3 would promise system-call hooks that are not set
  // here.
  v.iVersion = 2;
  // SQLite allocates this much for each handle, so it has to cover File, not the system's handle.
  v.szOsFile = static_cast<int>(sizeof(File));
  v.mxPathname = s.system->mxPathname;
  v.zName = "hazine-power-cut";
  v.xOpen = Open;
  v.xDelete = Delete;
  v.xAccess = Access;
  v.xFullPathname = FullPathname;
  v.xDlOpen = DlOpen;
  v.xDlError = DlError;
  v.xDlSym = DlSym;
  v.xDlClose = DlClose;
  v.xRandomness = Randomness;
  v.xSleep = Sleep;
  v.xCurrentTime = CurrentTime;
  v.xGetLastError = GetLastError;
  v.xCurrentTimeInt64 = CurrentTimeInt64;
  sqlite3_vfs_register(&v, 1);
}

std::map<std::string, std::string> RebuildAfterCut(CutImage image) {
  std::map<std::string, std::string> files;
  // Files are rebuilt in path order from one generator, so the seed and the sequence of earlier
  // rebuilds decide the images.
  for (const auto& [path, tracked] : S().files) files[path] = Rebuild(tracked, image, S().random);
  return files;
}

}  // namespace hz::crash
