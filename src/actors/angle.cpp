// A fast rocking tilt of its object.
#include "actors/angle.hpp"

namespace hz {

void Angle::Bind(Binder& b) {}

}  // namespace hz
