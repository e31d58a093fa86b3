// Lifts its renderer in the drawing order of its sorting layer.
#include "actors/text_renderer_front.hpp"

#include "platform/renderer.hpp"
#include "platform/scene_object.hpp"

namespace hz {

void TextRendererFront::Start() {
  renderer = gameObject->GetComponent<Renderer>();
  if (renderer) renderer->SetSortingOrder(10);
}

}  // namespace hz
