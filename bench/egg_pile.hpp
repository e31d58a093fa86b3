// Eggs lying in the office as an office left open for days holds them, for the benchmark programs: laid
// where the chickens lay them, along their walk and turned as a laid egg is, and no more laid while a
// fixed number is measured.
#pragma once
#include "actors/tavuk_controller.hpp"
#include "platform/scene.hpp"
#include "platform/scene_object.hpp"

namespace hz::bench {

inline SceneObject* FirstChicken(Scene& scene) {
  for (auto* o : scene.objects())
    if (o->ActiveInHierarchy() && o->GetComponent<TavukController>()) return o;
  return nullptr;
}

// Lays count eggs at once; their pop-up animation runs in the frames that follow.
inline void LayEggs(Scene& scene, int count) {
  Prefab* egg = scene.FindPrefab("Yumurta");
  SceneObject* chicken = FirstChicken(scene);
  if (!egg || !chicken) return;
  auto* tavuk = chicken->GetComponent<TavukController>();
  const Vec3 at = tavuk && tavuk->yumurtaPos ? tavuk->yumurtaPos->WorldPosition() : chicken->WorldPosition();
  const float minX = tavuk ? tavuk->minX : -5, maxX = tavuk ? tavuk->maxX : 5;
  for (int i = 0; i < count; ++i) {
    const float x = minX + (maxX - minX) * static_cast<float>((i * 7919) % 1000) / 1000.0f;
    scene.Instantiate(*egg, {x, at.y, at.z}, static_cast<float>((i * 37) % 61 - 30));
  }
}

inline void StopLaying(Scene& scene) {
  for (auto* o : scene.objects())
    if (auto* tavuk = o->GetComponent<TavukController>()) tavuk->lastYumurtlama = 1e30f;
}

// Takes every lying egg away at the end of this frame: the office as it was before they were laid.
inline void RemoveEggs(Scene& scene) {
  for (auto* o : scene.objects())
    if (o->tag == "Yumurta" && !o->prototype()) scene.Destroy(o);
}

inline int CountEggs(const Scene& scene) {
  int n = 0;
  for (auto* o : scene.objects())
    if (o->tag == "Yumurta" && !o->prototype() && o->ActiveInHierarchy()) ++n;
  return n;
}

}  // namespace hz::bench
