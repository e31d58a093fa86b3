// The scene-data loader: any text given as a scene file must be built or refused with an error that
// says where, never crash. Part files it names are read from the game's own scene folder. A scene that
// loads is then started and played for eight seconds (a press, a release, and two frames of three
// seconds that bring timed destructions due), so what the data builds must also run: an object the
// data destroys may not leave a reference behind that a component reads afterwards.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "host/sim/sim_host.hpp"
#include "platform/scene_loader.hpp"
#include "scenes/game_scenes.hpp"

namespace {

void Play(hz::SimHost& host) {
  hz::Engine& engine = host.engine();
  const double frame = 1.0 / 60;
  for (int i = 0; i < 5; ++i) host.RunFrame(frame);
  engine.input.QueuePointerDown({engine.screen.x / 2, engine.screen.y / 2});
  for (int i = 0; i < 3; ++i) host.RunFrame(frame);
  engine.input.QueuePointerUp();
  for (int i = 0; i < 2; ++i) host.RunFrame(3.0);
  // A second more, so what waits a second after a destruction runs too.
  for (int i = 0; i < 70; ++i) host.RunFrame(frame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto doc = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return 0;
  hz::SimHost host;
  bool refusedWithoutReason = false;
  host.engine().SetSceneBuilder([&](hz::Engine& engine, int index, std::string& error) {
    auto scene = std::make_unique<hz::Scene>(engine, index, "Ofis");
    if (!hz::LoadSceneJson(*scene, doc, hz::AssetDir() + "/scenes", hz::GameRegistry(), error)) {
      refusedWithoutReason = error.empty();
      return std::unique_ptr<hz::Scene>();
    }
    return scene;
  });
  if (host.engine().LoadScene(hz::kOfficeScene)) Play(host);
  if (refusedWithoutReason) __builtin_trap();  // a refusal always says why
  return 0;
}
