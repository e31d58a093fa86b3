// Keys by the names that scripts and the page give them ("Tab", "Escape", "Ctrl+A"): the one place where
// a key is a text.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/key.hpp"

namespace hz {

std::optional<Key> KeyNamed(std::string_view name);
// Every name, separated by commas, for a message about a name that is none of them.
std::string KeyNames();

}  // namespace hz
