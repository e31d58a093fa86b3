// The main menu: a new game under a typed name, continue, quit.
#include "shell/ana_menu.hpp"

namespace hz {

void AnaMenu::Bind(Binder& b) {}

}  // namespace hz
