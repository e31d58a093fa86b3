// A falling item: shakes the camera and plays the fall sound.
#include "actors/esya_drop_controller.hpp"

namespace hz {

void EsyaDropController::Bind(Binder& b) {}

}  // namespace hz
