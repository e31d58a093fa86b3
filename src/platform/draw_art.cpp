// Picture sizes read from the SVG headers, and the art folder's table of 9-slice borders.
#include "platform/draw_art.hpp"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

namespace hz {
namespace {

// The number at the start of an attribute value ("720", "720px"); percentages name no size.
bool ParseLength(std::string_view value, float& out) {
  // strtof needs a terminated string, and the view may end in the middle of the document, so the
  // value is copied first.
  std::string text(value);
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  // "720px" stops at the p and passes; "100%" stops at the percent sign and fails, as do an empty
  // value and a zero.
  return end != text.c_str() && (*end == 0 || *end == 'p' || *end == ' ') && out > 0;
}

bool Attribute(std::string_view element, std::string_view name, std::string_view& value) {
  size_t at = 0;
  while ((at = element.find(name, at)) != std::string_view::npos) {
    // The name must follow white space and lead to an equals sign, so a search for width passes
    // over stroke-width and goes on.
    bool startsWord =
        at > 0 && (element[at - 1] == ' ' || element[at - 1] == '\n' || element[at - 1] == '\t');
    size_t eq = at + name.size();
    while (eq < element.size() && element[eq] == ' ') ++eq;
    if (startsWord && eq < element.size() && element[eq] == '=') {
      size_t q = element.find_first_of("\"'", eq);
      if (q == std::string_view::npos) return false;
      size_t end = element.find(element[q], q + 1);
      if (end == std::string_view::npos) return false;
      value = element.substr(q + 1, end - q - 1);
      return true;
    }
    at += name.size();
  }
  return false;
}

}  // namespace

std::string ArtInfo::PathOf(std::string_view name) const {
  return artDir_ + "/" + std::string(name) + ".svg";
}

bool ArtInfo::ParseSvgSize(std::string_view svg, Vec2& size) {
  size_t open = svg.find("<svg");
  if (open == std::string_view::npos) return false;
  size_t close = svg.find('>', open);
  if (close == std::string_view::npos) return false;
  std::string_view element = svg.substr(open, close - open);
  std::string_view w, h;
  if (!Attribute(element, "width", w) || !Attribute(element, "height", h)) return false;
  return ParseLength(w, size.x) && ParseLength(h, size.y);
}

Vec2 ArtInfo::Size(std::string_view name) {
  std::string key(name);
  if (auto it = sizes_.find(key); it != sizes_.end()) return it->second;
  Vec2 size;
  std::ifstream file(PathOf(name), std::ios::binary);
  if (file) {
    // Only the first 4096 bytes are searched for the root tag; for a shorter file the buffer is
    // cut to what was read.
    std::string head(4096, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(file.gcount()));
    if (!ParseSvgSize(head, size)) size = {};
  }
  // A missing or unreadable picture is remembered as (0, 0) too, so the disk is asked once for
  // each name.
  sizes_.emplace(std::move(key), size);
  return size;
}

void ArtInfo::LoadSlices() {
  // Set before the file is opened, so a missing or malformed table is not tried again on each
  // call.
  slicesLoaded_ = true;
  std::ifstream file(artDir_ + "/slices.json", std::ios::binary);
  if (!file) return;
  // With exceptions turned off, malformed JSON gives a discarded value, which is not an object and
  // leaves the table empty.
  nlohmann::json table = nlohmann::json::parse(file, nullptr, false);
  if (!table.is_object()) return;
  for (auto it = table.begin(); it != table.end(); ++it) {
    const nlohmann::json& v = it.value();
    if (!v.is_array() || v.size() != 4) continue;  // the note about the table, or a broken entry
    float n[4];
    bool ok = true;
    for (size_t i = 0; i < 4; ++i) {
      // The type test comes first because get<float> throws on a value that is not a number.
      ok = ok && v[i].is_number() && v[i].get<float>() >= 0;
      if (ok) n[i] = v[i].get<float>();
    }
    if (ok) slices_[it.key()] = {n[0], n[1], n[2], n[3]};
  }
}

Insets ArtInfo::Slices(std::string_view name) {
  if (!slicesLoaded_) LoadSlices();
  auto it = slices_.find(std::string(name));
  return it == slices_.end() ? Insets{} : it->second;
}

}  // namespace hz
