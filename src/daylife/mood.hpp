// The mood meter of the office: a number from 0 to 100 that the exchange rates move once a day, shown
// with a word, a face and a colour. At zero the game ends in bankruptcy.
#pragma once
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/vec.hpp"

namespace hz {

class Label;
class Slider;
class Image;
class BorsaManager;
class Tap;

class Mood : public ComponentOf<Mood> {
 public:
  static constexpr const char* kTypeName = "Mood";

  Ref<Label> MoodText;
  Ref<Slider> MoodSlider;
  Ref<Image> MoodImage;
  std::vector<std::string> Moods;  // faces: happy, stagnant, unhappy
  std::vector<Color> Colors;       // the meter's fill in the same three states
  Ref<BorsaManager> BorsaManagerScript;
  Ref<Tap> TapManager;
  Ref<SceneObject> IflasScreen;
  Ref<SceneObject> Hackerlar;
  float mood = 56;

  void Start() override;
  void SetMood();
  void Bind(Binder& b) override;

 private:
  void Goster(int durum);
  void Iflas();
};

}  // namespace hz
