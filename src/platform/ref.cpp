// The counts of live references by the address they hold.
#include "platform/ref.hpp"

#include <unordered_map>

namespace hz {
namespace {

// Never freed, so a reference that lives until the process ends still finds its count.
std::unordered_map<const void*, std::uint32_t>& Counts() {
  static auto* counts = new std::unordered_map<const void*, std::uint32_t>;
  return *counts;
}

std::size_t& TotalCount() {
  static std::size_t total = 0;
  return total;
}

}  // namespace

void ReferenceCounts::Add(const void* target) {
  ++Counts()[target];
  ++TotalCount();
}

void ReferenceCounts::Remove(const void* target) {
  auto& counts = Counts();
  auto it = counts.find(target);
  if (it == counts.end()) return;  // not counted: nothing to undo
  if (--it->second == 0) counts.erase(it);
  --TotalCount();
}

bool ReferenceCounts::Held(const void* target) {
  return Counts().count(target) != 0;
}

std::size_t ReferenceCounts::Total() {
  return TotalCount();
}

}  // namespace hz
