// The save file: one SQLite database in WAL mode, so a crash can cost the last unflushed changes but
// never the file. A file we cannot read is moved aside, never written over, and the game starts afresh.
#include "store/sqlite/prefs_sqlite.hpp"

#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include <sqlite3.h>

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

// The result of trying to open the file as our save.
struct Opened {
  Db db;
  Rows rows;
  std::string failure;       // empty when db is usable
  bool fileAtFault = false;  // false when the file may be fine and only in use or out of reach
};

// rc is SQLite's answer when it gave one; a failure found by our own checks has none (SQLITE_OK).
Opened Fail(Opened opened, std::string what, int rc = SQLITE_OK) {
  opened.failure = std::move(what);
  if (rc != SQLITE_OK) opened.failure.append(" (").append(ErrorText(opened.db.get(), rc)).append(")");
  // A locked or busy file belongs to another running copy of the game; that is no reason to move it.
  const int primary = rc & 0xff;
  opened.fileAtFault = primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_NOMEM;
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

std::string KeyText(sqlite3_stmt* row) {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 0));
  return std::string(bytes != nullptr ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
}

// Turns one row into a value (given fresh), or says why it cannot be one.
std::string ReadRow(sqlite3_stmt* row, PrefValue& value) {
  if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return "the key is not text";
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
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 4));
      value.type = PrefType::String;
      value.s.assign(bytes != nullptr ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 4)));
      return {};
    }
    default:
      return "an unknown type";
  }
}

// Reads every row; a row that is not a value of ours is left out with a log line.
int LoadRows(sqlite3* db, const std::string& path, const Log* log, Rows& rows) {
  Statement stmt(db, "SELECT key, type, ival, rval, sval FROM prefs");
  if (!stmt) return sqlite3_errcode(db);
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    PrefValue value;
    std::string why = ReadRow(stmt.get(), value);
    if (why.empty()) {
      rows.emplace_back(KeyText(stmt.get()), std::move(value));
      continue;
    }
    const bool named = sqlite3_column_type(stmt.get(), 0) == SQLITE_TEXT;
    LogError(log, "Save file " + path + ": skipped " +
                      (named ? "key \"" + KeyText(stmt.get()) + "\"" : "a row") + ": " + why);
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Opens path as a save file: checks it whole, gives a new file its table, and reads every row.
Opened TryOpen(const std::string& path, const Log* log) {
  Opened opened;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  opened.db.reset(raw);
  if (rc != SQLITE_OK) return Fail(std::move(opened), "cannot be opened", rc);
  sqlite3* db = raw;
  sqlite3_extended_result_codes(db, 1);
  // Another copy of the game may hold the file for a moment; the game thread waits only briefly.
  sqlite3_busy_timeout(db, 250);

  // quick_check reads every page: a truncated or damaged file fails here, not halfway through a game.
  std::string check;
  if ((rc = QueryText(db, "PRAGMA quick_check(1)", check)) != SQLITE_OK) {
    return Fail(std::move(opened), "cannot be read", rc);
  }
  if (check != "ok") return Fail(std::move(opened), "is damaged (" + check + ")");

  std::int64_t version = 0;
  std::int64_t objects = 0;
  if ((rc = QueryInt(db, "PRAGMA user_version", version)) != SQLITE_OK ||
      (rc = QueryInt(db, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK) {
    return Fail(std::move(opened), "cannot be read", rc);
  }
  if (version == 0 && objects == 0) {
    // A new file (or an empty one, which SQLite reads as an empty database).
    const std::string create =
        std::string(kCreateTable) + "; PRAGMA user_version = " + std::to_string(kSchemaVersion);
    if ((rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) {
      return Fail(std::move(opened), "cannot be set up", rc);
    }
  } else if (version != kSchemaVersion) {
    return Fail(std::move(opened), "is a database of another kind (version " + std::to_string(version) + ")");
  }

  if ((rc = LoadRows(db, path, log, opened.rows)) != SQLITE_OK) {
    return Fail(std::move(opened), "has no readable table of saved values", rc);
  }

  // Only now that the file is known to be ours may it be changed: a file set aside keeps its bytes.
  std::string mode;
  QueryText(db, "PRAGMA journal_mode = WAL", mode);
  if (mode == "wal") {
    // In WAL mode NORMAL still never corrupts the file; it only lets a crash drop the last commits.
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  } else {
    LogInfo(log, "Save file " + path + " keeps journal mode \"" + mode + "\" (WAL is not available)");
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

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Moves the file (and its write-ahead log, which belongs to it) to a dated name that is not taken yet.
// Gives the new name, or "" when the file could not be moved.
std::string SetAside(const std::string& path, std::string& why) {
  const std::string base = path + ".broken-" + TimeStamp();
  std::string target = base;
  for (int n = 1; Exists(target) || Exists(target + "-wal"); ++n) target = base + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    why = ec.message();
    return {};
  }
  // A stale log next to a new file would be replayed into it; the shared-memory index is rebuilt.
  for (const char* side : {"-wal", "-shm"}) {
    if (Exists(path + side)) fs::rename(path + side, target + side, ec);
  }
  return target;
}

// Stands in when no save file can be used at all: the game plays on from memory, and every flush is
// refused, so the changes stay marked and nothing pretends to be saved.
class UnsavedPrefs final : public PrefsBackend {
 public:
  Rows LoadAll() override { return {}; }
  bool Write(const PrefChanges&) override { return false; }
};

class SqlitePrefs final : public PrefsBackend {
 public:
  SqlitePrefs(Opened opened, std::string path, const Log* log)
      : db_(std::move(opened.db)), rows_(std::move(opened.rows)), path_(std::move(path)), log_(log) {
    sqlite3* db = db_.get();
    begin_ = Statement(db, "BEGIN IMMEDIATE");
    commit_ = Statement(db, "COMMIT");
    rollback_ = Statement(db, "ROLLBACK");
    deleteAll_ = Statement(db, "DELETE FROM prefs");
    upsert_ =
        Statement(db, "INSERT OR REPLACE INTO prefs(key, type, ival, rval, sval) VALUES(?1, ?2, ?3, ?4, ?5)");
  }

  Rows LoadAll() override { return std::move(rows_); }

  bool Write(const PrefChanges& changes) override {
    if (!begin_ || !commit_ || !rollback_ || !deleteAll_ || !upsert_) return Refused(SQLITE_ERROR);
    int rc = begin_.Run();
    if (rc != SQLITE_DONE) return Refused(rc);
    if (changes.deletedAll && (rc = deleteAll_.Run()) != SQLITE_DONE) return Refused(rc);
    for (const auto& [key, value] : changes.written) {
      if ((rc = Upsert(key, value)) != SQLITE_DONE) return Refused(rc);
    }
    if ((rc = commit_.Run()) != SQLITE_DONE) return Refused(rc);
    failing_ = false;
    return true;
  }

 private:
  int Upsert(const std::string& key, const PrefValue& value) {
    sqlite3_stmt* stmt = upsert_.get();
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
    return upsert_.Run();
  }

  // Undoes the open transaction; the log hears of a failing device once, not on every retry.
  bool Refused(int rc) {
    std::string error = ErrorText(db_.get(), rc);
    if (!sqlite3_get_autocommit(db_.get())) rollback_.Run();
    if (!failing_) LogError(log_, "Save file " + path_ + " was not written: " + error + "; retrying");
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
};

}  // namespace

std::unique_ptr<PrefsBackend> OpenSqlitePrefs(const std::string& path, const Log* log) {
  const fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);

  Opened opened = TryOpen(path, log);
  if (!opened.failure.empty() && opened.fileAtFault && Exists(path)) {
    std::string why;
    const std::string backup = SetAside(path, why);
    if (backup.empty()) {
      LogError(log, "Save file " + path + " " + opened.failure + " and could not be moved aside (" + why +
                        "); this game will not be saved");
      return std::make_unique<UnsavedPrefs>();
    }
    LogError(log, "Save file " + path + " " + opened.failure + "; it was moved to " + backup +
                      " and the game starts from a new save");
    opened = TryOpen(path, log);
  }
  if (!opened.failure.empty()) {
    LogError(log, "Save file " + path + " " + opened.failure + "; this game will not be saved");
    return std::make_unique<UnsavedPrefs>();
  }
  return std::make_unique<SqlitePrefs>(std::move(opened), path, log);
}

}  // namespace hz
