// The office clock: game minutes, hours and days, and the light that follows them.
#include "daylife/saat.hpp"

namespace hz {

void Saat::Bind(Binder& b) {}

}  // namespace hz
