// Pictures by number in the draw commands: each picture's name is interned once into a table, and the
// commands carry its id, so a host finds its texture or image by the id (an index) instead of hashing
// the name every frame. A table's ids stay what they are for as long as it lives; a new table starts
// again from the first id.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hz {

struct ArtId {
  static constexpr std::uint32_t kNone = ~0u;
  std::uint32_t value = kNone;  // the picture's place in its table, in the order the names came
  bool valid() const { return value != kNone; }
  friend bool operator==(ArtId, ArtId) = default;
};

class ArtNames {
 public:
  ArtNames() = default;
  // The ids are indexes into this table: a copy would hand out the same ids for other names.
  ArtNames(const ArtNames&) = delete;
  ArtNames& operator=(const ArtNames&) = delete;

  // The id of a picture's name, given the next one when the name is new. An empty name is no picture.
  ArtId Intern(std::string_view name);
  // The name an id was given for; empty for no picture or an id this table never gave.
  std::string_view NameOf(ArtId id) const;
  // How many names the table holds: the ids given so far are 0 to size() - 1.
  std::size_t size() const { return names_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, ArtId, Hash, std::equal_to<>> ids_;
  std::vector<const std::string*> names_;  // the keys of ids_, whose nodes never move
};

}  // namespace hz
