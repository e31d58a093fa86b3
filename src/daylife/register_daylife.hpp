// Registers the components of the daylife folder with the scene loader.
#pragma once

namespace hz {
class ComponentRegistry;
void RegisterDaylifeComponents(ComponentRegistry& registry);
}  // namespace hz
