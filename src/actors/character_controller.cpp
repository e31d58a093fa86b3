// A character who walks to random points of its range and rests there a moment.
#include "actors/character_controller.hpp"

namespace hz {

void CharacterController::Bind(Binder& b) {}

}  // namespace hz
