// The exchange components, by their names in scene data.
#include "exchange/register_exchange.hpp"

#include "exchange/borsa_manager.hpp"
#include "exchange/son_dakika_button.hpp"
#include "platform/scene_loader.hpp"

namespace hz {

void RegisterExchangeComponents(ComponentRegistry& registry) {
  registry.Register<BorsaManager>();
  registry.Register<SonDakikaButton>();
}

}  // namespace hz
