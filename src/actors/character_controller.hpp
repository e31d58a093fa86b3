// A character who walks to random points of its range and rests there a moment. The chicken walks by
// the same rule, so the rule itself (Yuru) lives here for both.
#pragma once
#include <functional>

#include "platform/component.hpp"

namespace hz {

class Animator;

// The walking fields both walkers share.
struct YuruyusAyari {
  float minX;
  float maxX;
  float& selectedX;
  float minDistanceToNextPoint;
  float speed;
};

// One physics tick of the walking rule: a walker that has arrived stops ("isWalking" false), starts its
// wait through startWait and draws a target at least 1 unit away; otherwise, unless it is waiting, it
// walks on towards the target. It always faces its target.
void Yuru(Component& walker, Animator* animator, const YuruyusAyari& ayar, TaskHandle& wait,
          const std::function<TaskHandle()>& startWait);

class CharacterController : public ComponentOf<CharacterController> {
 public:
  static constexpr const char* kTypeName = "CharacterController";

  int selectPos = 0;
  float minX = -5;
  float maxX = 5;
  float selectedX = 0;
  float minDistanceToNextPoint = 1;
  float speed = 1;

  void Start() override;
  void FixedUpdate() override;
  void Bind(Binder& b) override;

 private:
  Task birazBekle();

  Ref<Animator> animator;
  TaskHandle bekleme;
};

}  // namespace hz
