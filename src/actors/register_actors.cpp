// The actors components, by their names in scene data.
#include "actors/register_actors.hpp"

#include "actors/angle.hpp"
#include "actors/character_controller.hpp"
#include "actors/destroyer.hpp"
#include "actors/esya_drop_controller.hpp"
#include "actors/night_fade.hpp"
#include "actors/pe_destory_timed.hpp"
#include "actors/tavuk_controller.hpp"
#include "actors/text_contour.hpp"
#include "actors/text_renderer_front.hpp"
#include "actors/under_hud.hpp"
#include "actors/yumurta_topla.hpp"
#include "platform/scene_loader.hpp"

namespace hz {

// Fills the registry passed in by the caller with this folder's component types, one call per
// type. A new component needs its header included above and its own line here. The type is the
// only thing handed over, so what the registry learns about a component comes from its class.
void RegisterActorsComponents(ComponentRegistry& registry) {
  registry.Register<CharacterController>();
  registry.Register<TavukController>();
  registry.Register<YumurtaTopla>();
  registry.Register<TextContour>();
  registry.Register<TextRendererFront>();
  registry.Register<Angle>();
  registry.Register<Destroyer>();
  registry.Register<EsyaDropController>();
  registry.Register<PEDestoryTimed>();
  registry.Register<NightFade>();
  registry.Register<UnderHud>();
}

}  // namespace hz
