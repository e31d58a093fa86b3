// The shell components, by their names in scene data.
#include "shell/register_shell.hpp"

#include "platform/scene_loader.hpp"
#include "shell/ana_menu.hpp"
#include "shell/hareketi_azalt.hpp"
#include "shell/kayit_aktar.hpp"
#include "shell/onay.hpp"
#include "shell/rehber.hpp"
#include "shell/sessiz.hpp"
#include "shell/tablet_yerlesim.hpp"
#include "shell/telefon_duzeni.hpp"
#include "shell/ui_manager.hpp"

namespace hz {

// Hands the registry one component type per call, as a template argument and without an instance,
// so a new shell component needs its own line here before scene data can name it.
void RegisterShellComponents(ComponentRegistry& registry) {
  registry.Register<UIManager>();
  registry.Register<AnaMenu>();
  registry.Register<Onay>();
  registry.Register<Rehber>();
  registry.Register<Sessiz>();
  registry.Register<HareketiAzalt>();
  registry.Register<KayitAktar>();
  registry.Register<TabletYerlesim>();
  registry.Register<TelefonDuzeni>();
}

}  // namespace hz
