// The advertising components, by their names in scene data.
#include "advertising/register_advertising.hpp"

#include "platform/scene_loader.hpp"

namespace hz {

void RegisterAdvertisingComponents(ComponentRegistry& registry) {}

}  // namespace hz
