// The actors components, by their names in scene data.
#include "actors/register_actors.hpp"

#include "platform/scene_loader.hpp"

namespace hz {

void RegisterActorsComponents(ComponentRegistry& registry) {}

}  // namespace hz
