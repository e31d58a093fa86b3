// The key names of the script language and the page.
#include "host/script/key_names.hpp"

#include <utility>

namespace hz {
namespace {

// One table serves both directions: KeyNamed scans it for an exact match and KeyNames joins its
// texts in this order, so a new row reaches the lookup and the error message together.
constexpr std::pair<std::string_view, Key> kNames[] = {
    {"Tab", Key::Tab},       {"Escape", Key::Escape},
    {"Return", Key::Return}, {"Backspace", Key::Backspace},
    {"Delete", Key::Delete}, {"Space", Key::Space},
    {"Left", Key::Left},     {"Right", Key::Right},
    {"Up", Key::Up},         {"Down", Key::Down},
    {"Home", Key::Home},     {"End", Key::End},
    {"M", Key::M},           {"Ctrl+A", Key::SelectAll},
};

}  // namespace

std::optional<Key> KeyNamed(std::string_view name) {
  for (const auto& [text, key] : kNames)
    if (text == name) return key;
  // Case counts: "tab" matches no row and ends here.
  return std::nullopt;
}

std::string KeyNames() {
  std::string names;
  for (const auto& [text, key] : kNames) names += (names.empty() ? "" : ", ") + std::string(text);
  return names;
}

}  // namespace hz
