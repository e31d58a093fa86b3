// Registers the components of the advertising folder with the scene loader.
#pragma once

namespace hz {
class ComponentRegistry;
void RegisterAdvertisingComponents(ComponentRegistry& registry);
}  // namespace hz
