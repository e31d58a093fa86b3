// A widget's size and place on a phone's small screen, where texts are raised to a readable floor and
// would spill out of a plate, a button or a bubble laid out for a window. Larger screens keep the scene's.
#pragma once
#include <vector>

#include "platform/component.hpp"
#include "platform/vec.hpp"

namespace hz {

class TelefonDuzeni : public ComponentOf<TelefonDuzeni> {
 public:
  static constexpr const char* kTypeName = "TelefonDuzeni";
  std::vector<float> boyut;  // the rectangle's sizeDelta on a phone; empty: the scene's
  std::vector<float> konum;  // the object's position on a phone; empty: the scene's (an animated one's)
  std::vector<float> pivot;  // the rectangle's pivot on a phone, so an animated one grows the other way

  void LateUpdate() override;
  void Bind(Binder& b) override;

 private:
  void Lay(bool small);
  bool laid_ = false;
  bool laidSmall_ = false;
  Vec2 sceneSize_{0, 0}, scenePosition_{0, 0}, scenePivot_{0, 0};
};

}  // namespace hz
