// Builds a scene from scene data (JSON): objects with their names, tags, transforms, widget rectangles
// and components, templates, and references between them by path ("@Office/Desk", "$Egg").
// A scene file may list part files that add objects to it, so each area of the office has its own file.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene.hpp"

namespace hz {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  template <class T>
  void Register() {
    factories_[T::kTypeName] = [] { return std::make_unique<T>(); };
  }
  std::unique_ptr<Component> Create(const std::string& type) const;
  bool Knows(const std::string& type) const { return factories_.count(type) != 0; }

 private:
  std::map<std::string, Factory> factories_;
};

// The engine's own components: camera, colliders, renderers, lights, sound players, animators,
// particles and the widgets.
void RegisterEngineComponents(ComponentRegistry& registry);

// Loads a scene file (and the part files it lists, relative to it) into the scene. On failure the
// error says what and where ("office/market.json: objects/Tablet/.../Card0: Label: unknown field 'txt'").
bool LoadSceneFile(Scene& scene, const std::string& path, const ComponentRegistry& registry,
                   std::string& error);
bool LoadSceneJson(Scene& scene, const nlohmann::json& data, const std::string& baseDir,
                   const ComponentRegistry& registry, std::string& error);

}  // namespace hz
