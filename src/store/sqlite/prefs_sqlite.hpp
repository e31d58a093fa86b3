// The device backend of the saved-state store: one SQLite file in WAL mode, written in transactions
// with bound parameters. A file that cannot be opened or read is moved aside to a dated backup.
#pragma once
#include <memory>
#include <string>

#include "platform/prefs.hpp"

namespace hz {

// Opens (or creates) the save file at path. Never fails: an unusable file is renamed to
// "<path>.broken-YYYYMMDD-HHMMSS" with a log line at error level, and a fresh file is started. An empty
// path (the user has no data folder) gives a store that saves nothing, with a log line saying so.
std::unique_ptr<PrefsBackend> OpenSqlitePrefs(const std::string& path, const Log* log);

}  // namespace hz
