// A falling item: shakes the camera and plays the fall sound.
#include "actors/esya_drop_controller.hpp"

#include "platform/animator.hpp"
#include "platform/scene.hpp"
#include "platform/sound_player.hpp"
#include "shell/ui_manager.hpp"

namespace hz {

// Looks up the tagged object once; if it or its Animator is missing, kameraParent stays empty and
// KameraSalla skips the shake.
void EsyaDropController::Start() {
  if (SceneObject* parent = scene().FindWithTag("KameraParent"))
    kameraParent = parent->GetComponent<Animator>();
}

void EsyaDropController::KameraSalla() {
  if (kameraParent) kameraParent->SetTrigger("sallan");
  // Checked apart from the shake, so the sound still plays when no camera animator was found.
  if (manager_UI && manager_UI->FallItem) manager_UI->FallItem->Play();
}

void EsyaDropController::Bind(Binder& b) {
  b.Track("kameraParent", &kameraParent);
  b.Field("manager_UI", &manager_UI);
  b.Op("KameraSalla", this, &EsyaDropController::KameraSalla);
}

}  // namespace hz
