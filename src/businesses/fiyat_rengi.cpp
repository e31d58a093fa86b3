// The price's colour and the button's picture, set again whenever the treasury or the price moves
// across it.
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
  // Taken before Update first swaps the picture: this is the only copy to go back to once the
  // price can be paid.
  if (dugme) dugmeResmi_ = dugme->sprite;
}

void FiyatRengi::Update() {
  if (!label_ || !tap_ || !kart) return;
  // The same bound as the card's purchase and upgrade, which refuse only a balance below the
  // price: 500 against 500 is payable.
  const bool paid = tap_->mainMoney >= kart->fiyat;
  const Color& wanted = paid ? uygun : pahali;
  if (!(label_->color == wanted)) label_->color = wanted;
  // With no pale picture set, the button keeps its face and only the label's colour changes.
  if (!dugme || solukResim.empty()) return;
  const std::string& picture = paid ? dugmeResmi_ : solukResim;
  if (dugme->sprite != picture) dugme->sprite = picture;
}

void FiyatRengi::Bind(Binder& b) {
  b.Track("tap", &tap_);
  b.Field("kart", &kart);
  b.Field("uygun", &uygun);
  b.Field("pahali", &pahali);
  b.Field("dugme", &dugme);
  b.Field("solukResim", &solukResim);
}

}  // namespace hz
