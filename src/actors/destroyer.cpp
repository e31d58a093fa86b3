// Removes its object a few seconds after it appears.
#include "actors/destroyer.hpp"

#include "platform/scene.hpp"

namespace hz {

void Destroyer::Start() {
  scene().Destroy(gameObject, 5);
}

}  // namespace hz
