// The game's two scenes, built from the scene data in assets/scenes: 0 the main menu, 1 the office.
#pragma once
#include <memory>
#include <string>

#include "platform/engine.hpp"
#include "platform/scene_loader.hpp"

namespace hz {

// Every component of the game and of the engine, by its name in scene data.
const ComponentRegistry& GameRegistry();
// The folder with scene data and art: $HAZINE_ASSETS, else the installed share/hazine/assets next to
// the program, else the source tree's assets folder.
std::string AssetDir();
void SetAssetDir(std::string dir);
// Builds scene index 0 or 1 (a scene builder for Engine::SetSceneBuilder).
std::unique_ptr<Scene> BuildGameScene(Engine& engine, int index, std::string& error);
inline constexpr int kMenuScene = 0;
inline constexpr int kOfficeScene = 1;

}  // namespace hz
