// The letters of a draw list's text runs, kept in a few large blocks the list owns: a command holds a
// view into them instead of a string of its own. The views stay valid until the arena is cleared (the
// list is built again) or goes; moving the arena keeps them, since the blocks stay where they are.
#pragma once
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace hz {

class TextArena {
 public:
  TextArena() = default;
  TextArena(TextArena&&) noexcept = default;
  TextArena& operator=(TextArena&&) noexcept = default;
  // A copy would hold views into the other arena's blocks: a list copies its texts one by one.
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;

  // A copy of the text that lives as long as the arena's contents.
  std::string_view Keep(std::string_view text);
  // Forgets every text; the blocks of the usual size are kept for the next list.
  void Clear();
  // The bytes of text kept since the last Clear.
  std::size_t bytes() const { return bytes_; }
  // The bytes of the blocks held, used or not.
  std::size_t reserved() const;

 private:
  static constexpr std::size_t kBlock = 16384;
  struct Block {
    std::unique_ptr<char[]> data;
    std::size_t size = 0, used = 0;
  };
  std::vector<Block> blocks_;
  std::size_t current_ = 0;  // the block being filled
  std::size_t bytes_ = 0;
};

}  // namespace hz
