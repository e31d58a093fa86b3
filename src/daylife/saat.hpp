// The office clock: a game minute every SaatHızı seconds of scaled game time, hours and days, and the
// light that follows them; each new day restores the Feysbok moves and then recomputes the mood.
#pragma once
#include <string>

#include "platform/component.hpp"

namespace hz {

class Label;
class Feysbok;
class Mood;
class Light2D;

class Saat : public ComponentOf<Saat> {
 public:
  static constexpr const char* kTypeName = "Saat";

  float gunSayac = 1;
  Ref<Label> ClockText;
  Ref<Label> gunText;
  float SaatHızı = 1;  // seconds of scaled game time per game minute
  Ref<Feysbok> feysbok;
  Ref<Mood> MoodManager;
  Ref<SceneObject> LightObj;
  int saat = 0;  // read by the exchange every frame
  int dakika = 0;

  void Start() override;
  void Update() override;

  // One clock step: a minute on, shown and saved, then the wait of one game minute.
  Task Clock();
  void DakikaSay();
  void SaatSay();
  void UpdateClockText();
  // Fades the light from oldValue to newValue over duration seconds of scaled game time.
  Task İsikDegis(float oldValue, float newValue, float duration);

  void Bind(Binder& b) override;

 private:
  Light2D* Light() const;
  void ShowDay();

  std::string dakikaText;
  std::string saatText;
  TaskHandle clockStep;
};

}  // namespace hz
