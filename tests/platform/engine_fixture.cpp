// The engine fixture's scene loading: the one place of the fixture that parses JSON.
#include "engine_fixture.hpp"

#include <nlohmann/json.hpp>

namespace hz::testing {

EngineFixture::EngineFixture()
    : engine(prefs, ads, app, *Culture::Find("en-US")), sceneData(std::make_unique<nlohmann::json>()) {
  RegisterEngineComponents(registry);
  registry.Register<Recorder>();
  // Reads sceneData when called, not now, so whatever index is asked for gets the JSON last parsed
  // by Load.
  engine.SetSceneBuilder([this](Engine& e, int index, std::string& error) -> std::unique_ptr<Scene> {
    auto scene = std::make_unique<Scene>(e, index, "test");
    if (!LoadSceneJson(*scene, *sceneData, "", registry, error)) return nullptr;
    // Note drops entries while journal is null, so a Recorder records nothing before this point.
    for (auto* o : scene->objects())
      if (auto* r = o->GetComponent<Recorder>()) r->journal = &journal;
    return scene;
  });
}

// Defined here because unique_ptr needs the complete json type to delete it, and the header only
// forward-declares it.
EngineFixture::~EngineFixture() = default;

// Malformed JSON throws from parse rather than filling error, leaving the previous sceneData and
// journal untouched.
bool EngineFixture::Load(const std::string& json, std::string* error) {
  *sceneData = nlohmann::json::parse(json);
  journal.clear();
  return engine.LoadScene(1, error);
}

}  // namespace hz::testing
