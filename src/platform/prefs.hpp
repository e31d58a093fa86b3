// The saved-state store: ints, floats and texts under text keys. Every value lives in memory, so a
// write costs a map update; a backend keeps the device copy and receives the changed keys in batches.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/log.hpp"

namespace hz {

enum class PrefType { Int, Float, String };

// The values a key can hold, both ends included.
template <class T>
struct PrefRange {
  T lowest, highest;
  constexpr bool Holds(T value) const { return value >= lowest && value <= highest; }
};
using IntRange = PrefRange<std::int32_t>;
using FloatRange = PrefRange<float>;

struct PrefValue {
  PrefType type = PrefType::Int;
  std::int32_t i = 0;
  float f = 0;
  std::string s;
};

// What a backend must write: the keys changed since the last flush (with their values) and whether the
// whole store was deleted before those changes.
struct PrefChanges {
  bool deletedAll = false;
  std::vector<std::pair<std::string, PrefValue>> written;
};

class PrefsBackend {
 public:
  virtual ~PrefsBackend() = default;
  // Reads every stored key. A store that cannot be read is set aside by the backend (with a log line)
  // and yields no keys.
  virtual std::vector<std::pair<std::string, PrefValue>> LoadAll() = 0;
  // Writes the changes in one transaction; false when the device refused them (they stay dirty).
  virtual bool Write(const PrefChanges& changes) = 0;
  // True while the device cannot take writes (a full disk, a read-only or locked file, a save that
  // could only be read): the changes wait and are offered again.
  virtual bool Paused() const { return false; }
  // Makes the device copy whole on its own and lets go of it (an orderly stop); a later write opens it
  // again.
  virtual void Close() {}
  // True when another copy of the game has the save open: this one read nothing of it and writes
  // nothing to it, and the host ends it (status 4) before the game begins.
  virtual bool HeldElsewhere() const { return false; }
  // True when changes that Write took have not reached the device (a backend that writes later, on a
  // thread of its own); asked after Close, when the last attempt has been made.
  virtual bool Unsaved() const { return false; }
};

class Prefs {
 public:
  // Memory only: nothing is kept after the process ends (tests, hazine-sim without --store).
  explicit Prefs(const Log* log = nullptr);
  // Keeps its device copy through the backend; loads every key at once.
  Prefs(std::unique_ptr<PrefsBackend> backend, const Log* log = nullptr);
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Reads give the default when the key is missing or holds another type; a float key holding NaN or
  // an infinity also gives the default (with a log line), so no such value reaches the game.
  std::int32_t GetInt(std::string_view key, std::int32_t fallback) const;
  float GetFloat(std::string_view key, float fallback) const;
  std::string GetString(std::string_view key, std::string_view fallback) const;
  // As above, and a value outside lowest..highest (both included) also gives the default with a log
  // line: a save edited by hand or damaged on the disk must not show a clock at 13:-2147483580.
  std::int32_t GetInt(std::string_view key, std::int32_t fallback, std::int32_t lowest,
                      std::int32_t highest) const;
  float GetFloat(std::string_view key, float fallback, float lowest, float highest) const;
  std::int32_t GetInt(std::string_view key, std::int32_t fallback, IntRange range) const {
    return GetInt(key, fallback, range.lowest, range.highest);
  }
  float GetFloat(std::string_view key, float fallback, FloatRange range) const {
    return GetFloat(key, fallback, range.lowest, range.highest);
  }
  bool Has(std::string_view key) const;

  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteAll();
  // Deletes every key and writes these instead; the device copy takes both in one flush, so it holds
  // either the old save or the new one.
  void ReplaceAll(const std::vector<std::pair<std::string, PrefValue>>& entries);

  // Every key with its value, sorted by key (byte order of the UTF-8 text).
  std::vector<std::pair<std::string, PrefValue>> Entries() const;

  // Device copy. Flush writes what changed since the last flush; FlushIfDue does so once a second of
  // real time has passed since the first unflushed change. Both are cheap when nothing changed.
  bool Flush();
  void FlushIfDue(double realSeconds);
  bool Dirty() const;
  // The end of a run: writes what changed and closes the device copy. False when changes were left
  // unsaved, which the host tells the player (the game itself never hears of it). This is the last
  // attempt: the store's destructor writes nothing that Close could not, so what the host reported
  // stays true; only a write after Close makes the destructor close again.
  bool Close();
  // True while saving is paused: the device refused the last write or cannot take writes at all. The
  // game plays on; the host shows it, and the store keeps trying once a second.
  bool SavingPaused() const;
  // True when another copy of the game has the save open (see PrefsBackend::HeldElsewhere).
  bool HeldElsewhere() const;

  // While sealed, writes and deletes are ignored (after a bankruptcy has emptied the store, nothing of
  // the stopped game may be saved again); loading a scene unseals it.
  void Seal(bool sealed) { sealed_ = sealed; }
  bool Sealed() const { return sealed_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool sealed_ = false;
  // Close has run and nothing was written since.
  bool closed_ = false;
};

}  // namespace hz
