// The browser's device store: the page's IndexedDB save (page/store.js), one record a key (its value
// written with its type), written behind like the SQLite file, each flush one transaction. A full quota
// or a damaged item never throws: the player is told, the game goes on.
#pragma once
#include <memory>
#include <string>

#include "platform/prefs.hpp"

namespace hz {

// What the page shows the player about the save (a line of text above the game; empty hides it).
class StoreNotices {
 public:
  virtual ~StoreNotices() = default;
  virtual void Notice(const std::string& text) = 0;
};

// Item values: "i:13", "f:12.5" (the shortest text that reads back as the same float), "s:Ayşe".
std::string EncodeStoredValue(const PrefValue& value);
// False for an item the game did not write (a wrong type letter, a number that does not read).
bool DecodeStoredValue(const std::string& text, PrefValue& value);

// readOnly: another tab of the game holds the save; this one reads it and writes nothing.
std::unique_ptr<PrefsBackend> OpenIndexedDbPrefs(const Log* log, StoreNotices* notices, bool readOnly);

}  // namespace hz
