// Scene building: registry of every component, asset folder lookup, and the scene files per index.
#include "scenes/game_scenes.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "actors/register_actors.hpp"
#include "advertising/register_advertising.hpp"
#include "advertising/reklam_karti.hpp"
#include "businesses/register_businesses.hpp"
#include "daylife/register_daylife.hpp"
#include "exchange/register_exchange.hpp"
#include "shell/register_shell.hpp"
#include "treasury/register_treasury.hpp"

namespace hz {
namespace {

std::string& AssetDirOverride() {
  static std::string dir;
  return dir;
}

bool InsideFolder(const std::filesystem::path& file, const std::filesystem::path& folder) {
  auto f = file.lexically_normal(), d = folder.lexically_normal();
  auto [end, rest] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
  return end == d.end() || (std::next(end) == d.end() && end->empty());
}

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

// The scene data and art: named explicitly (SetAssetDir, HAZINE_ASSETS), the source tree's for a
// program run from the build folder, else the installed copy beside the program (<prefix>/share/hazine).
// An installed game never falls back to the source tree: without its own assets it says so.
std::string AssetDir() {
  if (!AssetDirOverride().empty()) return AssetDirOverride();
  if (const char* env = std::getenv("HAZINE_ASSETS"); env && *env) return env;
#ifdef __EMSCRIPTEN__
  // The browser build: hazine-sim.js runs under node from the build folder (the program is node itself),
  // and the page names its packed folder with SetAssetDir.
  return HAZINE_ASSET_DIR;
#endif
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return HAZINE_ASSET_DIR;  // no such link (the browser): the scene data was packed at that path
  if (InsideFolder(exe, HAZINE_BUILD_DIR)) return HAZINE_ASSET_DIR;
  return (exe.parent_path().parent_path() / "share" / "hazine" / "assets").string();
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
  return scene;
}

}  // namespace hz
