// Feysbok (first cut: the clock's daily call).
#include "daylife/feysbok.hpp"

namespace hz {
void Feysbok::YeniGun() {}
}  // namespace hz
