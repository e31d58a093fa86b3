// Switches a widget between the scene's layout and its phone layout whenever the screen's kind changes.
#include "shell/telefon_duzeni.hpp"

#include "platform/engine.hpp"
#include "platform/rect_transform.hpp"
#include "platform/scene_object.hpp"

namespace hz {

// Compares the screen's kind with the one last laid out and calls Lay only on the first pass or a
// flip; without a RectTransform laid_ stays false, so the next call tries again.
void TelefonDuzeni::LateUpdate() {
  const bool small = engine().ui.smallScreen();
  if (laid_ && small == laidSmall_) return;
  Lay(small);
}

void TelefonDuzeni::Lay(bool small) {
  auto* rt = gameObject->GetComponent<RectTransform>();
  if (!rt) return;
  // Taken once, before the first change: later the rectangle may hold phone values, which would
  // then be restored as the scene's.
  if (!laid_) {
    sceneSize_ = rt->sizeDelta;
    scenePosition_ = {gameObject->localPosition.x, gameObject->localPosition.y};
    scenePivot_ = rt->pivot;
  }
  laid_ = true;
  laidSmall_ = small;
  // A list without exactly two numbers leaves its property untouched on both kinds of screen.
  if (boyut.size() == 2) rt->sizeDelta = small ? Vec2{boyut[0], boyut[1]} : sceneSize_;
  if (pivot.size() == 2) rt->pivot = small ? Vec2{pivot[0], pivot[1]} : scenePivot_;
  if (konum.size() == 2) {
    const Vec2 at = small ? Vec2{konum[0], konum[1]} : scenePosition_;
    gameObject->SetLocalPosition({at.x, at.y, gameObject->localPosition.z});
  }
}

void TelefonDuzeni::Bind(Binder& b) {
  b.Field("boyut", &boyut);
  b.Field("konum", &konum);
  b.Field("pivot", &pivot);
}

}  // namespace hz
