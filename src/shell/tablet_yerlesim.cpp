// The tablet's fit between the HUD's bands, laid out again whenever the window changes size.
#include "shell/tablet_yerlesim.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/rect_transform.hpp"
#include "platform/scene_object.hpp"

namespace hz {
namespace {

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Rect Grown(const Rect& r, float by) {
  return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

Rect Centred(Vec2 centre, Vec2 size) {
  return {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
}

}  // namespace

void TabletYerlesim::LateUpdate() {
  auto* canvas = gameObject->GetComponent<Canvas>();
  if (!tablet || !canvas) return;
  Vec2 screen = engine().screen;
  bool small = engine().ui.smallScreen();
  if (screen.x == laidFor_.x && screen.y == laidFor_.y && small == laidSmall_ &&
      tablet->localScale.x == tabletScaleFor_.x && tablet->localScale.y == tabletScaleFor_.y)
    return;
  laidFor_ = screen;
  laidSmall_ = small;
  tabletScaleFor_ = tablet->localScale;
  float k = engine().ui.CanvasScale(canvas->referenceResolution);
  if (k <= 0) return;
  Yerlestir({screen.x / k, screen.y / k}, 1 / k);
}

// The room: the canvas less its margins, between the bottom of the top band and the top of the bottom;
// on a small screen the whole canvas less a thin margin above and below.
Rect TabletYerlesim::Room(Vec2 canvasSize, float unitsPerPixel, bool small) const {
  if (small) return {bosluk, telefonBoslugu, canvasSize.x - 2 * bosluk, canvasSize.y - 2 * telefonBoslugu};
  float top = bosluk, bottom = canvasSize.y - bosluk;
  for (SceneObject* o : ustBant)
    if (Rect r; o && engine().ui.ScreenRect(o, r)) top = std::max(top, (r.y + r.h) * unitsPerPixel + bosluk);
  for (SceneObject* o : altBant)
    if (Rect r; o && engine().ui.ScreenRect(o, r)) bottom = std::min(bottom, r.y * unitsPerPixel - bosluk);
  return {bosluk, top, canvasSize.x - 2 * bosluk, bottom - top};
}

// The largest size (against the scene's) that fits the room and, down to enKucuk, keeps off the plates.
float TabletYerlesim::FitSize(const Rect& room, Vec2 size, float unitsPerPixel) const {
  if (engine().ui.smallScreen()) return std::min(room.w / size.x, room.h / size.y);
  std::vector<Rect> plates;
  for (SceneObject* o : engeller) {
    Rect r;
    if (o && engine().ui.ScreenRect(o, r))
      plates.push_back(Grown(
          {r.x * unitsPerPixel, r.y * unitsPerPixel, r.w * unitsPerPixel, r.h * unitsPerPixel}, bosluk));
  }
  float fit = std::min({enBuyuk, room.w / size.x, room.h / size.y});
  auto clear = [&](float f) {
    Rect t = Centred(room.Center(), {size.x * f, size.y * f});
    return std::none_of(plates.begin(), plates.end(), [&](const Rect& p) { return Overlap(t, p); });
  };
  while (fit > enKucuk && !clear(fit)) fit -= 0.01f;
  return fit;
}

void TabletYerlesim::Yerlestir(Vec2 canvasSize, float unitsPerPixel) {
  auto* own = gameObject->GetComponent<RectTransform>();
  auto* rt = tablet->GetComponent<RectTransform>();
  if (!own || !rt || rt->sizeDelta.x <= 0 || rt->sizeDelta.y <= 0) return;
  Rect room = Room(canvasSize, unitsPerPixel, engine().ui.smallScreen());
  if (room.w <= 0 || room.h <= 0) return;
  float fit = FitSize(room, rt->sizeDelta, unitsPerPixel);

  // Where the raised tablet lies on the canvas as it stands (scale 1, not moved), about its pivot.
  Vec2 ts{tablet->localScale.x, tablet->localScale.y};
  if (ts.x <= 0 || ts.y <= 0) return;
  Vec2 pivot{rt->anchorMin.x * canvasSize.x + tablet->localPosition.x,
             rt->anchorMin.y * canvasSize.y + kalkikY};
  Vec2 centre{pivot.x + (0.5f - rt->pivot.x) * rt->sizeDelta.x * ts.x,
              pivot.y + (0.5f - rt->pivot.y) * rt->sizeDelta.y * ts.y};
  // The canvas scales about its own pivot and moves by its position: the tablet's centre goes to the
  // room's, at the fitted size.
  float c = fit / ts.y;
  Vec2 canvasPivot{own->pivot.x * canvasSize.x, own->pivot.y * canvasSize.y};
  Vec2 target = room.Center();
  gameObject->SetLocalScale({c, c, 1});
  gameObject->SetLocalPosition({target.x - canvasPivot.x - c * (centre.x - canvasPivot.x),
                                target.y - canvasPivot.y - c * (centre.y - canvasPivot.y), 0});
}

void TabletYerlesim::Bind(Binder& b) {
  b.Field("tablet", &tablet);
  b.Field("kalkikY", &kalkikY);
  b.Field("ustBant", &ustBant);
  b.Field("altBant", &altBant);
  b.Field("engeller", &engeller);
  b.Field("bosluk", &bosluk);
  b.Field("enBuyuk", &enBuyuk);
  b.Field("enKucuk", &enKucuk);
  b.Field("telefonBoslugu", &telefonBoslugu);
}

}  // namespace hz
