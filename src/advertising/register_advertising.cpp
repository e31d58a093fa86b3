// The advertising components, by their names in scene data.
#include "advertising/register_advertising.hpp"

#include "advertising/ad_manager.hpp"
#include "platform/scene_loader.hpp"

namespace hz {

void RegisterAdvertisingComponents(ComponentRegistry& registry) {
  registry.Register<AdManager>();
}

}  // namespace hz
