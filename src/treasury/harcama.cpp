// The purchase feedback beside the treasury.
#include "treasury/harcama.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "platform/number_text.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"

namespace hz {

// Shows a price for a limited time and takes it away again. Start records the resting height and
// hides the text, Goster fills it and sets the countdown kalan_, and Update turns that countdown
// into height and opacity until it reaches zero.
void Harcama::Start() {
  if (!yazi) return;
  baslangicY_ = yazi->gameObject->localPosition.y;
  yazi->gameObject->SetActive(false);
}

void Harcama::Goster(float price) {
  if (ses) {
    if (sesAyari) ses->SetVolume(sesAyari->volume());
    ses->Play();
  }
  if (!yazi) return;
  yazi->text = "- " + numtext::Grouped(price, *engine().culture) + " ₺";
  yazi->gameObject->SetActive(true);
  // A second purchase during the drop starts the countdown over, so the next Update puts the text
  // back near its resting height at full opacity.
  kalan_ = sure;
}

// Real seconds, so the text leaves even while the game stands still.
void Harcama::Update() {
  if (!yazi || kalan_ <= 0) return;
  kalan_ = std::max(0.0f, kalan_ - engine().time.unscaledDeltaTime);
  float t = 1 - kalan_ / sure;
  Vec3 at = yazi->gameObject->localPosition;
  at.y = baslangicY_ + dusus * t;
  yazi->gameObject->SetLocalPosition(at);
  // Opaque for the first 60% of the time, then a linear fade: t = 0.8 gives 0.5.
  yazi->color.a = t < 0.6f ? 1 : 1 - (t - 0.6f) / 0.4f;
  if (kalan_ <= 0) yazi->gameObject->SetActive(false);
}

void Harcama::Bind(Binder& b) {
  b.Field("yazi", &yazi);
  b.Field("ses", &ses);
  b.Field("sesAyari", &sesAyari);
  b.Field("sure", &sure);
  b.Field("dusus", &dusus);
  b.Op("Goster", this, &Harcama::Goster);
}

}  // namespace hz
