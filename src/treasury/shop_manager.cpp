// The minister level shop (first cut).
#include "treasury/shop_manager.hpp"

namespace hz {
void ShopManager::KazancText() {}
}  // namespace hz
