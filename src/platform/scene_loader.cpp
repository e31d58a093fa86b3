// The scene-data loader.
#include "platform/scene_loader.hpp"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/animator.hpp"
#include "platform/button.hpp"
#include "platform/camera.hpp"
#include "platform/canvas_group.hpp"
#include "platform/collider2d.hpp"
#include "platform/label.hpp"
#include "platform/light2d.hpp"
#include "platform/particle_system.hpp"
#include "platform/rect_transform.hpp"
#include "platform/renderer.hpp"
#include "platform/sound_player.hpp"

namespace hz {

using nlohmann::json;

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& type) const {
  auto it = factories_.find(type);
  return it == factories_.end() ? nullptr : it->second();
}

void RegisterEngineComponents(ComponentRegistry& r) {
  r.Register<Camera>();
  r.Register<Collider2D>();
  r.Register<SpriteRenderer>();
  r.Register<WorldText>();
  r.Register<Light2D>();
  r.Register<SoundPlayer>();
  r.Register<Animator>();
  r.Register<ParticleSystem>();
  r.Register<RectTransform>();
  r.Register<Canvas>();
  r.Register<CanvasGroup>();
  r.Register<Label>();
  r.Register<Image>();
  r.Register<Button>();
  r.Register<InputField>();
  r.Register<Dropdown>();
  r.Register<Slider>();
}

namespace {

// The member array of a scene entry, by reference (value() would copy it, and the loader keeps
// pointers into the documents until every field is set).
const json& Items(const json& j, const char* key) {
  static const json empty = json::array();
  auto it = j.find(key);
  return it != j.end() && it->is_array() ? *it : empty;
}

struct PendingFields {
  Component* component;
  SceneObject* owner;
  const json* entry;
  std::string where;
};

class Loader : public RefResolver {
 public:
  Loader(Scene& scene, const ComponentRegistry& registry) : scene_(scene), registry_(registry) {}

  SceneObject* FindObject(std::string_view path) override {
    if (path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0 || path == ".") {
      return current_ ? current_->FindDescendant(path) : nullptr;
    }
    if (SceneObject* o = scene_.FindByPath(path)) return o;
    // Templates refer to their own objects by the template's name as the first part.
    auto slash = path.find('/');
    if (Prefab* prefab = scene_.FindPrefab(path.substr(0, slash))) {
      if (slash == std::string_view::npos) return prefab->root;
      return prefab->root->FindDescendant(path.substr(slash + 1));
    }
    return nullptr;
  }
  Prefab* FindPrefab(std::string_view name) override { return scene_.FindPrefab(name); }

  bool LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = path + ": cannot be read";
      return false;
    }
    json data;
    try {
      data = json::parse(in);
    } catch (const std::exception& e) {
      error = path + ": " + e.what();
      return false;
    }
    docs_.push_back(std::make_unique<json>(std::move(data)));
    auto dir = path.substr(0, path.find_last_of('/') + 1);
    return LoadDoc(*docs_.back(), dir, path, error);
  }

  bool LoadDoc(const json& data, const std::string& dir, const std::string& where, std::string& error) {
    if (!data.is_object()) {
      error = where + ": a scene file holds an object";
      return false;
    }
    for (const auto& t : Items(data, "templates"))
      if (!BuildTemplate(t, where, error)) return false;
    for (const auto& o : Items(data, "objects"))
      if (!BuildObject(o, nullptr, false, where + ": objects", error)) return false;
    for (const auto& part : Items(data, "parts")) {
      if (!part.is_string()) {
        error = where + ": parts lists file names";
        return false;
      }
      if (!LoadFile(dir + part.get<std::string>(), error)) return false;
    }
    return true;
  }

  bool ApplyAll(std::string& error) {
    for (auto& p : pending_) {
      current_ = p.owner;
      if (!ApplyFields(p, error)) return false;
    }
    current_ = nullptr;
    return true;
  }

 private:
  bool BuildTemplate(const json& entry, const std::string& where, std::string& error) {
    if (!entry.is_object() || !entry.contains("name")) {
      error = where + ": a template needs a name";
      return false;
    }
    std::string name = entry["name"].get<std::string>();
    // The template's root exists before its contents, so they can refer to it by name.
    SceneObject* root = scene_.CreatePrototype(name);
    scene_.AddPrefab(name, root);
    return FillObject(root, entry, true, where + ": templates/" + name, error);
  }

  bool BuildObject(const json& entry, SceneObject* parent, bool prototype, const std::string& where,
                   std::string& error) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
      error = where + ": an object needs a name";
      return false;
    }
    std::string name = entry["name"].get<std::string>();
    if (!parent && entry.contains("parent")) {
      auto ref = entry["parent"].get<std::string>();
      parent = ref.size() > 1 && ref[0] == '@' ? scene_.FindByPath(ref.substr(1)) : nullptr;
      if (!parent) {
        error = where + "/" + name + ": parent " + ref + " not found";
        return false;
      }
    }
    SceneObject* o = prototype ? scene_.CreatePrototype(name, parent) : scene_.CreateObject(name, parent);
    return FillObject(o, entry, prototype, where + "/" + name, error);
  }

  static bool ReadVec(const json& j, Vec3& out, float z) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : z};
    return true;
  }

  bool FillObject(SceneObject* o, const json& entry, bool prototype, const std::string& where,
                  std::string& error) {
    try {
      o->tag = entry.value("tag", std::string{});
      o->SetActive(entry.value("active", true));
      if (entry.contains("position") && !ReadVec(entry["position"], o->localPosition, 0)) {
        error = where + ": position is [x, y] or [x, y, z]";
        return false;
      }
      if (entry.contains("scale")) {
        const auto& s = entry["scale"];
        if (s.is_number())
          o->localScale = {s.get<float>(), s.get<float>(), 1};
        else if (!ReadVec(s, o->localScale, 1)) {
          error = where + ": scale is a number or [x, y]";
          return false;
        }
      }
      o->rotationZ = entry.value("rotation", 0.0f);
      if (entry.contains("rect")) {
        auto rt = std::make_unique<RectTransform>();
        pending_.push_back({rt.get(), o, &entry["rect"], where + ": rect"});
        o->AdoptComponent(std::move(rt));
      }
      for (const auto& c : Items(entry, "components")) {
        std::string type = c.value("type", std::string{});
        auto component = registry_.Create(type);
        if (!component) {
          error = where + ": unknown component type '" + type + "'";
          return false;
        }
        pending_.push_back({component.get(), o, &c, where + ": " + type});
        o->AdoptComponent(std::move(component));
      }
      for (const auto& child : Items(entry, "children"))
        if (!BuildObject(child, o, prototype, where, error)) return false;
    } catch (const std::exception& e) {
      error = where + ": " + e.what();
      return false;
    }
    return true;
  }

  bool ApplyFields(const PendingFields& p, std::string& error) {
    Binder binder;
    p.component->Bind(binder);
    for (auto it = p.entry->begin(); it != p.entry->end(); ++it) {
      const std::string& key = it.key();
      const json& value = it.value();
      if (key == "type") continue;
      if (p.component->UsesKey(key)) continue;
      Slot* slot = binder.FindField(key);
      if (!slot) {
        error = p.where + ": unknown field '" + key + "'";
        return false;
      }
      bool ok = false;
      try {
        ok = slot->SetJson(value, *this);
      } catch (const std::exception& e) {
        error = p.where + ": field '" + key + "': " + e.what();
        return false;
      }
      if (!ok) {
        error = p.where + ": field '" + key + "' cannot take " + value.dump();
        return false;
      }
    }
    std::string why;
    if (!p.component->Configure(*p.entry, why)) {
      error = p.where + ": " + why;
      return false;
    }
    return true;
  }

  Scene& scene_;
  const ComponentRegistry& registry_;
  std::vector<PendingFields> pending_;
  std::vector<std::unique_ptr<json>> docs_;
  SceneObject* current_ = nullptr;
};

}  // namespace

bool LoadSceneFile(Scene& scene, const std::string& path, const ComponentRegistry& registry,
                   std::string& error) {
  Loader loader(scene, registry);
  return loader.LoadFile(path, error) && loader.ApplyAll(error);
}

bool LoadSceneJson(Scene& scene, const json& data, const std::string& baseDir,
                   const ComponentRegistry& registry, std::string& error) {
  Loader loader(scene, registry);
  return loader.LoadDoc(data, baseDir, "scene", error) && loader.ApplyAll(error);
}

}  // namespace hz
