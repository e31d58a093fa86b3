// Egg collection: an egg pays only when the pointer is held on its own collider, so a press on one egg
// pays that egg once, whatever other eggs lie about; holding the press collects each egg that comes
// under it.
#include "actors/yumurta_topla.hpp"

#include "platform/collider2d.hpp"
#include "platform/engine.hpp"
#include "platform/number_text.hpp"
#include "platform/scene_object.hpp"
#include "treasury/tap.hpp"

namespace hz {

void YumurtaTopla::Start() {
  if (SceneObject* treasury = scene().FindWithTag("TapManager")) tap = treasury->GetComponent<Tap>();
}

void YumurtaTopla::PointerHeldOnMe() {
  // Eggs pile up in an idle office: the engine calls only the egg that lies under a held pointer, so
  // an egg nobody presses costs nothing on any frame.
  Collider2D* under = engine().ColliderUnderPointer();
  if (!under || under->gameObject->tag != "Yumurta") return;
  float amount = engine().random.Range(verilcekPara, verilcekPara * 1.5f);
  engine().log.Error("verilcekParatavuk: " + numtext::General(amount, *engine().culture));
  if (tap) tap->AddMoney(amount, false, true, false);
  scene().Destroy(gameObject);
}

void YumurtaTopla::Bind(Binder& b) {
  b.Track("tap", &tap);
  b.Field("verilcekPara", &verilcekPara);
}

}  // namespace hz
