// An egg lying in the office; tapped, it pays its value into the treasury and disappears.
#include "actors/yumurta_topla.hpp"

namespace hz {

void YumurtaTopla::Bind(Binder& b) {}

}  // namespace hz
