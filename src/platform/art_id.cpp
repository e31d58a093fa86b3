// The table of picture names behind the draw commands' ids.
#include "platform/art_id.hpp"

namespace hz {

ArtId ArtNames::Intern(std::string_view name) {
  if (name.empty()) return {};
  if (auto it = ids_.find(name); it != ids_.end()) return it->second;
  const ArtId id{static_cast<std::uint32_t>(names_.size())};
  auto [it, added] = ids_.emplace(std::string(name), id);
  names_.push_back(&it->first);
  return id;
}

std::string_view ArtNames::NameOf(ArtId id) const {
  if (!id.valid() || id.value >= names_.size()) return {};
  return *names_[id.value];
}

}  // namespace hz
