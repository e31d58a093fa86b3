// The daylife components, by their names in scene data.
#include "daylife/register_daylife.hpp"

#include "daylife/feysbok.hpp"
#include "daylife/mood.hpp"
#include "daylife/saat.hpp"
#include "platform/scene_loader.hpp"

namespace hz {

void RegisterDaylifeComponents(ComponentRegistry& registry) {
  registry.Register<Saat>();
  registry.Register<Mood>();
  registry.Register<Feysbok>();
}

}  // namespace hz
