// Removes its object a few seconds after it appears.
#include "actors/destroyer.hpp"

namespace hz {

void Destroyer::Bind(Binder& b) {}

}  // namespace hz
