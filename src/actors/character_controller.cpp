// The walking rule and the character's rest: one to three seconds, then a fresh target.
#include "actors/character_controller.hpp"

#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/scene_object.hpp"

namespace hz {
namespace {

constexpr int kMaxDraws = 1000;

// Moves from `from` towards `to` by at most `step`, never past the target.
Vec3 MoveTowards(Vec3 from, Vec3 to, float step) {
  Vec3 d = to - from;
  float length = d.Length();
  if (length <= step || length == 0) return to;
  return from + d * (step / length);
}

}  // namespace

void Yuru(Component& walker, Animator* animator, const YuruyusAyari& ayar, TaskHandle& wait,
          const std::function<TaskHandle()>& startWait) {
  SceneObject& body = *walker.gameObject;
  Engine& engine = walker.engine();
  Vec3 position = body.WorldPosition();
  auto targetOf = [&position](float x) { return Vec3{x, position.y, 0}; };
  if (Distance(position, targetOf(ayar.selectedX)) < ayar.minDistanceToNextPoint) {
    if (animator) animator->SetBool("isWalking", false);
    wait = startWait();
    // The next target lies at least a unit away, so the walker does not arrive again while it rests.
    // A range too narrow for that would draw for ever; after enough draws the far end of the range does.
    int draws = 0;
    do {
      ayar.selectedX = engine.random.Range(ayar.minX, ayar.maxX);
    } while (Distance(position, targetOf(ayar.selectedX)) < 1 && ++draws < kMaxDraws);
    if (draws == kMaxDraws)
      ayar.selectedX = position.x - ayar.minX > ayar.maxX - position.x ? ayar.minX : ayar.maxX;
  } else if (wait.empty()) {
    if (animator) animator->SetBool("isWalking", true);
    position = MoveTowards(position, targetOf(ayar.selectedX), ayar.speed * engine.time.fixedDeltaTime);
    body.SetWorldPosition(position);
  }
  body.SetLocalScale(position.x > ayar.selectedX ? Vec3{-1, 1, 1} : Vec3{1, 1, 1});
}

void CharacterController::Start() {
  animator = gameObject->GetComponent<Animator>();
}

void CharacterController::FixedUpdate() {
  Yuru(*this, animator, {minX, maxX, selectedX, minDistanceToNextPoint, speed}, bekleme,
       [this] { return StartTask(birazBekle()); });
}

Task CharacterController::birazBekle() {
  co_await WaitSeconds{engine().random.Range(1.0f, 3.0f)};
  // This target has no minimum distance: one that falls within reach makes the next tick stop again.
  selectedX = engine().random.Range(minX, maxX);
  bekleme.Clear();
}

void CharacterController::Bind(Binder& b) {
  b.Field("selectPos", &selectPos);
  b.Field("minX", &minX);
  b.Field("maxX", &maxX);
  b.Field("selectedX", &selectedX);
  b.Field("minDistanceToNextPoint", &minDistanceToNextPoint);
  b.Field("speed", &speed);
  b.Property("bekliyor", this,
             [](const CharacterController& self) { return InspectValue::Bool(!self.bekleme.empty()); });
}

}  // namespace hz
