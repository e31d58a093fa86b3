// The businesses components, by their names in scene data.
#include "businesses/register_businesses.hpp"

#include "businesses/fiyat_rengi.hpp"
#include "businesses/market_urun.hpp"
#include "platform/scene_loader.hpp"

namespace hz {

void RegisterBusinessesComponents(ComponentRegistry& registry) {
  registry.Register<MarketUrun>();
  registry.Register<FiyatRengi>();
}

}  // namespace hz
