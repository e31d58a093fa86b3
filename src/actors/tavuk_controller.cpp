// A chicken that walks like a character and now and then lays an egg worth money.
#include "actors/tavuk_controller.hpp"

namespace hz {

void TavukController::Bind(Binder& b) {}

}  // namespace hz
