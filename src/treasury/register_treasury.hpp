// Registers the components of the treasury folder with the scene loader.
#pragma once

namespace hz {
class ComponentRegistry;
void RegisterTreasuryComponents(ComponentRegistry& registry);
}  // namespace hz
