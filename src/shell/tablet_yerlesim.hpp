// Fits the raised tablet into the room the HUD leaves it at any window size: below the clock and the
// mood panel, above its own handle, clear of the plates in the corners, as large as fits up to a limit.
// On a phone's small screen it fills the screen's height instead, over the HUD: there the HUD's room
// would leave it too small to read or press.
#pragma once
#include <vector>

#include "platform/component.hpp"
#include "platform/vec.hpp"

namespace hz {

// Sits on the tablet's canvas, which fills the screen, and scales and moves that canvas: the tablet's
// own scale (the aspect rule's) and its rising and dropping stay as they are.
class TabletYerlesim : public ComponentOf<TabletYerlesim> {
 public:
  static constexpr const char* kTypeName = "TabletYerlesim";
  Ref<SceneObject> tablet;
  float kalkikY = -70;                     // the tablet's height when raised, where its animation leaves it
  std::vector<Ref<SceneObject>> ustBant;   // the tablet stays below these (the clock, the mood panel)
  std::vector<Ref<SceneObject>> altBant;   // and above these (its handle)
  std::vector<Ref<SceneObject>> engeller;  // plates it keeps clear of, shrinking down to enKucuk
  float bosluk = 12;                       // room kept around the tablet, in canvas units
  float enBuyuk = 1.2f;                    // the tablet's largest size, against its size in scene data
  float enKucuk = 0.6f;                    // and the smallest it shrinks to for the plates
  float telefonBoslugu = 14;  // room kept above and below it on a small screen (its home button sticks out)

  void LateUpdate() override;
  void Bind(Binder& b) override;

 private:
  void Yerlestir(Vec2 canvasSize, float unitsPerPixel);
  float FitSize(const Rect& room, Vec2 size, float unitsPerPixel) const;
  Rect Room(Vec2 canvasSize, float unitsPerPixel, bool small) const;
  Vec2 laidFor_{0, 0};
  bool laidSmall_ = false;
  Vec3 tabletScaleFor_{0, 0, 0};
};

}  // namespace hz
