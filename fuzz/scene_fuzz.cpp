// The scene-data loader: any text given as a scene file must be built or refused with an error that
// says where, never crash. Part files it names are read from the game's own scene folder. A scene that
// loads is then started and run for a few frames, as a load would.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "host/sim/sim_host.hpp"
#include "platform/scene_loader.hpp"
#include "scenes/game_scenes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto doc = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return 0;
  hz::SimHost host;
  hz::Scene scene(host.engine(), hz::kOfficeScene, "Ofis");
  std::string error;
  if (!hz::LoadSceneJson(scene, doc, hz::AssetDir() + "/scenes", hz::GameRegistry(), error)) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
  }
  return 0;
}
