// What the browser is given for a link of the game: a web link as it is, or the file of a page that
// ships with the game. Anything else opens nothing.
#pragma once
#include <optional>
#include <string>

namespace hz {

// A link starting with "https://" or "http://" is opened as it is. A link without a scheme names a page
// among the game's assets ("help/yardim.html"): it opens as the absolute path of that file, provided the
// file exists and lies inside the asset folder. Other links (other schemes, absolute paths, ".." steps,
// missing files) give nothing.
std::optional<std::string> BrowserTarget(const std::string& link, const std::string& assetDir);

}  // namespace hz
