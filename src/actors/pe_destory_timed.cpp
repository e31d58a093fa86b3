// A component without behaviour, kept for the scene data that carries it.
#include "actors/pe_destory_timed.hpp"

namespace hz {

void PEDestoryTimed::Bind(Binder& b) {}

}  // namespace hz
