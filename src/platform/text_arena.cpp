// Text runs' letters in blocks owned by their draw list.
#include "platform/text_arena.hpp"

#include <cstring>

namespace hz {

std::string_view TextArena::Keep(std::string_view text) {
  if (text.empty()) return {};
  Block* block = nullptr;
  if (text.size() > kBlock) {
    // A text longer than a block gets one of its own, put behind the block being filled.
    const auto at = blocks_.begin() + static_cast<std::ptrdiff_t>(current_);
    block = &*blocks_.insert(at, Block{std::make_unique<char[]>(text.size()), text.size(), 0});
    ++current_;
  } else {
    while (current_ < blocks_.size() && blocks_[current_].size - blocks_[current_].used < text.size())
      ++current_;
    if (current_ == blocks_.size()) blocks_.push_back({std::make_unique<char[]>(kBlock), kBlock, 0});
    block = &blocks_[current_];
  }
  char* at = block->data.get() + block->used;
  std::memcpy(at, text.data(), text.size());
  block->used += text.size();
  bytes_ += text.size();
  return {at, text.size()};
}

void TextArena::Clear() {
  std::erase_if(blocks_, [](const Block& b) { return b.size != kBlock; });
  for (Block& b : blocks_) b.used = 0;
  current_ = 0;
  bytes_ = 0;
}

std::size_t TextArena::reserved() const {
  std::size_t n = 0;
  for (const Block& b : blocks_) n += b.size;
  return n;
}

}  // namespace hz
