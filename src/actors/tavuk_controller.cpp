// The chicken's walk and its rest: one to three seconds, an egg when the laying time has come, then a
// fresh target.
#include "actors/tavuk_controller.hpp"

#include "actors/character_controller.hpp"
#include "actors/yumurta_topla.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/number_text.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"
#include "shell/ui_manager.hpp"
#include "treasury/prefs_keys.hpp"

namespace hz {

// A walker driven by physics ticks and one resting task. FixedUpdate hands the fields to Yuru,
// which on arrival starts birazBekle and keeps its handle in bekleme; while that handle is set,
// the chicken stands still. The task rests, lays an egg if one is due, draws a target and clears
// the handle so that the walk resumes. Start overwrites tavukPara from the preferences, and
// Yumurtla copies it into each egg.
void TavukController::Start() {
  tavukPara = engine().prefs.GetFloat(keys::kTavukPara, 0);
  animator = gameObject->GetComponent<Animator>();
}

void TavukController::FixedUpdate() {
  // selectedX goes in by reference, so a target drawn by Yuru lands in this component; the other
  // settings are copied for the tick.
  Yuru(*this, animator, {minX, maxX, selectedX, minDistanceToNextPoint, speed}, bekleme,
       [this] { return StartTask(birazBekle()); });
}

Task TavukController::birazBekle() {
  co_await WaitSeconds{engine().random.Range(1.0f, 3.0f)};
  // Despite its name, this holds the earliest time for the next egg: one laid at 100 s with r = 40
  // sets it to 140, and the first rest ending after that lays again.
  if (lastYumurtlama < engine().time.Time()) {
    // The next egg comes 30 to 150 seconds later at the earliest.
    float r = engine().random.Range(30.0f, 150.0f);
    if (manager_UI && manager_UI->Tavuk) manager_UI->Tavuk->Play();
    engine().log.Info("time: " + numtext::General(r, *engine().culture));
    lastYumurtlama = r + engine().time.Time();
    if (animator) animator->SetBool("yumurtla", true);
    // The flag is raised 0.1 s before the egg appears and dropped 0.1 s after it.
    co_await WaitSeconds{0.1f};
    Yumurtla();
    co_await WaitSeconds{0.1f};
    if (animator) animator->SetBool("yumurtla", false);
    co_await WaitSeconds{2};
  }
  selectedX = engine().random.Range(minX, maxX);
  // Comes last, because Yuru moves the chicken only once this handle is empty.
  bekleme.Clear();
}

void TavukController::Yumurtla() {
  if (!yumurta) return;
  Vec3 at = yumurtaPos ? yumurtaPos->WorldPosition() : gameObject->WorldPosition();
  float turn = static_cast<float>(engine().random.Range(-30, 30));
  SceneObject* egg = scene().Instantiate(*yumurta, at, turn);
  if (manager_UI && manager_UI->TavukSicis) manager_UI->TavukSicis->Play();
  // Each egg keeps the value of the moment it was laid.
  if (auto* topla = egg->GetComponentInChildren<YumurtaTopla>()) topla->verilcekPara = tavukPara;
}

void TavukController::Bind(Binder& b) {
  b.Field("yumurta", &yumurta);
  b.Field("yumurtaPos", &yumurtaPos);
  b.Field("selectPos", &selectPos);
  b.Field("minX", &minX);
  b.Field("maxX", &maxX);
  b.Field("selectedX", &selectedX);
  b.Field("minDistanceToNextPoint", &minDistanceToNextPoint);
  b.Field("speed", &speed);
  b.Field("lastYumurtlama", &lastYumurtlama);
  b.Field("yumurtlamaSikligi", &yumurtlamaSikligi);
  b.Field("tavukPara", &tavukPara);
  b.Field("manager_UI", &manager_UI);
  b.Property("bekliyor", this,
             [](const TavukController& self) { return InspectValue::Bool(!self.bekleme.empty()); });
}

}  // namespace hz
