// The mood meter (first cut: the clock's daily call).
#include "daylife/mood.hpp"

namespace hz {
void Mood::SetMood() {}
}  // namespace hz
