// The treasury components, by their names in scene data.
#include "treasury/register_treasury.hpp"

#include "platform/scene_loader.hpp"
#include "treasury/harcama.hpp"
#include "treasury/shop_manager.hpp"
#include "treasury/tap.hpp"

namespace hz {

void RegisterTreasuryComponents(ComponentRegistry& registry) {
  registry.Register<Tap>();
  registry.Register<ShopManager>();
  registry.Register<Harcama>();
}

}  // namespace hz
