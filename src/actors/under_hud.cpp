// A floating text held below the HUD band.
#include "actors/under_hud.hpp"

#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "platform/scene_object.hpp"

namespace hz {

void UnderHud::LateUpdate() {
  const Engine& e = engine();  // found once: every floating text runs this on every frame
  Camera* cam = e.MainCamera();
  if (!cam) return;
  float bandBottom = hudHeight * e.ui.CanvasScale();
  float limit = cam->ScreenToWorldPoint({0, bandBottom, 0}).y - halfHeight;
  float over = gameObject->WorldPosition().y - limit;
  // The clip writes the height again every frame, so the correction never piles up.
  if (over > 0) {
    Vec3 p = gameObject->localPosition;
    p.y -= over;
    gameObject->SetLocalPosition(p);
  }
}

void UnderHud::Bind(Binder& b) {
  b.Field("hudHeight", &hudHeight);
  b.Field("halfHeight", &halfHeight);
}

}  // namespace hz
