// The mood meter: the daily change by the lira rates, the three states and the bankruptcy.
#include "daylife/mood.hpp"

#include "exchange/borsa_manager.hpp"
#include "platform/button.hpp"
#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "platform/scene_object.hpp"
#include "treasury/prefs_keys.hpp"
#include "treasury/tap.hpp"

namespace hz {
namespace {

enum Durum { kMutlu = 0, kDurgun = 1, kMutsuz = 2 };
const char* const kKelimeler[] = {"Mutlu", "Durgun", "Mutsuz"};

// How the sum of the dollar, euro and pound rates moves the mood: dear currencies sour it.
float KurEtkisi(float toplam) {
  if (toplam > 20) return -10;
  if (toplam > 10) return -5;
  if (toplam > 7) return 1;
  if (toplam > 5) return 5;
  if (toplam > 4) return 10;
  if (toplam > 3) return 15;
  return 30;
}

}  // namespace

void Mood::Goster(int durum) {
  auto i = static_cast<size_t>(durum);
  if (MoodSlider) {
    if (SceneObject* fill = MoodSlider->gameObject->FindDescendant("Fill Area/Fill"))
      if (auto* image = fill->GetComponent<Image>(); image && i < Colors.size()) image->color = Colors[i];
  }
  if (MoodText) MoodText->text = kKelimeler[i];
  if (MoodImage && i < Moods.size()) MoodImage->sprite = Moods[i];
}

void Mood::Start() {
  // The day change caps the mood at 100 before it saves it.
  mood = engine().prefs.GetFloat(keys::kMood, 56, keys::kMoodRange);
  if (MoodSlider) MoodSlider->SetValue(mood);
  // After a restart the stagnant state begins above 40, not above 35 as after a day change.
  if (mood > 70 && mood <= 100)
    Goster(kMutlu);
  else if (mood > 40 && mood <= 70)
    Goster(kDurgun);
  else if (mood <= 40)
    Goster(kMutsuz);
}

void Mood::SetMood() {
  if (BorsaManagerScript) {
    const BorsaManager& borsa = *BorsaManagerScript;
    float toplam = borsa.dolarKuru + borsa.euroKuru + borsa.poundKuru;
    mood = mood + KurEtkisi(toplam);
    if (borsa.altınKuru <= 150) mood = mood + 5;
  }
  if (Hackerlar && Hackerlar->ActiveInHierarchy()) mood = mood + 5;

  if (mood > 70)
    Goster(kMutlu);
  else if (mood > 35)
    Goster(kDurgun);
  else
    Goster(kMutsuz);
  if (MoodSlider) MoodSlider->SetValue(mood);
  if (mood > 100) mood = 100;
  engine().prefs.SetFloat(keys::kMood, mood);
  if (mood <= 0) Iflas();
}

void Mood::Iflas() {
  mood = 0;
  if (TapManager) TapManager->iflas = true;
  if (IflasScreen) IflasScreen->SetActive(true);
  // The day change that led here saves the clock after this call; the store is emptied once the
  // frame is over, so a bankrupt game leaves nothing behind to continue from.
  engine().DeleteSavedStateAtEndOfFrame();
  engine().time.timeScale = 0;
}

void Mood::Bind(Binder& b) {
  b.Field("MoodText", &MoodText);
  b.Field("MoodSlider", &MoodSlider);
  b.Field("MoodImage", &MoodImage);
  b.Field("Moods", &Moods);
  b.Field("Colors", &Colors);
  b.Field("BorsaManagerScript", &BorsaManagerScript);
  b.Field("TapManager", &TapManager);
  b.Field("IflasScreen", &IflasScreen);
  b.Field("Hackerlar", &Hackerlar);
  b.Field("mood", &mood);
  b.Op("SetMood", this, &Mood::SetMood);
}

}  // namespace hz
