// Registers the components of the exchange folder with the scene loader.
#pragma once

namespace hz {
class ComponentRegistry;
void RegisterExchangeComponents(ComponentRegistry& registry);
}  // namespace hz
