// The save file: one SQLite database in WAL mode with every commit synced, so a crash or a power cut
// costs at most the changes of the last second and never the file. Only content that is really
// unreadable is moved aside (with its -wal and -shm, byte for byte); a full disk, a read-only folder or
// a locked file keep the save where it is: it is read as far as it can be, and saving pauses and retries.
#include "store/sqlite/prefs_sqlite.hpp"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include <sqlite3.h>
#include <sys/stat.h>

namespace hz {
namespace {

namespace fs = std::filesystem;

// Stored in PRAGMA user_version: any other number means a file that is not (or not yet) ours.
constexpr int kSchemaVersion = 1;

// One row a key. Only the column of the row's type holds a value; WITHOUT ROWID keeps the rows in the
// key's own b-tree, since keys are all we ever look up by.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
    " ival INTEGER, rval REAL, sval TEXT) WITHOUT ROWID";

// What a save of the game can hold: its keys are short words with a number, its longest text is the
// player's name, and it has some fifty keys. A row beyond these is left out with a log line, so a save
// grown huge (or made hostile) still starts in a moment and in little memory.
constexpr std::size_t kMostKeyBytes = 256;
// A value longer than this is not even read: SQLite refuses it (SQLITE_TOOBIG) before it takes the
// memory, and its row is named in the log and left out while the rest of the save loads.
constexpr int kMostReadBytes = 1 << 20;
constexpr std::size_t kMostTextBytes = 4096;
constexpr int kMostRows = 1024;
// SQLite's own memory for the store: a few pages of cache and one row at a time need far less. A value
// too large for it fails to load (SQLITE_NOMEM) instead of taking the machine's memory.
constexpr sqlite3_int64 kMostStoreMemory = 24 << 20;
// The -shm of a save is a few dozen kilobytes; a larger one is not kept aside byte for byte.
constexpr std::uintmax_t kMostShmBytes = 4 << 20;

// The type column: numbers of the file format, kept apart from the enum so that reordering PrefType
// can never reinterpret old saves.
enum StoredType : int { kStoredInt = 0, kStoredFloat = 1, kStoredString = 2 };

void LogError(const Log* log, std::string_view line) {
  if (log != nullptr) log->Error(line);
}

void LogInfo(const Log* log, std::string_view line) {
  if (log != nullptr) log->Info(line);
}

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, const char* sql) {
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
  Statement& operator=(Statement&& other) noexcept {
    std::swap(stmt_, other.stmt_);
    return *this;
  }

  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }

  // Runs a statement that returns no rows and readies it for the next run.
  int Run() {
    int rc = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return rc;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

using Rows = std::vector<std::pair<std::string, PrefValue>>;

std::string ErrorText(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  // The connection's own message is about its last call, which is not always the failure at hand.
  if (db == nullptr || sqlite3_extended_errcode(db) == SQLITE_OK) return text;
  const std::string detail = sqlite3_errmsg(db);
  if (detail != text) text.append(": ").append(detail);
  return text;
}

// Only these answers say something about the bytes of the file; every other failure (a full disk, a
// read-only folder, a lock, no memory, a file out of reach) says nothing against the save.
bool ContentAtFault(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

enum class Access { ReadWrite, ReadOnly, Immutable };

// The result of trying to open the file as our save.
struct Opened {
  Db db;
  Rows rows;
  std::string failure;     // empty when db is usable
  bool damaged = false;    // the content itself is unreadable: the only reason to move a file aside
  int code = SQLITE_OK;    // SQLite's answer to the failing call, when it gave one
  bool truncated = false;  // more rows than the store reads
  bool held = false;       // another connection holds the file's lock (another copy of the game)
  bool tooLong = false;    // a row was longer than the store reads
};

// rc is SQLite's answer when it gave one; a failure found by our own checks (rc SQLITE_OK) is damage.
Opened Fail(Opened opened, std::string what, int rc = SQLITE_OK) {
  opened.failure = std::move(what);
  if (rc != SQLITE_OK) opened.failure.append(" (").append(ErrorText(opened.db.get(), rc)).append(")");
  opened.damaged = rc == SQLITE_OK || ContentAtFault(rc);
  opened.held = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
  opened.code = rc;
  // No checkpoint on this close (see TryOpen): the file and its -wal stay as they were on the disk.
  opened.db.reset();
  return opened;
}

// Runs a one-row pragma and gives its first column as text ("" when there is none).
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  Statement stmt(db, sql);
  if (!stmt) return sqlite3_errcode(db);
  int rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    out = text != nullptr ? text : "";
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, std::int64_t& out) {
  Statement stmt(db, sql);
  if (!stmt) return sqlite3_errcode(db);
  int rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW) {
    out = sqlite3_column_int64(stmt.get(), 0);
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnBytes(sqlite3_stmt* row, int column) {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, column));
  return std::string(bytes != nullptr ? bytes : "",
                     static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
}

// A column as a log line shows it: numbers as they are, texts quoted and cut to 64 bytes.
std::string ShownColumn(sqlite3_stmt* row, int column) {
  switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL:
      return "NULL";
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(row, column));
    case SQLITE_FLOAT: {
      char text[40];
      std::snprintf(text, sizeof text, "%.17g", sqlite3_column_double(row, column));
      return text;
    }
    default: {
      const std::size_t size = static_cast<std::size_t>(sqlite3_column_bytes(row, column));
      std::string bytes = ColumnBytes(row, column).substr(0, 64);
      for (char& c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 || c == '"') c = '?';
      std::string shown = "\"" + bytes + (size > 64 ? "...\"" : "\"");
      if (size > 64) shown += " (" + std::to_string(size) + " bytes)";
      return shown;
    }
  }
}

// The whole row as it was on the disk, so a row left out can still be put back by hand.
std::string ShownRow(sqlite3_stmt* row) {
  return "type " + ShownColumn(row, 1) + ", ival " + ShownColumn(row, 2) + ", rval " + ShownColumn(row, 3) +
         ", sval " + ShownColumn(row, 4);
}

// Turns one row into a value (given fresh), or says why it cannot be one.
std::string ReadRow(sqlite3_stmt* row, PrefValue& value) {
  if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return "the key is not text";
  if (static_cast<std::size_t>(sqlite3_column_bytes(row, 0)) > kMostKeyBytes)
    return "the key is longer than any key of the game";
  if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return "the type is not a number";
  switch (sqlite3_column_int64(row, 1)) {
    case kStoredInt: {
      if (sqlite3_column_type(row, 2) != SQLITE_INTEGER) return "an int without a whole number";
      const std::int64_t i = sqlite3_column_int64(row, 2);
      if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max()) {
        return "an int out of the 32-bit range";
      }
      value.type = PrefType::Int;
      value.i = static_cast<std::int32_t>(i);
      return {};
    }
    case kStoredFloat:
      // SQLite keeps a NaN as NULL, so a float saved as NaN comes back without a number.
      if (sqlite3_column_type(row, 3) == SQLITE_NULL) return "a float without a number (saved as NaN)";
      if (sqlite3_column_type(row, 3) != SQLITE_FLOAT) return "a float whose value is not a number";
      value.type = PrefType::Float;
      value.f = static_cast<float>(sqlite3_column_double(row, 3));
      return {};
    case kStoredString: {
      if (sqlite3_column_type(row, 4) != SQLITE_TEXT) return "a string without text";
      if (static_cast<std::size_t>(sqlite3_column_bytes(row, 4)) > kMostTextBytes) {
        return "a text longer than " + std::to_string(kMostTextBytes) + " bytes";
      }
      value.type = PrefType::String;
      value.s = ColumnBytes(row, 4);
      return {};
    }
    default:
      return "an unknown type";
  }
}

// A row too long to read at all, at offset at of the table: named in the log by its key where the key
// itself can be read, and left out.
void LeaveOutTooLong(sqlite3* db, int at, const std::string& path, const Log* log) {
  Statement keyAt(db, "SELECT key FROM prefs LIMIT 1 OFFSET ?1");
  std::string named = "row " + std::to_string(at + 1) + " (its key is longer than any key of the game)";
  if (keyAt) {
    sqlite3_bind_int(keyAt.get(), 1, at);
    if (sqlite3_step(keyAt.get()) == SQLITE_ROW) named = "key " + ShownColumn(keyAt.get(), 0);
  }
  LogError(log, "Save file " + path + ": skipped " + named + ": a row longer than " +
                    std::to_string(kMostReadBytes) +
                    " bytes, which no save of the game holds; it is left in the file unread");
}

// Reads the rows, at most kMostRows of them; a row that is not a value of ours is left out with a log
// line that shows it whole, before the game can write over it. A row too long to read is left out as
// well, and the reading goes on after it (the scan starts again at the next row).
int LoadRows(sqlite3* db, const std::string& path, const Log* log, Opened& opened) {
  const int readLimit = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMostReadBytes);
  struct RestoreLimit {
    sqlite3* db;
    int limit;
    ~RestoreLimit() { sqlite3_limit(db, SQLITE_LIMIT_LENGTH, limit); }
  } restore{db, readLimit};
  Statement stmt(db, "SELECT key, type, ival, rval, sval FROM prefs LIMIT -1 OFFSET ?1");
  if (!stmt) return sqlite3_errcode(db);
  int seen = 0;
  for (;;) {
    sqlite3_bind_int(stmt.get(), 1, seen);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      if (++seen > kMostRows) {
        opened.truncated = true;
        LogError(log, "Save file " + path + " holds more than " + std::to_string(kMostRows) +
                          " rows, more than the game ever writes; only the first " +
                          std::to_string(kMostRows) + " are read");
        return SQLITE_OK;
      }
      PrefValue value;
      std::string why = ReadRow(stmt.get(), value);
      if (why.empty()) {
        opened.rows.emplace_back(ColumnBytes(stmt.get(), 0), std::move(value));
        continue;
      }
      const bool named = sqlite3_column_type(stmt.get(), 0) == SQLITE_TEXT;
      LogError(log, "Save file " + path + ": skipped " +
                        (named ? "key " + ShownColumn(stmt.get(), 0) : "a row") + " (" +
                        ShownRow(stmt.get()) + "): " + why);
    }
    sqlite3_reset(stmt.get());
    if ((rc & 0xff) != SQLITE_TOOBIG) return rc == SQLITE_DONE ? SQLITE_OK : rc;
    LeaveOutTooLong(db, seen, path, log);
    opened.tooLong = true;
    if (++seen > kMostRows) return SQLITE_OK;
  }
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

bool NonEmpty(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return !ec && size > 0;
}

std::string Uri(const std::string& path, Access access) {
  // A file: URI with every byte that could be read as URI syntax escaped.
  std::string uri = "file:";
  for (unsigned char c : fs::absolute(path).string()) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  if (access == Access::ReadOnly) uri += "?mode=ro";
  // Immutable reads the file alone, without the -shm it cannot create on a full disk.
  if (access == Access::Immutable) uri += "?immutable=1";
  return uri;
}

// Binds a value to the statement "INSERT OR REPLACE INTO prefs(key, type, ival, rval, sval) VALUES(?1, ...)"
// and runs it.
int PutRow(Statement& upsert, const std::string& key, const PrefValue& value) {
  sqlite3_stmt* stmt = upsert.get();
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  switch (value.type) {
    case PrefType::Int:
      sqlite3_bind_int(stmt, 2, kStoredInt);
      sqlite3_bind_int(stmt, 3, value.i);
      break;
    case PrefType::Float:
      sqlite3_bind_int(stmt, 2, kStoredFloat);
      sqlite3_bind_double(stmt, 4, value.f);
      break;
    case PrefType::String:
      sqlite3_bind_int(stmt, 2, kStoredString);
      sqlite3_bind_text(stmt, 5, value.s.data(), static_cast<int>(value.s.size()), SQLITE_STATIC);
      break;
  }
  return upsert.Run();
}

constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO prefs(key, type, ival, rval, sval) VALUES(?1, ?2, ?3, ?4, ?5)";

// SQLite compares whole rows while it looks a key up, so every later write would read a row too long to
// read, and fail. The table with that row (and every other row as the disk had it) is kept under a name
// of its own, and the values read go into a new table of the save: the row left out is never written
// over, and saving goes on.
int KeepTheTooLongRowsApart(sqlite3* db, const Rows& rows, const std::string& path, const Log* log) {
  std::string apart = "prefs_left_out";
  for (int n = 2;; ++n) {
    std::int64_t taken = 0;
    const std::string query = "SELECT count(*) FROM sqlite_master WHERE name = '" + apart + "'";
    if (const int rc = QueryInt(db, query.c_str(), taken); rc != SQLITE_OK) return rc;
    if (taken == 0) break;
    apart = "prefs_left_out_" + std::to_string(n);
  }
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  const std::string rename = "ALTER TABLE prefs RENAME TO " + apart;
  if ((rc = sqlite3_exec(db, rename.c_str(), nullptr, nullptr, nullptr)) == SQLITE_OK &&
      (rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr)) == SQLITE_OK) {
    Statement upsert(db, kUpsert);
    for (const auto& [key, value] : rows) {
      if (!upsert || (rc = PutRow(upsert, key, value)) != SQLITE_DONE) break;
      rc = SQLITE_OK;
    }
    if (!upsert) rc = sqlite3_errcode(db);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
  }
  LogError(
      log,
      "Save file " + path +
          ": the values read were moved into a table of their own; the rows left out stay in the table " +
          apart + " of the file");
  return SQLITE_OK;
}

// Opens path as a save file: checks it whole, gives a new file its table (read-write only), and reads
// every row. Nothing of the file changes until it is known to be ours.
Opened TryOpen(const std::string& path, const Log* log, Access access) {
  Opened opened;
  sqlite3* raw = nullptr;
  const int flags = access == Access::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI
                                                : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
  int rc = sqlite3_open_v2(Uri(path, access).c_str(), &raw, flags, nullptr);
  opened.db.reset(raw);
  if (rc != SQLITE_OK) return Fail(std::move(opened), "cannot be opened", rc);
  sqlite3* db = raw;
  sqlite3_extended_result_codes(db, 1);
  // Closing the last connection would copy the -wal into the file and delete it: a file we go on to set
  // aside would then not be the file the player had. Allowed again once the file is known to be ours.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Another copy of the game may hold the file for a moment; the game thread waits only briefly.
  sqlite3_busy_timeout(db, 250);
  // One copy of the game per save: the first read takes the file's lock and the connection keeps it
  // until it closes, so a second copy can neither read nor write the file. The index of the -wal then
  // lives in this process's memory: there is no -shm that another program could shrink or make
  // read-only under the game (a mapped file that shrinks kills its reader with SIGBUS).
  if (access == Access::ReadWrite)
    sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);

  // quick_check reads every page: a truncated or damaged file fails here, not halfway through a game.
  std::string check;
  if ((rc = QueryText(db, "PRAGMA quick_check(1)", check)) != SQLITE_OK) {
    return Fail(std::move(opened), "cannot be read", rc);
  }
  // A page the check could not read is reported in its text ("unable to get the page. error code=13"):
  // that is the disk failing, not the file.
  if (const auto at = check.find("error code="); at != std::string::npos) {
    const int code = std::atoi(check.c_str() + at + 11);
    if (code != SQLITE_OK && !ContentAtFault(code)) return Fail(std::move(opened), "cannot be read", code);
  }
  if (check != "ok") return Fail(std::move(opened), "is damaged (" + check + ")");

  std::int64_t version = 0;
  std::int64_t objects = 0;
  if ((rc = QueryInt(db, "PRAGMA user_version", version)) != SQLITE_OK ||
      (rc = QueryInt(db, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK) {
    return Fail(std::move(opened), "cannot be read", rc);
  }
  const bool fresh = version == 0 && objects == 0;
  if (fresh && access == Access::ReadWrite) {
    // A new file (or an empty one, which SQLite reads as an empty database).
    const std::string create =
        std::string(kCreateTable) + "; PRAGMA user_version = " + std::to_string(kSchemaVersion);
    if ((rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) {
      return Fail(std::move(opened), "cannot be set up", rc);
    }
  } else if (fresh) {
    return opened;  // an empty file read without writing: no rows
  } else if (version != kSchemaVersion) {
    return Fail(std::move(opened), "is a database of another kind (version " + std::to_string(version) + ")");
  }

  if ((rc = LoadRows(db, path, log, opened)) != SQLITE_OK) {
    // A value too large for the store's memory is a row of no save of ours, yet it says nothing of the
    // rest of the file: the file stays, unread.
    const bool tooLarge = (rc & 0xff) == SQLITE_NOMEM || (rc & 0xff) == SQLITE_TOOBIG;
    Opened failed =
        Fail(std::move(opened),
             tooLarge ? "holds a value too large to read" : "has no readable table of saved values", rc);
    // SQLITE_ERROR here is a table that is not there or not ours ("no such table", "no such column").
    failed.damaged = !tooLarge && (failed.damaged || (rc & 0xff) == SQLITE_ERROR);
    return failed;
  }
  if (access != Access::ReadWrite) return opened;

  // Only now that the file is known to be ours may it be changed.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  std::string mode;
  QueryText(db, "PRAGMA journal_mode = WAL", mode);
  if (mode != "wal") {
    LogInfo(log, "Save file " + path + " keeps journal mode \"" + mode + "\" (WAL is not available)");
  }
  // Every commit reaches the disk before the flush counts as done: a power cut then costs at most the
  // changes since the last flush, a second of play. In WAL mode that is one sync a flush.
  sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  if (opened.tooLong && (rc = KeepTheTooLongRowsApart(db, opened.rows, path, log)) != SQLITE_OK) {
    return Fail(std::move(opened), "cannot keep a row too long to read apart from the saved values", rc);
  }
  return opened;
}

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

std::optional<std::string> ReadSmallFile(const std::string& path, std::uintmax_t most) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || size > most) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The files beside a save as they were before anything opened it: a reader makes a -wal and a -shm
// where there were none, and writes its index into the -shm.
struct SideFiles {
  bool wal = false;
  std::optional<std::string> shm;
};

SideFiles LookBeside(const std::string& path) {
  return {Exists(path + "-wal"), ReadSmallFile(path + "-shm", kMostShmBytes)};
}

// Moves the file with its -wal and -shm to a dated name that is not taken yet; no connection is open on
// them. Side files the checks made are not kept, and the -shm is put back as it was before them.
// Gives the new name, or "" when the file could not be moved.
// kind names why in the new name: "broken" for content that cannot be read, "replaced" for a file put in
// the save's place while the game had it open.
std::string SetAside(const std::string& path, const SideFiles& before, std::string& why,
                     const std::string& kind = "broken") {
  const std::string base = path + "." + kind + "-" + TimeStamp();
  std::string target = base;
  for (int n = 1; Exists(target) || Exists(target + "-wal") || Exists(target + "-shm"); ++n)
    target = base + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    why = ec.message();
    return {};
  }
  // A stale log next to a new file would be replayed into it: the log goes with the file it belongs to.
  for (const char* side : {"-wal", "-shm"}) {
    if (Exists(path + side)) fs::rename(path + side, target + side, ec);
  }
  if (before.shm) {
    std::ofstream(target + "-shm", std::ios::binary | std::ios::trunc) << *before.shm;
  } else {
    fs::remove(target + "-shm", ec);
  }
  if (!before.wal) fs::remove(target + "-wal", ec);
  return target;
}

// Stands in when the save cannot be read at all (not even read-only): the game plays on from the
// defaults, the file is left as it is, and every flush is refused, so nothing pretends to be saved and
// nothing of this game is written over the player's real progress.
class UnsavedPrefs final : public PrefsBackend {
 public:
  Rows LoadAll() override { return {}; }
  bool Write(const PrefChanges&) override { return false; }
  bool Paused() const override { return true; }
};

// Another copy of the game has the save open: this copy reads nothing of it and writes nothing to it.
class HeldPrefs final : public PrefsBackend {
 public:
  Rows LoadAll() override { return {}; }
  bool Write(const PrefChanges&) override { return false; }
  bool Paused() const override { return true; }
  bool HeldElsewhere() const override { return true; }
};

// Which file a path names: a file deleted, moved or replaced while the game has it open is told by its
// device and inode, or by its last name being gone.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

std::optional<FileId> IdAt(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || status.st_nlink == 0) return std::nullopt;
  return FileId{status.st_dev, status.st_ino};
}

class SqlitePrefs final : public PrefsBackend {
 public:
  // db empty: the save was read read-only; writing waits until the file can be opened for it.
  SqlitePrefs(Opened opened, std::string path, const Log* log)
      : rows_(std::move(opened.rows)), path_(std::move(path)), log_(log), id_(IdAt(path_)) {
    for (const auto& [key, value] : rows_) all_.insert_or_assign(key, value);
    if (opened.db) Attach(std::move(opened.db));
  }
  ~SqlitePrefs() override { Close(); }

  Rows LoadAll() override { return std::move(rows_); }

  bool Write(const PrefChanges& changes) override {
    if (!remake_ && id_ && IdAt(path_) != id_) LetGoOfTheLostFile();
    if (!db_ && !Reopen()) return false;
    // A file made anew takes every value the game holds, not only this batch's.
    const PrefChanges whole = remake_ ? Whole(changes) : PrefChanges{};
    const PrefChanges& batch = remake_ ? whole : changes;
    if (!begin_ || !commit_ || !rollback_ || !deleteAll_ || !upsert_) return Refused(SQLITE_ERROR);
    int rc = begin_.Run();
    if (rc != SQLITE_DONE) return Refused(rc);
    if (batch.deletedAll && (rc = deleteAll_.Run()) != SQLITE_DONE) return Refused(rc);
    for (const auto& [key, value] : batch.written) {
      if ((rc = Upsert(key, value)) != SQLITE_DONE) return Refused(rc);
    }
    if ((rc = commit_.Run()) != SQLITE_DONE) return Refused(rc);
    if (remake_) {
      LogError(log_, "Save file " + path_ + " is made again with all " +
                         std::to_string(batch.written.size()) + " values of the game");
    } else if (failing_) {
      LogInfo(log_, "Save file " + path_ + " is written again");
    }
    remake_ = false;
    failing_ = false;
    Remember(changes);
    walId_ = IdAt(path_ + "-wal");
    return true;
  }

  bool Paused() const override { return failing_ || !db_; }

  // Copies the -wal into the file and empties it, then closes: the file alone holds the save.
  void Close() override {
    if (!db_) return;
    sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    Detach();
  }

 private:
  void Attach(Db db) {
    db_ = std::move(db);
    sqlite3* raw = db_.get();
    begin_ = Statement(raw, "BEGIN IMMEDIATE");
    commit_ = Statement(raw, "COMMIT");
    rollback_ = Statement(raw, "ROLLBACK");
    deleteAll_ = Statement(raw, "DELETE FROM prefs");
    upsert_ = Statement(raw, kUpsert);
  }

  void Detach() {
    for (Statement* statement : {&begin_, &commit_, &rollback_, &deleteAll_, &upsert_})
      *statement = Statement();
    db_.reset();
  }

  // The path no longer names the file the game opened (a cleaner or a sync tool took the folder, the
  // player moved it, another file took its place): the old file is let go, a file put in its place is
  // moved aside, not written over, and the next write makes the save again at its path.
  void LetGoOfTheLostFile() {
    LogError(log_,
             "Save file " + path_ +
                 " was deleted, moved or replaced while the game ran; it is made again at its place from "
                 "the game's memory");
    // SQLite leaves the -wal of a file that moved where it was; its pages are the lost file's and must
    // not be read into whatever is at the path now.
    Detach();
    std::error_code ec;
    if (walId_ && IdAt(path_ + "-wal") == walId_) fs::remove(path_ + "-wal", ec);
    id_.reset();
    walId_.reset();
    remake_ = true;
    if (!Exists(path_)) return;
    std::string why;
    const std::string aside = SetAside(path_, LookBeside(path_), why, "replaced");
    if (!aside.empty()) {
      LogError(log_, "The file found at " + path_ + " was moved to " + aside);
    } else {
      LogError(log_, "The file found at " + path_ + " could not be moved aside (" + why + ")");
    }
  }

  // Every value the save should hold after changes: what the file took so far, then changes.
  PrefChanges Whole(const PrefChanges& changes) const {
    std::map<std::string, PrefValue> next;
    if (!changes.deletedAll) next = all_;
    for (const auto& [key, value] : changes.written) next.insert_or_assign(key, value);
    PrefChanges whole;
    whole.deletedAll = true;
    whole.written.assign(next.begin(), next.end());
    return whole;
  }

  void Remember(const PrefChanges& changes) {
    if (changes.deletedAll) all_.clear();
    for (const auto& [key, value] : changes.written) all_.insert_or_assign(key, value);
  }

  // A save read read-only gets its writable connection once the disk lets it; a save made anew gets
  // its folder again first.
  bool Reopen() {
    Log quiet;
    std::error_code ec;
    if (const fs::path folder = fs::path(path_).parent_path(); !folder.empty())
      fs::create_directories(folder, ec);
    Opened opened = TryOpen(path_, &quiet, Access::ReadWrite);
    if (!opened.failure.empty()) {
      if (!failing_) {
        const std::string why = opened.held ? "is open in another copy of the game" : opened.failure;
        LogError(log_, "Save file " + path_ + " " + why + "; saving is paused and retried");
      }
      failing_ = true;
      return false;
    }
    Attach(std::move(opened.db));
    id_ = IdAt(path_);
    return true;
  }

  int Upsert(const std::string& key, const PrefValue& value) { return PutRow(upsert_, key, value); }

  // Undoes the open transaction; the log hears of a failing device once, not on every retry.
  bool Refused(int rc) {
    std::string error = ErrorText(db_.get(), rc);
    if (!sqlite3_get_autocommit(db_.get())) rollback_.Run();
    if (!failing_) {
      LogError(log_, "Save file " + path_ + " was not written (" + error + "); saving is paused and retried");
    }
    failing_ = true;
    return false;
  }

  Db db_;
  Rows rows_;
  std::string path_;
  const Log* log_;
  // Declared after db_, so they are finalised first and the connection then closes cleanly.
  Statement begin_, commit_, rollback_, deleteAll_, upsert_;
  bool failing_ = false;
  // The file the save is: what its path named when it was opened.
  std::optional<FileId> id_;
  // Its -wal after the last write.
  std::optional<FileId> walId_;
  // Every value the file holds, as the game wrote it, so a lost file can be made again whole.
  std::map<std::string, PrefValue> all_;
  // The next write makes the file anew with every value.
  bool remake_ = false;
};

// The save could not be opened for writing although its content may be fine: read it as far as the
// disk allows, change nothing, and let the writes wait.
std::unique_ptr<PrefsBackend> OpenWithoutWriting(const std::string& path, const std::string& failure,
                                                 const Log* log) {
  Opened opened = TryOpen(path, log, Access::ReadOnly);
  // On a full disk even a reader cannot make its -shm; the file alone is the whole save when it has no
  // -wal with changes of its own.
  // Not past a lock, though: whoever holds it may be writing the file this moment.
  const int primary = opened.code & 0xff;
  const bool held = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
  if (!opened.failure.empty() && !opened.damaged && !held && !NonEmpty(path + "-wal")) {
    opened = TryOpen(path, log, Access::Immutable);
  }
  if (opened.failure.empty()) {
    LogError(log, "Save file " + path + " " + failure +
                      "; it was read without writing, and saving is paused and "
                      "retried");
    opened.db.reset();
    return std::make_unique<SqlitePrefs>(std::move(opened), path, log);
  }
  LogError(log, "Save file " + path + " " + failure + ", and without writing it " + opened.failure +
                    " too; it is left as it is, and this game starts from the defaults without being saved");
  return std::make_unique<UnsavedPrefs>();
}

}  // namespace

std::unique_ptr<PrefsBackend> OpenSqlitePrefs(const std::string& path, const Log* log) {
  if (path.empty()) {
    LogError(log,
             "There is no folder for the save file (no XDG_DATA_HOME, no HOME and no home folder in the "
             "user's account); this game will not be saved");
    return std::make_unique<UnsavedPrefs>();
  }
  // Set once for the process, unless someone chose a lower bound already.
  const sqlite3_int64 bound = sqlite3_hard_heap_limit64(-1);
  if (bound == 0 || bound > kMostStoreMemory) sqlite3_hard_heap_limit64(kMostStoreMemory);

  const fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);

  const SideFiles before = LookBeside(path);
  Opened opened = TryOpen(path, log, Access::ReadWrite);
  if (opened.held) {
    LogError(log, "Save file " + path +
                      " is open in another copy of the game; this copy neither reads nor writes it");
    return std::make_unique<HeldPrefs>();
  }
  if (!opened.failure.empty() && !opened.damaged && Exists(path)) {
    return OpenWithoutWriting(path, opened.failure, log);
  }
  if (!opened.failure.empty() && opened.damaged && Exists(path)) {
    std::string why;
    const std::string backup = SetAside(path, before, why);
    if (backup.empty()) {
      LogError(log, "Save file " + path + " " + opened.failure + " and could not be moved aside (" + why +
                        "); this game will not be saved");
      return std::make_unique<UnsavedPrefs>();
    }
    LogError(log, "Save file " + path + " " + opened.failure + "; it was moved to " + backup +
                      " and the game starts from a new save");
    opened = TryOpen(path, log, Access::ReadWrite);
  }
  if (!opened.failure.empty()) {
    LogError(log, "Save file " + path + " " + opened.failure + "; this game will not be saved");
    return std::make_unique<UnsavedPrefs>();
  }
  return std::make_unique<SqlitePrefs>(std::move(opened), path, log);
}

}  // namespace hz
