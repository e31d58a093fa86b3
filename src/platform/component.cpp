// A component's way to the engine, its scene and its timed tasks.
#include "platform/component.hpp"

#include "platform/engine.hpp"
#include "platform/scene.hpp"
#include "platform/scene_object.hpp"

namespace hz {

Scene& Component::scene() const {
  return *gameObject->scene();
}
Engine& Component::engine() const {
  return gameObject->scene()->engine();
}
TaskHandle Component::StartTask(Task task) {
  return scene().scheduler().Start(std::move(task), this);
}

}  // namespace hz
