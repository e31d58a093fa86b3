// The breaking-news button, which closes itself a few seconds after it opens.
#include "exchange/son_dakika_button.hpp"

#include "platform/animator.hpp"
#include "platform/scene_object.hpp"

namespace hz {

void SonDakikaButton::Start() {
  animator = gameObject->GetComponent<Animator>();
}

void SonDakikaButton::Open() {
  isOpen = true;
  StartTask(CloseAuto());
}

Task SonDakikaButton::CloseAuto() {
  co_await WaitSeconds{5};
  // A tap may have closed it already; then there is nothing left to do.
  if (!isOpen) co_return;
  if (animator) animator->Play("kapanis");
  isOpen = false;
}

void SonDakikaButton::Bind(Binder& b) {
  b.Field("isOpen", &isOpen);
  b.Field("animator", &animator);
}

}  // namespace hz
