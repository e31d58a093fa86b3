// The businesses components, by their names in scene data.
#include "businesses/register_businesses.hpp"

#include "platform/scene_loader.hpp"

namespace hz {

void RegisterBusinessesComponents(ComponentRegistry& registry) {}

}  // namespace hz
