// A chicken that walks like a character and, when it stops and its time has come, lays an egg worth
// its current egg value (raised by the henhouse business).
#pragma once
#include "platform/component.hpp"

namespace hz {

class Animator;
class UIManager;

class TavukController : public ComponentOf<TavukController> {
 public:
  static constexpr const char* kTypeName = "TavukController";

  Prefab* yumurta = nullptr;
  Ref<SceneObject> yumurtaPos;
  int selectPos = 0;
  float minX = -5;
  float maxX = 5;
  float selectedX = 0;
  float minDistanceToNextPoint = 1;
  float speed = 1;
  float lastYumurtlama = 0;
  float yumurtlamaSikligi = 100;
  float tavukPara = 0;

  void Start() override;
  void FixedUpdate() override;
  void Bind(Binder& b) override;

 private:
  Ref<Animator> animator;

 public:
  Ref<UIManager> manager_UI;

 private:
  Task birazBekle();
  void Yumurtla();

  TaskHandle bekleme;
};

}  // namespace hz
