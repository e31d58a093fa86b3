// An outline around a world text: eight copies a few screen pixels around it.
#include "actors/text_contour.hpp"

namespace hz {

void TextContour::Bind(Binder& b) {}

}  // namespace hz
