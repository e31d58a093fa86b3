// IndexedDB through the page's script: the records were read before the game started; each flush is
// handed over as one batch, which the page commits in one transaction (and keeps and tries again while
// the browser refuses it, telling the player).
#include "host/web/indexed_db_prefs.hpp"

#include <emscripten.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/float_text.hpp"

namespace hz {
namespace {

// Every record of the save as JSON [[key, value], ...] (malloc'ed, the caller frees it).
EM_JS(char*, hz_js_store_read, (), { return allocateUTF8(JSON.stringify(hazineWeb.storeItems || [])); });
// Hands {"clear": bool, "set": [[key, value], ...]} to the page's store: 0 taken, 2 this tab does not
// write.
EM_JS(int, hz_js_store_write, (const char* json),
      { return hazineStore.write(JSON.parse(UTF8ToString(json))); });
// True while the browser refuses the save (the changes wait in the page and are tried each second).
EM_JS(int, hz_js_store_paused, (), { return hazineStore.paused ? 1 : 0; });
// Keeps a damaged record aside, so nothing of it is lost, and frees its place.
EM_JS(void, hz_js_store_set_aside, (const char* key), { hazineStore.setAside(UTF8ToString(key)); });

constexpr const char* kDamagedNotice =
    "Kayıttaki bir değer okunamadı; yerine başlangıç değeri kullanılıyor (eski değer ayrıca saklandı).";
constexpr const char* kReadOnlyNotice = "Oyun başka bir sekmede açık: bu sekme kaydetmiyor.";

class IndexedDbPrefs final : public PrefsBackend {
 public:
  IndexedDbPrefs(const Log* log, StoreNotices* notices, bool readOnly)
      : log_(log), notices_(notices), readOnly_(readOnly) {}

  std::vector<std::pair<std::string, PrefValue>> LoadAll() override {
    std::vector<std::pair<std::string, PrefValue>> out;
    char* raw = hz_js_store_read();
    nlohmann::json items = nlohmann::json::parse(raw, nullptr, false);
    std::free(raw);
    if (!items.is_array()) items = nlohmann::json::array();
    bool damaged = false;
    for (const auto& item : items) {
      if (!item.is_array() || item.size() != 2 || !item[0].is_string() || !item[1].is_string()) continue;
      std::string key = item[0].get<std::string>();
      PrefValue value;
      if (DecodeStoredValue(item[1].get<std::string>(), value)) {
        out.emplace_back(std::move(key), std::move(value));
        continue;
      }
      damaged = true;
      if (log_) log_->Error("store: the item of '" + key + "' is damaged; the game uses its default");
      if (!readOnly_) hz_js_store_set_aside(key.c_str());
    }
    if (readOnly_)
      Tell(kReadOnlyNotice);
    else if (damaged)
      Tell(kDamagedNotice);
    return out;
  }

  bool Write(const PrefChanges& changes) override {
    if (readOnly_) return true;  // the other tab keeps the save; this one's changes are not kept
    nlohmann::json set = nlohmann::json::array();
    for (const auto& [key, value] : changes.written) set.push_back({key, EncodeStoredValue(value)});
    nlohmann::json batch = {{"clear", changes.deletedAll}, {"set", std::move(set)}};
    // Taken by the page's store even when the browser then refuses it: the page keeps the batch whole
    // and tries it again, so the game's memory and the page agree on what is still to be written.
    hz_js_store_write(batch.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return true;
  }

  bool Paused() const override { return hz_js_store_paused() != 0; }

 private:
  void Tell(const std::string& text) {
    if (notices_) notices_->Notice(text);
  }

  const Log* log_;
  StoreNotices* notices_;
  bool readOnly_;
};

}  // namespace

std::string EncodeStoredValue(const PrefValue& value) {
  switch (value.type) {
    case PrefType::Int:
      return "i:" + std::to_string(value.i);
    case PrefType::Float:
      return "f:" + ShortestFloatText(value.f);
    case PrefType::String:
      return "s:" + value.s;
  }
  return "";
}

bool DecodeStoredValue(const std::string& text, PrefValue& value) {
  if (text.size() < 2 || text[1] != ':') return false;
  std::string body = text.substr(2);
  switch (text[0]) {
    case 'i': {
      if (body.empty()) return false;
      errno = 0;
      char* end = nullptr;
      long v = std::strtol(body.c_str(), &end, 10);
      if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
      value = {PrefType::Int, static_cast<std::int32_t>(v), 0, {}};
      return true;
    }
    case 'f': {
      if (body.empty()) return false;
      char* end = nullptr;
      float v = std::strtof(body.c_str(), &end);
      if (*end != '\0' || !std::isfinite(v)) return false;
      value = {PrefType::Float, 0, v, {}};
      return true;
    }
    case 's':
      value = {PrefType::String, 0, 0, std::move(body)};
      return true;
    default:
      return false;
  }
}

std::unique_ptr<PrefsBackend> OpenIndexedDbPrefs(const Log* log, StoreNotices* notices, bool readOnly) {
  return std::make_unique<IndexedDbPrefs>(log, notices, readOnly);
}

}  // namespace hz
