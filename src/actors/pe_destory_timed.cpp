// Nothing to do at the start or on a frame: the component only marks the effect in the scene data.
#include "actors/pe_destory_timed.hpp"
