// Scene building: registry of every component, asset folder lookup, and the scene files per index.
#include "scenes/game_scenes.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "actors/register_actors.hpp"
#include "advertising/register_advertising.hpp"
#include "advertising/reklam_karti.hpp"
#include "businesses/register_businesses.hpp"
#include "daylife/register_daylife.hpp"
#include "exchange/register_exchange.hpp"
#include "platform/label.hpp"
#include "platform/scene_object.hpp"
#include "shell/register_shell.hpp"
#include "treasury/register_treasury.hpp"

namespace hz {
namespace {

std::string& AssetDirOverride() {
  static std::string dir;
  return dir;
}

#ifndef __EMSCRIPTEN__
// A program run from a build folder finds the link to the source tree's assets at the top of that folder,
// some levels above itself; an installed program has no such link above it.
std::optional<std::filesystem::path> SourceAssetsAbove(const std::filesystem::path& folder) {
  std::error_code ec;
  for (auto dir = folder; !dir.empty(); dir = dir.parent_path()) {
    auto link = dir / "hazine-source-assets";
    if (std::filesystem::is_directory(link, ec)) return link;
    if (dir == dir.parent_path()) break;
  }
  return std::nullopt;
}
#endif

}  // namespace

const ComponentRegistry& GameRegistry() {
  static const ComponentRegistry registry = [] {
    ComponentRegistry r;
    RegisterEngineComponents(r);
    RegisterTreasuryComponents(r);
    RegisterExchangeComponents(r);
    RegisterBusinessesComponents(r);
    RegisterDaylifeComponents(r);
    RegisterShellComponents(r);
    RegisterAdvertisingComponents(r);
    RegisterActorsComponents(r);
    return r;
  }();
  return registry;
}

void SetAssetDir(std::string dir) {
  AssetDirOverride() = std::move(dir);
}

// The scene data and art: named explicitly (SetAssetDir, HAZINE_ASSETS), else the installed copy at the
// place the build chose relative to the program (HAZINE_INSTALLED_ASSETS, from the install layout), else
// the source tree's for a program run from its build folder. No absolute path is built in, so the
// program's bytes do not depend on where it was built. Without any of them the installed place is named,
// so the error says what is missing.
std::string AssetDir() {
  if (!AssetDirOverride().empty()) return AssetDirOverride();
  if (const char* env = std::getenv("HAZINE_ASSETS"); env && *env) return env;
#ifdef __EMSCRIPTEN__
  // The browser build: the page's packed folder (hazine-sim.js for node names the source tree's).
  return "/assets";
#else
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return HAZINE_INSTALLED_ASSETS;  // no /proc: relative to the working folder at least
  auto installed = (exe.parent_path() / HAZINE_INSTALLED_ASSETS).lexically_normal();
  if (std::filesystem::is_directory(installed, ec)) return installed.string();
  if (auto source = SourceAssetsAbove(exe.parent_path())) return source->string();
  return installed.string();
#endif
}

std::unique_ptr<Scene> BuildGameScene(Engine& engine, int index, std::string& error) {
  const char* file = index == kMenuScene ? "menu.json" : index == kOfficeScene ? "office.json" : nullptr;
  if (!file) {
    error = "there is no scene " + std::to_string(index);
    return nullptr;
  }
  // The card over a stand-in video speaks the game's words in whatever scene it comes up.
  engine.adCard.look = ReklamKarti();
  auto scene = std::make_unique<Scene>(engine, index, index == kMenuScene ? "AnaMenu" : "Ofis");
  std::string path = AssetDir() + "/scenes/" + file;
  if (!LoadSceneFile(*scene, path, GameRegistry(), error)) return nullptr;
  // The settings app tells which version is played (the build's one version).
  if (SceneObject* version = scene->FindByNameOrTag("SurumYazi", false))
    if (auto* label = version->GetComponent<Label>()) label->text = std::string("Sürüm ") + HAZINE_VERSION;
  return scene;
}

}  // namespace hz
