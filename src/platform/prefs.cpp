// The saved-state store in memory, with write-behind to a backend: the game writes on every tap and
// every game minute, so a write only updates a map entry and marks it; the device sees batches.
#include "platform/prefs.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

namespace hz {
namespace {

// Hashes std::string and std::string_view alike, so a lookup by a view needs no temporary string.
// Deliberately not noexcept: the standard library's hash table then keeps each entry's hash code, so a
// lookup in a large store compares codes before it compares key texts and never rehashes on growth.
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

const char* TypeName(PrefType type) {
  switch (type) {
    case PrefType::Int:
      return "int";
    case PrefType::Float:
      return "float";
    case PrefType::String:
      return "string";
  }
  return "?";
}

// A value of another type than the one it replaces starts from zeros, so no old text lingers in it.
PrefValue Emptied(PrefType type) {
  PrefValue value;
  value.type = type;
  return value;
}

// A real-time second between flushes: a crash loses at most that much play.
constexpr double kFlushInterval = 1.0;

}  // namespace

struct Prefs::Impl {
  struct Entry {
    PrefValue value;
    bool dirty = false;
    // A bad read is reported once per key (reads repeat every scene start); a write clears it.
    mutable bool reported = false;
  };
  using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

  Map entries;
  // Entries changed since the last flush, each once. Map nodes never move, so the pointers stay
  // valid until the entries are erased, which only DeleteAll does (and it empties this list too).
  std::vector<Map::value_type*> dirty;
  bool deletedAll = false;
  // Real time at which FlushIfDue first saw unflushed changes.
  std::optional<double> pendingSince;
  std::unique_ptr<PrefsBackend> backend;
  const Log* log = nullptr;
  // The backend refused the last batch it was given.
  bool refused = false;

  const Entry* Find(std::string_view key) const {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
  }

  // The entry to write under key, created when missing, and marked for the next flush.
  Entry& Slot(std::string_view key) {
    auto it = entries.find(key);
    if (it == entries.end()) it = entries.emplace(std::string(key), Entry{}).first;
    Entry& entry = it->second;
    if (!entry.dirty) {
      entry.dirty = true;
      dirty.push_back(&*it);
    }
    entry.reported = false;
    return entry;
  }

  void ReportOnce(std::string_view key, const Entry& entry, std::string_view what) const {
    if (entry.reported || log == nullptr) return;
    entry.reported = true;
    std::string line = "Prefs: key \"";
    line.append(key).append("\" ").append(what).append("; the default is used");
    log->Error(line);
  }

  void ReportWrongType(std::string_view key, const Entry& entry, PrefType wanted) const {
    std::string what = "holds a ";
    what.append(TypeName(entry.value.type)).append(", read as ").append(TypeName(wanted));
    ReportOnce(key, entry, what);
  }

  void MarkClean() {
    for (auto* kv : dirty) kv->second.dirty = false;
    dirty.clear();
    deletedAll = false;
    pendingSince.reset();
  }
};

Prefs::Prefs(const Log* log) : impl_(std::make_unique<Impl>()) {
  impl_->log = log;
}

Prefs::Prefs(std::unique_ptr<PrefsBackend> backend, const Log* log) : Prefs(log) {
  impl_->backend = std::move(backend);
  if (!impl_->backend) return;
  for (auto& [key, value] : impl_->backend->LoadAll()) {
    impl_->entries.insert_or_assign(std::move(key), Impl::Entry{std::move(value)});
  }
}

Prefs::~Prefs() {
  // The backend has said in its log what it could not write; there is no one left to tell here.
  if (!closed_) Close();
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t fallback) const {
  const Impl::Entry* entry = impl_->Find(key);
  if (entry == nullptr) return fallback;
  if (entry->value.type != PrefType::Int) {
    impl_->ReportWrongType(key, *entry, PrefType::Int);
    return fallback;
  }
  return entry->value.i;
}

float Prefs::GetFloat(std::string_view key, float fallback) const {
  const Impl::Entry* entry = impl_->Find(key);
  if (entry == nullptr) return fallback;
  if (entry->value.type != PrefType::Float) {
    impl_->ReportWrongType(key, *entry, PrefType::Float);
    return fallback;
  }
  const float value = entry->value.f;
  if (!std::isfinite(value)) {
    impl_->ReportOnce(key, *entry, std::isnan(value) ? "holds NaN" : "holds an infinity");
    return fallback;
  }
  return value;
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) const {
  const Impl::Entry* entry = impl_->Find(key);
  if (entry == nullptr) return std::string(fallback);
  if (entry->value.type != PrefType::String) {
    impl_->ReportWrongType(key, *entry, PrefType::String);
    return std::string(fallback);
  }
  return entry->value.s;
}

namespace {

template <class T>
std::string RangeText(T lowest, T highest) {
  auto text = [](T v) {
    if constexpr (std::is_floating_point_v<T>) {
      if (std::isinf(v)) return std::string(v < 0 ? "-inf" : "inf");
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
      return std::string(buffer);
    } else {
      return std::to_string(v);
    }
  };
  return text(lowest) + " to " + text(highest);
}

}  // namespace

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t fallback, std::int32_t lowest,
                           std::int32_t highest) const {
  const std::int32_t value = GetInt(key, fallback);
  if (value >= lowest && value <= highest) return value;
  if (const Impl::Entry* entry = impl_->Find(key)) {
    impl_->ReportOnce(key, *entry,
                      "holds " + std::to_string(value) + ", outside " + RangeText(lowest, highest));
  }
  return fallback;
}

float Prefs::GetFloat(std::string_view key, float fallback, float lowest, float highest) const {
  const float value = GetFloat(key, fallback);
  if (value >= lowest && value <= highest) return value;
  if (const Impl::Entry* entry = impl_->Find(key)) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.9g", static_cast<double>(value));
    impl_->ReportOnce(key, *entry, std::string("holds ") + shown + ", outside " + RangeText(lowest, highest));
  }
  return fallback;
}

bool Prefs::Has(std::string_view key) const {
  return impl_->Find(key) != nullptr;
}

void Prefs::SetInt(std::string_view key, std::int32_t value) {
  if (sealed_) return;
  closed_ = false;
  PrefValue& slot = impl_->Slot(key).value;
  if (slot.type != PrefType::Int) slot = Emptied(PrefType::Int);
  slot.i = value;
}

void Prefs::SetFloat(std::string_view key, float value) {
  if (sealed_) return;
  closed_ = false;
  PrefValue& slot = impl_->Slot(key).value;
  if (slot.type != PrefType::Float) slot = Emptied(PrefType::Float);
  slot.f = value;
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  if (sealed_) return;
  closed_ = false;
  PrefValue& slot = impl_->Slot(key).value;
  if (slot.type != PrefType::String) slot = Emptied(PrefType::String);
  slot.s.assign(value);
}

void Prefs::DeleteAll() {
  if (sealed_) return;
  closed_ = false;
  // The entries go, and with them every pointer to them; the backend learns of the delete at the next
  // flush, ahead of whatever is written after it.
  impl_->dirty.clear();
  impl_->entries.clear();
  impl_->deletedAll = true;
}

void Prefs::ReplaceAll(const std::vector<std::pair<std::string, PrefValue>>& entries) {
  if (sealed_) return;
  DeleteAll();
  for (const auto& [key, value] : entries) {
    switch (value.type) {
      case PrefType::Int:
        SetInt(key, value.i);
        break;
      case PrefType::Float:
        SetFloat(key, value.f);
        break;
      case PrefType::String:
        SetString(key, value.s);
        break;
    }
  }
}

std::vector<std::pair<std::string, PrefValue>> Prefs::Entries() const {
  std::vector<std::pair<std::string, PrefValue>> all;
  all.reserve(impl_->entries.size());
  for (const auto& [key, entry] : impl_->entries) all.emplace_back(key, entry.value);
  // std::string compares its bytes as unsigned char, so this is the byte order of the UTF-8 text.
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return all;
}

bool Prefs::Flush() {
  Impl& m = *impl_;
  if (!Dirty()) {
    m.pendingSince.reset();
    return true;
  }
  if (m.backend) {
    PrefChanges changes;
    changes.deletedAll = m.deletedAll;
    changes.written.reserve(m.dirty.size());
    for (const auto* kv : m.dirty) changes.written.emplace_back(kv->first, kv->second.value);
    // A refused write leaves everything marked, so the same changes go out at the next attempt.
    m.refused = !m.backend->Write(changes);
    if (m.refused) return false;
  }
  m.MarkClean();
  return true;
}

void Prefs::FlushIfDue(double realSeconds) {
  Impl& m = *impl_;
  if (!Dirty()) {
    m.pendingSince.reset();
    return;
  }
  // The host calls this every frame; the first call that sees a change starts the second.
  if (!m.pendingSince) {
    m.pendingSince = realSeconds;
    return;
  }
  if (realSeconds - *m.pendingSince < kFlushInterval) return;
  // A device that refused the write is asked again a second later, not on every frame.
  if (!Flush()) m.pendingSince = realSeconds;
}

bool Prefs::Dirty() const {
  return impl_->deletedAll || !impl_->dirty.empty();
}

bool Prefs::Close() {
  bool saved = Flush();
  if (impl_->backend) {
    impl_->backend->Close();
    saved = saved && !impl_->backend->Unsaved();
  }
  closed_ = true;
  return saved;
}

bool Prefs::SavingPaused() const {
  const Impl& m = *impl_;
  return m.backend && (m.refused || m.backend->Paused());
}

bool Prefs::HeldElsewhere() const {
  return impl_->backend && impl_->backend->HeldElsewhere();
}

}  // namespace hz
