// Bindings of the drawing widgets.
#include "platform/label.hpp"

namespace hz {

// Registers each widget's fields with a Binder by name and address. Label and Image bind their own
// fields first and then call BindGraphic, which keeps the names shared by drawing widgets in one
// place.
void Graphic::BindGraphic(Binder& b) {
  b.Field("color", &color);
  b.Field("raycastTarget", &raycastTarget);
  b.Field("enabled", &enabled);
}

void Label::Bind(Binder& b) {
  b.Field("text", &text);
  b.Field("richText", &richText);
  b.Field("fontSize", &fontSize);
  b.Field("bold", &bold);
  b.Field("alignment", &alignment);
  b.Field("wrap", &wrap);
  b.Field("shrinkToFit", &shrinkToFit);
  BindGraphic(b);
}

void Image::Bind(Binder& b) {
  b.Field("sprite", &sprite);
  b.Field("cornerRadius", &cornerRadius);
  b.Field("fillAmount", &fillAmount);
  b.Field("preserveAspect", &preserveAspect);
  BindGraphic(b);
}

}  // namespace hz
