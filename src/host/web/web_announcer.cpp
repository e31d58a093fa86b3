// The live region's texts: the exchange's info line when it changes, the treasury when it went down.
#include "host/web/web_announcer.hpp"

#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "platform/scene.hpp"
#include "platform/scene_object.hpp"
#include "treasury/tap.hpp"

namespace hz {
namespace {

// Each call of Follow compares the scene's current values with those kept from the call before,
// then keeps the new ones, so a change is reported once.
constexpr const char* kInfoLine = "TabletCanvas/Tablet/Ekran/BorsaMenu/InfoText";

const Label* LabelAt(const Scene& scene, const char* path) {
  SceneObject* object = scene.FindByPath(path);
  return object ? object->GetComponent<Label>() : nullptr;
}

std::string TextOf(const Scene& scene, const char* path) {
  const Label* label = LabelAt(scene, path);
  return label ? label->text : "";
}

}  // namespace

std::string WebAnnouncer::Plain(const std::string& richText) {
  std::string out;
  bool inTag = false;
  for (char c : richText) {
    if (c == '<') inTag = true;
    if (!inTag) {
      bool space = c == ' ' || c == '\n' || c == '\t';
      if (space && (out.empty() || out.back() == ' ')) continue;
      out += space ? ' ' : c;
    }
    // Cleared only after the character is handled, so the closing '>' is dropped with its tag; a
    // '<' that is never closed drops the rest of the text.
    if (c == '>') inTag = false;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string WebAnnouncer::Follow(const Engine& engine) {
  const Scene* scene = engine.scene();
  std::string info = scene ? TextOf(*scene, kInfoLine) : "";
  SceneObject* manager = scene ? scene->FindWithTag("TapManager") : nullptr;
  const Tap* tap = manager ? manager->GetComponent<Tap>() : nullptr;
  float treasury = tap ? tap->mainMoney : 0;
  // The kept scene pointer is only compared, never dereferenced, so it may still hold the address
  // of a scene that is gone.
  bool loaded = scene != scene_;
  scene_ = scene;
  // A scene just loaded says nothing of what it starts with.
  std::string said;
  if (!loaded && info != info_) said = Plain(info);
  // Without a Tap the treasury reads 0, which can look like a fall from 50 to 0; the tap check
  // keeps that silent.
  if (!loaded && treasury < treasury_ && tap && tap->MoneyText)
    said += (said.empty() ? "" : " ") + Plain(tap->MoneyText->text);
  info_ = std::move(info);
  treasury_ = treasury;
  return said;
}

}  // namespace hz
