// The office clock: the clock step, minutes into hours into days, the day label and the light.
#include "daylife/saat.hpp"

#include "daylife/feysbok.hpp"
#include "daylife/mood.hpp"
#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "platform/light2d.hpp"
#include "platform/number_text.hpp"
#include "platform/scene_object.hpp"
#include "treasury/prefs_keys.hpp"

namespace hz {
namespace {

std::string TwoDigits(int value, const Culture& culture) {
  std::string digits = numtext::Integer(value, culture);
  return value <= 9 ? "0" + digits : digits;
}

}  // namespace

Light2D* Saat::Light() const {
  return LightObj ? LightObj->GetComponent<Light2D>() : nullptr;
}

void Saat::ShowDay() {
  if (gunText) gunText->text = "Gun: " + numtext::General(gunSayac, *engine().culture);
}

void Saat::Start() {
  Prefs& prefs = engine().prefs;
  if (Light2D* light = Light()) light->intensity = prefs.GetFloat(keys::kIsik, 1);
  // Only times a clock can show and days from the first on: anything else is not our save's.
  saat = prefs.GetInt(keys::kSaat, 13, keys::kSaatRange);
  dakika = prefs.GetInt(keys::kDakika, 45, keys::kDakikaRange);
  gunSayac = prefs.GetFloat(keys::kGun, 1, keys::kGunRange);
  ShowDay();
}

void Saat::Update() {
  if (clockStep.empty()) clockStep = StartTask(Clock());
}

Task Saat::Clock() {
  DakikaSay();
  UpdateClockText();
  Prefs& prefs = engine().prefs;
  prefs.SetInt(keys::kSaat, saat);
  prefs.SetInt(keys::kDakika, dakika);
  prefs.SetFloat(keys::kGun, gunSayac);
  co_await WaitSeconds{SaatHızı};
  // The next frame tick starts the next step.
  clockStep.Clear();
}

void Saat::DakikaSay() {
  dakika = dakika + 1;
  if (dakika >= 60) {
    dakika = 0;
    SaatSay();
  }
}

void Saat::SaatSay() {
  saat = saat + 1;
  if (saat >= 24) {
    // A new day: the Feysbok moves come back (moving the rates), and the mood reads the moved rates.
    saat = 0;
    gunSayac = gunSayac + 1;
    if (feysbok) feysbok->YeniGun();
    ShowDay();
    if (MoodManager) MoodManager->SetMood();
  }
  Light2D* light = Light();
  if (!light) return;
  const float intensity = light->intensity;
  const bool day = saat >= 5 && saat <= 17;
  if (day && intensity < 1)
    StartTask(İsikDegis(intensity, intensity + 0.2f, 0.3f));
  else if (!day && intensity > 0.3f)
    StartTask(İsikDegis(intensity, intensity - 0.1f, 0.3f));
  // A fade has only set its starting value yet, so this saves the intensity before the hour's change.
  engine().prefs.SetFloat(keys::kIsik, light->intensity);
}

void Saat::UpdateClockText() {
  const Culture& culture = *engine().culture;
  dakikaText = TwoDigits(dakika, culture);
  saatText = TwoDigits(saat, culture);
  if (ClockText) ClockText->text = saatText + ":" + dakikaText;
}

Task Saat::İsikDegis(float oldValue, float newValue, float duration) {
  float t = 0;
  while (t < duration) {
    float fraction = t / duration;
    fraction = fraction < 0 ? 0 : (fraction > 1 ? 1 : fraction);
    if (Light2D* light = Light()) light->intensity = oldValue + (newValue - oldValue) * fraction;
    co_await NextFrame{};
    t += engine().time.deltaTime;
  }
  if (Light2D* light = Light()) light->intensity = newValue;
}

void Saat::Bind(Binder& b) {
  b.Field("gunSayac", &gunSayac);
  b.Field("ClockText", &ClockText);
  b.Field("gunText", &gunText);
  b.Field("SaatHızı", &SaatHızı);
  b.Field("feysbok", &feysbok);
  b.Field("MoodManager", &MoodManager);
  b.Field("LightObj", &LightObj);
  b.Field("saat", &saat);
  b.Field("dakika", &dakika);
  b.Field("dakikaText", &dakikaText);
  b.Field("saatText", &saatText);
  b.Property("clockStepRunning", this,
             [](const Saat& self) { return InspectValue::Bool(!self.clockStep.empty()); });
  b.Op("DakikaSay", this, &Saat::DakikaSay);
  b.Op("SaatSay", this, &Saat::SaatSay);
  b.Op("UpdateClockText", this, &Saat::UpdateClockText);
  b.OpFn("İsikDegis", this, 3, [](Saat& self, const std::vector<std::string>& args, std::string& error) {
    float from = 0, to = 0, duration = 0;
    if (!ParseArg(args[0], from) || !ParseArg(args[1], to) || !ParseArg(args[2], duration)) {
      error = "malformed argument";
      return false;
    }
    self.StartTask(self.İsikDegis(from, to, duration));
    return true;
  });
}

}  // namespace hz
