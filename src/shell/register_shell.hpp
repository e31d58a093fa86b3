// Registers the components of the shell folder with the scene loader.
#pragma once

namespace hz {
class ComponentRegistry;
void RegisterShellComponents(ComponentRegistry& registry);
}  // namespace hz
