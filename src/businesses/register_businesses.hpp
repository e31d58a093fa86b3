// Registers the components of the businesses folder with the scene loader.
#pragma once

namespace hz {
class ComponentRegistry;
void RegisterBusinessesComponents(ComponentRegistry& registry);
}  // namespace hz
