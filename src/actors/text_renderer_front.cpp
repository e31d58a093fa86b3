// Lifts its renderer in the drawing order of its sorting layer.
#include "actors/text_renderer_front.hpp"

namespace hz {

void TextRendererFront::Bind(Binder& b) {}

}  // namespace hz
