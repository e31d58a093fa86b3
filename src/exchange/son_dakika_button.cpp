// The breaking-news button, which closes itself a few seconds after it opens.
#include "exchange/son_dakika_button.hpp"

namespace hz {

void SonDakikaButton::Bind(Binder& b) {}

}  // namespace hz
