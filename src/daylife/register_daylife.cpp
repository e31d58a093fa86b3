// The daylife components, by their names in scene data.
#include "daylife/register_daylife.hpp"

#include "platform/scene_loader.hpp"

namespace hz {

void RegisterDaylifeComponents(ComponentRegistry& registry) {}

}  // namespace hz
