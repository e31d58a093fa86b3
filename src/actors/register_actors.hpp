// Registers the components of the actors folder with the scene loader.
#pragma once

namespace hz {
class ComponentRegistry;
void RegisterActorsComponents(ComponentRegistry& registry);
}  // namespace hz
