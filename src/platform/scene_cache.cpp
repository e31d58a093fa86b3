// Scene files read within their caps and kept parsed, per engine.
#include "platform/scene_cache.hpp"

#include <fstream>

#include <nlohmann/json.hpp>

namespace hz {

bool ReadRegularFileChecked(const std::string& path, std::uintmax_t maxBytes, std::string& bytes,
                            std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    why = "cannot be read";
    return false;
  }
  // Asked before opening: opening a FIFO would wait for a writer, a device could give bytes for ever.
  if (!fs::is_regular_file(status)) {
    why = "is not a regular file";
    return false;
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    why = "cannot be read";
    return false;
  }
  if (size > maxBytes) {
    why = "holds " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot be read";
    return false;
  }
  bytes.assign(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  bytes.resize(static_cast<size_t>(in.gcount()));
  // A file that grew since it was measured is cut at its measure, and then fails to parse.
  return true;
}

SceneCache::SceneCache() : reader_(ReadRegularFileChecked) {}
SceneCache::~SceneCache() = default;

SceneCache::File SceneCache::Parsed(const std::string& path, Check check, std::string& error) {
  std::error_code timeError, sizeError;
  const auto time = std::filesystem::last_write_time(path, timeError);
  const auto size = std::filesystem::file_size(path, sizeError);
  const bool known = !timeError && !sizeError;
  if (auto it = kept_.find(path); known && it != kept_.end()) {
    if (it->second.time == time && it->second.size == size) {
      it->second.lastUse = ++uses_;
      return {it->second.doc, size};
    }
    keptBytes_ -= it->second.size;
    kept_.erase(it);
  }
  std::string bytes, why;
  if (!reader_(path, kMostFileBytes, bytes, why)) {
    error = path + ": " + why;
    return {};
  }
  auto doc = std::make_shared<nlohmann::json>();
  try {
    *doc = nlohmann::json::parse(bytes);
  } catch (const std::exception& e) {
    error = path + ": " + e.what();
    return {};
  }
  if (check && !check(*doc, path, error)) return {};
  if (known && size == bytes.size()) Keep(path, {time, size, ++uses_, doc});
  return {doc, bytes.size()};
}

// The least recently used files make room; a file larger than the whole allowance is not kept.
void SceneCache::Keep(const std::string& path, Kept kept) {
  if (kept.size > kMostKeptBytes) return;
  while (!kept_.empty() && (kept_.size() >= kMostKeptFiles || keptBytes_ + kept.size > kMostKeptBytes)) {
    auto oldest = kept_.begin();
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    keptBytes_ -= oldest->second.size;
    kept_.erase(oldest);
  }
  keptBytes_ += kept.size;
  kept_[path] = std::move(kept);
}

void SceneCache::Clear() {
  kept_.clear();
  keptBytes_ = 0;
}

}  // namespace hz
