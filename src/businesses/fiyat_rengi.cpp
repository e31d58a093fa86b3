// The price's colour, set again whenever the treasury or the price moves across it.
#include "businesses/fiyat_rengi.hpp"

#include "businesses/market_urun.hpp"
#include "platform/label.hpp"
#include "platform/scene.hpp"
#include "platform/scene_object.hpp"
#include "treasury/tap.hpp"

namespace hz {

void FiyatRengi::Start() {
  label_ = gameObject->GetComponent<Label>();
  if (SceneObject* o = scene().FindWithTag("TapManager")) tap_ = o->GetComponent<Tap>();
}

void FiyatRengi::Update() {
  if (!label_ || !tap_ || !kart) return;
  const Color& wanted = tap_->mainMoney >= kart->fiyat ? uygun : pahali;
  if (!(label_->color == wanted)) label_->color = wanted;
}

void FiyatRengi::Bind(Binder& b) {
  b.Field("kart", &kart);
  b.Field("uygun", &uygun);
  b.Field("pahali", &pahali);
}

}  // namespace hz
