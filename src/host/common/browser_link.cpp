// Links of the game to what the browser opens: web links pass, pages of the game are found among the
// assets and may not lead outside them.
#include "host/common/browser_link.hpp"

#include <algorithm>
#include <filesystem>

namespace hz {
namespace {

namespace fs = std::filesystem;

bool StartsWith(const std::string& text, const std::string& head) {
  return text.rfind(head, 0) == 0;
}

// A page of the game: a relative path of plain steps, without a scheme.
bool IsGamePage(const std::string& link) {
  if (link.empty() || link.find(':') != std::string::npos || link.find('\\') != std::string::npos)
    return false;
  fs::path path(link);
  if (path.is_absolute() || path.has_root_name()) return false;
  for (const fs::path& step : path)
    if (step == "..") return false;
  return true;
}

}  // namespace

std::optional<std::string> BrowserTarget(const std::string& link, const std::string& assetDir) {
  if (StartsWith(link, "https://") || StartsWith(link, "http://")) return link;
  if (!IsGamePage(link) || assetDir.empty()) return std::nullopt;
  std::error_code ec;
  fs::path root = fs::canonical(assetDir, ec);
  if (ec) return std::nullopt;
  fs::path page = fs::canonical(root / link, ec);
  if (ec || !fs::is_regular_file(page, ec)) return std::nullopt;
  // A link through a symbolic link out of the assets opens nothing.
  auto [rootEnd, pageAt] = std::mismatch(root.begin(), root.end(), page.begin(), page.end());
  if (rootEnd != root.end()) return std::nullopt;
  return page.string();
}

}  // namespace hz
