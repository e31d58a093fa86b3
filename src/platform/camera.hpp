// The orthographic main camera: converts between screen pixels (y down) and world units (y up).
#pragma once
#include "platform/component.hpp"
#include "platform/vec.hpp"

namespace hz {

class Camera final : public ComponentOf<Camera> {
 public:
  static constexpr const char* kTypeName = "Camera";
  float orthographicSize = 4;  // half the height of the view, in world units
  // The narrowest view, in world units: a narrow window sees more above and below instead of losing
  // the sides of the room. 0 keeps the height alone.
  float minWidth = 0;
  Color background{0.12f, 0.16f, 0.27f, 1};
  // The bars beside the game in a window of an unsupported shape: the scene's own colour.
  Color bars{0.12f, 0.16f, 0.27f, 1};
  Color barTrim{0, 0, 0, 0};  // a band along the game's edge on the bars (none when clear)

  // The view as it stands: where the camera is, its zoom and the screen. A component that converts many
  // points in one go takes it once instead of finding the camera's place for every point.
  struct View {
    Vec3 eye;
    float ppu = 1;  // screen pixels per world unit
    Vec2 size;      // the screen
    Vec3 ScreenToWorld(Vec3 screen) const {
      return {eye.x + (screen.x - size.x / 2) / ppu, eye.y - (screen.y - size.y / 2) / ppu, eye.z + screen.z};
    }
    Vec3 WorldToScreen(Vec3 world) const {
      return {size.x / 2 + (world.x - eye.x) * ppu, size.y / 2 - (world.y - eye.y) * ppu, world.z - eye.z};
    }
  };
  View CurrentView() const;

  // z of the result is the given depth along the view (ignored by an orthographic view).
  Vec3 ScreenToWorldPoint(Vec3 screen) const { return CurrentView().ScreenToWorld(screen); }
  Vec3 WorldToScreenPoint(Vec3 world) const { return CurrentView().WorldToScreen(world); }
  float PixelsPerUnit() const;
  void Bind(Binder& b) override;

 private:
  float PixelsPerUnitOn(Vec2 screen) const;
};

}  // namespace hz
