// The scene-data loader.
#include "platform/scene_loader.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/animator.hpp"
#include "platform/button.hpp"
#include "platform/camera.hpp"
#include "platform/canvas_group.hpp"
#include "platform/collider2d.hpp"
#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "platform/light2d.hpp"
#include "platform/particle_system.hpp"
#include "platform/rect_transform.hpp"
#include "platform/renderer.hpp"
#include "platform/scene_cache.hpp"
#include "platform/sound_player.hpp"

namespace hz {

using nlohmann::json;

// Turns scene JSON into objects in two passes. The first walks a file and the parts it lists,
// creating templates, objects and components, and queues each component with the entry that
// describes it. Only when all of that has succeeded does the second pass set the fields, so a
// reference may name an object that comes later or in another part. The queue points into the
// parsed documents, so these must live until the second pass ends. A refusal travels back as
// false, with the place and reason in error.
std::unique_ptr<Component> ComponentRegistry::Create(const std::string& type) const {
  auto it = factories_.find(type);
  return it == factories_.end() ? nullptr : it->second();
}

// Scene data can name a type only if the registry it is loaded with has it. The order here does
// not matter, and registering a name again replaces its factory.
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

// The office's files nest about 16 levels deep; far deeper data is not a scene of ours, and building
// it would recurse once a level.
constexpr int kMostNesting = 64;
// Part files a scene may pull in, counted with repeats: a few files that each list the next one twice
// would otherwise load millions of copies.
constexpr int kMostFiles = 256;

// How deeply j nests, counted without recursion and only up to limit + 1.
int NestingDepth(const json& j, int limit) {
  // A stack of values still to look at, each with the depth it has if it is a list or object.
  // Plain values add nothing: 5 gives 0, {"a": [1]} gives 2.
  std::vector<std::pair<const json*, int>> open{{&j, 1}};
  int deepest = 0;
  while (!open.empty()) {
    auto [value, depth] = open.back();
    open.pop_back();
    if (!value->is_structured()) continue;
    deepest = std::max(deepest, depth);
    // One level too many settles the answer, so the rest of the data is not walked.
    if (deepest > limit) return deepest;
    for (const auto& item : *value) open.emplace_back(&item, depth + 1);
  }
  return deepest;
}

bool ShallowEnough(const json& data, const std::string& where, std::string& error) {
  if (NestingDepth(data, kMostNesting) <= kMostNesting) return true;
  error = where + ": nested deeper than " + std::to_string(kMostNesting) + " levels";
  return false;
}

// A value for an error line: short, whatever the data holds.
std::string Shown(const json& value) {
  // Without the replace handler, dump throws on text that is not valid UTF-8, and the error line
  // would be lost.
  std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  if (text.size() > 80) text = text.substr(0, 77) + "...";
  return text;
}

// The member array of a scene entry, by reference (value() would copy it, and the loader keeps
// pointers into the documents until every field is set). A member that is there but no list is refused.
const json* Items(const json& j, const char* key, const std::string& where, std::string& error) {
  // Static, because callers keep the pointer after the return. A missing member thus reads as an
  // empty list, and nullptr is left to mean an error.
  static const json empty = json::array();
  auto it = j.find(key);
  if (it == j.end()) return &empty;
  if (it->is_array()) return &*it;
  error = where + ": " + key + " is a list, not " + Shown(*it);
  return nullptr;
}

// A part's name as its file lists it, relative to that file's folder: a path that stays inside the
// scene's folder, with every link resolved (a link that leads out of it is refused like "../").
bool PartPath(const std::filesystem::path& sceneFolder, const std::string& dir, const std::string& name,
              std::string& path, std::string& why) {
  namespace fs = std::filesystem;
  const fs::path listed(name);
  // A root name is tested apart from an absolute path: on Windows "C:part.json" is not absolute,
  // yet joining it would drop dir.
  if (name.empty() || listed.is_absolute() || listed.has_root_name()) {
    why = "is not a path inside the scene's folder";
    return false;
  }
  const fs::path joined = (fs::path(dir) / listed).lexically_normal();
  std::error_code ec;
  // Weakly canonical accepts a file that does not exist, so a missing part passes here and is
  // refused when it is read.
  const fs::path resolved = fs::weakly_canonical(joined, ec);
  // With the scene in /game/office, a part resolved to /game/other/a.json becomes
  // "../other/a.json" and is refused by its first step. No relative path at all gives an empty
  // one, refused too.
  const fs::path inside = ec ? fs::path() : resolved.lexically_relative(sceneFolder);
  if (inside.empty() || *inside.begin() == "..") {
    why = "leaves the scene's folder";
    return false;
  }
  // The joined path is handed back, not the resolved one, so later error lines name the file much
  // as the data lists it.
  path = joined.string();
  return true;
}

// A component waiting for its fields. It belongs to its object and entry to a document, so both
// pointers are borrowed.
struct PendingFields {
  Component* component;
  SceneObject* owner;
  const json* entry;
  std::string where;
};

// Serves one load: LoadFile or LoadDoc first, then ApplyAll once. It is also the resolver that
// field slots ask for objects and templates by name. Nothing here takes back what was built before
// a failure.
class Loader : public RefResolver {
 public:
  Loader(Scene& scene, const ComponentRegistry& registry, const std::string& sceneFolder)
      : scene_(scene), registry_(registry) {
    std::error_code ec;
    // PartPath compares resolved paths, so the folder is resolved as well. A scene named without a
    // folder, like "office.json", gives an empty one, which stands for the working folder.
    sceneFolder_ = std::filesystem::weakly_canonical(sceneFolder.empty() ? "." : sceneFolder, ec);
    if (ec) sceneFolder_ = std::filesystem::path(sceneFolder).lexically_normal();
  }

  SceneObject* FindObject(std::string_view path) override {
    // Relative paths start at the object whose fields are being set, so they find nothing outside
    // ApplyAll.
    if (path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0 || path == ".") {
      return current_ ? current_->FindDescendant(path) : nullptr;
    }
    // A scene object is tried before a template, so it wins when both answer to the same path.
    if (SceneObject* o = scene_.FindByPath(path)) return o;
    // Templates refer to their own objects by the template's name as the first part.
    auto slash = path.find('/');
    // For "Egg/Shell" this looks up the template "Egg" and then "Shell" below its root; with no
    // slash the whole path is the template's name.
    if (Prefab* prefab = scene_.FindPrefab(path.substr(0, slash))) {
      if (slash == std::string_view::npos) return prefab->root;
      return prefab->root->FindDescendant(path.substr(slash + 1));
    }
    return nullptr;
  }
  Prefab* FindPrefab(std::string_view name) override { return scene_.FindPrefab(name); }

  // Loads one file and, through LoadDoc, the parts it lists, which come back here one level
  // deeper.
  bool LoadFile(const std::string& path, std::string& error) {
    // A part file that lists itself, or one of the files that listed it, would load for ever.
    std::error_code ec;
    // Compared in resolved form, so a file reached through a link or another spelling is still
    // recognised.
    std::string identity = std::filesystem::weakly_canonical(path, ec).string();
    if (ec) identity = path;
    for (const auto& open : opening_) {
      if (open.first == identity) {
        error = opening_.back().second + ": part file " + path +
                " is already being loaded (the parts list each other)";
        return false;
      }
    }
    // Counts loads and never goes down. The scene's own file is one of the 256 when the load
    // starts from a file.
    if (++filesLoaded_ > kMostFiles) {
      error = path + ": more than " + std::to_string(kMostFiles) + " part files";
      return false;
    }
    SceneCache::File file = scene_.engine().sceneCache.Parsed(path, ShallowEnough, error);
    if (!file.doc) return false;
    // Added on each load, so a part listed twice counts twice towards the cap.
    sceneBytes_ += file.bytes;
    if (sceneBytes_ > SceneCache::kMostSceneBytes) {
      error = path + ": the scene's files hold more than the " + std::to_string(SceneCache::kMostSceneBytes) +
              " bytes allowed together";
      return false;
    }
    // Holding a share keeps the document alive even if the cache lets go of it. When this vector
    // grows, only the shared pointers move, so references into the documents stay good.
    docs_.push_back(std::move(file.doc));
    // Keeps the slash: "office/market.json" gives "office/". Without a slash, npos + 1 is 0 and
    // the folder is empty.
    auto dir = path.substr(0, path.find_last_of('/') + 1);
    // Holds just the chain from the scene's file down to this one. A part listed again after it
    // has finished is therefore allowed, and builds its objects again.
    opening_.emplace_back(identity, path);
    const bool loaded = LoadDoc(*docs_.back(), dir, path, error, /*depthChecked=*/true);
    opening_.pop_back();
    return loaded;
  }

  // depthChecked: the file's nesting was measured when it was parsed.
  bool LoadDoc(const json& data, const std::string& dir, const std::string& where, std::string& error,
               bool depthChecked = false) {
    if (!data.is_object()) {
      error = where + ": a scene file holds an object";
      return false;
    }
    if (!depthChecked && !ShallowEnough(data, where, error)) return false;
    // The contains test has to come first: [] on a const document must not be given a missing key.
    if (data.contains("sortingLayers") && !ReadSortingLayers(data["sortingLayers"], where, error))
      return false;
    const json* templates = Items(data, "templates", where, error);
    const json* objects = Items(data, "objects", where, error);
    const json* parts = Items(data, "parts", where, error);
    // All three lists are checked before anything from them is built.
    if (!templates || !objects || !parts) return false;
    // The order counts: an object's "parent" is looked up at once, so a part can hang its objects
    // under those of the file that lists it, but not the other way round.
    for (const auto& t : *templates)
      if (!BuildTemplate(t, where, error)) return false;
    for (const auto& o : *objects)
      if (!BuildObject(o, nullptr, false, where + ": objects", error)) return false;
    for (const auto& part : *parts) {
      if (!part.is_string()) {
        error = where + ": parts lists file names";
        return false;
      }
      std::string path, why;
      // The name is relative to this file's folder, but the limit is the scene's folder:
      // "../b.json" listed in a subfolder is fine while it stays inside.
      if (!PartPath(sceneFolder_, dir, part.get<std::string>(), path, why)) {
        error = where + ": part " + Shown(part) + " " + why;
        return false;
      }
      if (!LoadFile(path, error)) return false;
    }
    return true;
  }

  // The world's sorting layers, back to front: texts, each named once.
  bool ReadSortingLayers(const json& names, const std::string& where, std::string& error) {
    std::vector<std::string> layers;
    // ok also guards the loop, which ends at the first bad name. ["Floor", "Floor"] fails at its
    // second entry, and an empty list is refused.
    bool ok = names.is_array() && !names.empty() && names.size() <= 32;
    for (size_t i = 0; ok && i < names.size(); ++i) {
      ok = names[i].is_string() &&
           std::find(layers.begin(), layers.end(), names[i].get<std::string>()) == layers.end();
      if (ok) layers.push_back(names[i].get<std::string>());
    }
    if (!ok) {
      error = where + ": sortingLayers lists up to 32 layer names, back to front, each once";
      return false;
    }
    scene_.SetSortingLayers(std::move(layers));
    return true;
  }

  // Runs after every file is built, in the order the components were queued. pending_ is not
  // emptied, so a second call would set everything again.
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
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
      error = where + ": a template needs a name";
      return false;
    }
    std::string name = entry["name"].get<std::string>();
    // The template's root exists before its contents, so they can refer to it by name.
    SceneObject* root = scene_.CreatePrototype(name);
    scene_.AddPrefab(name, root);
    // The true marks everything below the root as part of the template too.
    return FillObject(root, entry, true, where + ": templates/" + name, error);
  }

  // Makes one object and, through FillObject, those below it. where grows by a name at each level,
  // which gives error lines their path.
  bool BuildObject(const json& entry, SceneObject* parent, bool prototype, const std::string& where,
                   std::string& error) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
      error = where + ": an object needs a name";
      return false;
    }
    std::string name = entry["name"].get<std::string>();
    // Only entries at the top of a file may name a parent; for a nested child the key is not
    // looked at.
    if (!parent && entry.contains("parent")) {
      if (!entry["parent"].is_string()) {
        error = where + "/" + name + ": parent is a path (\"@Path/To/Object\")";
        return false;
      }
      auto ref = entry["parent"].get<std::string>();
      // "@Office/Desk" looks up "Office/Desk". A path without the @, or a lone "@", counts as not
      // found.
      parent = ref.size() > 1 && ref[0] == '@' ? scene_.FindByPath(ref.substr(1)) : nullptr;
      if (!parent) {
        error = where + "/" + name + ": parent " + ref + " not found";
        return false;
      }
    }
    SceneObject* o = prototype ? scene_.CreatePrototype(name, parent) : scene_.CreateObject(name, parent);
    return FillObject(o, entry, prototype, where + "/" + name, error);
  }

  // z is what a two-number list gets: 0 for a position, 1 for a scale, so scale [2, 3] becomes (2,
  // 3, 1). out is written only on success.
  static bool ReadVec(const json& j, Vec3& out, float z) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    Vec3 v{0, 0, z};
    if (!JsonNumber(j[0], v.x) || !JsonNumber(j[1], v.y) || (j.size() > 2 && !JsonNumber(j[2], v.z)))
      return false;
    out = v;
    return true;
  }

  // Sets the transform at once but only queues component fields. Components join in the order of
  // the data, a rect before them, and children come last.
  bool FillObject(SceneObject* o, const json& entry, bool prototype, const std::string& where,
                  std::string& error) {
    // Turns an exception into an error line with this object's place. Children pass through their
    // own try, so the innermost object is the one named.
    try {
      // value() below would throw on a wrong type; asking first gives a clearer line.
      if (entry.contains("tag") && !entry["tag"].is_string()) {
        error = where + ": tag is a text, not " + Shown(entry["tag"]);
        return false;
      }
      if (entry.contains("active") && !entry["active"].is_boolean()) {
        error = where + ": active is true or false, not " + Shown(entry["active"]);
        return false;
      }
      o->tag = entry.value("tag", std::string{});
      o->SetActive(entry.value("active", true));
      // Starts from what the object has, so an entry without a position or scale leaves it as it
      // is.
      Vec3 position = o->localPosition, scale = o->localScale;
      if (entry.contains("position") && !ReadVec(entry["position"], position, 0)) {
        error = where + ": position is [x, y] or [x, y, z]";
        return false;
      }
      o->SetLocalPosition(position);
      if (entry.contains("scale")) {
        const auto& s = entry["scale"];
        float both = 1;
        // One number scales both axes and leaves depth alone: 0.5 gives (0.5, 0.5, 1).
        if (JsonNumber(s, both))
          scale = {both, both, 1};
        else if (!ReadVec(s, scale, 1)) {
          error = where + ": scale is a number or [x, y]";
          return false;
        }
        o->SetLocalScale(scale);
      }
      if (entry.contains("rotation")) {
        float degrees = 0;
        if (!JsonNumber(entry["rotation"], degrees)) {
          error = where + ": rotation is a number of degrees";
          return false;
        }
        o->SetRotationZ(degrees);
      }
      if (entry.contains("rect")) {
        if (!entry["rect"].is_object()) {
          error = where + ": rect is an object of anchors, pivot and size";
          return false;
        }
        auto rt = std::make_unique<RectTransform>();
        // Queued before the pointer is given away. The object then owns the same component at the
        // same address, so the queued pointer stays valid.
        pending_.push_back({rt.get(), o, &entry["rect"], where + ": rect"});
        o->AdoptComponent(std::move(rt));
      }
      const json* components = Items(entry, "components", where, error);
      const json* children = Items(entry, "children", where, error);
      if (!components || !children) return false;
      for (const auto& c : *components) {
        if (!c.is_object()) {
          error = where + ": a component entry is an object with a type";
          return false;
        }
        if (!c.contains("type") || !c["type"].is_string()) {
          error = where + ": a component entry names its type in \"type\"";
          return false;
        }
        std::string type = c["type"].get<std::string>();
        auto component = registry_.Create(type);
        if (!component) {
          error = where + ": unknown component type '" + type + "'";
          return false;
        }
        pending_.push_back({component.get(), o, &c, where + ": " + type});
        o->AdoptComponent(std::move(component));
      }
      for (const auto& child : *children)
        if (!BuildObject(child, o, prototype, where, error)) return false;
    } catch (const std::exception& e) {
      error = where + ": " + e.what();
      return false;
    }
    return true;
  }

  // Each key is either left to the component or must match a bound field. An unknown key is an
  // error, so a misspelt one is not passed over.
  bool ApplyFields(const PendingFields& p, std::string& error) {
    const Bindings& bindings = BindingsOf(*p.component);
    for (auto it = p.entry->begin(); it != p.entry->end(); ++it) {
      const std::string& key = it.key();
      const json& value = it.value();
      if (key == "type") continue;
      // Keys the component claims are read by its Configure below, which gets the whole entry.
      if (p.component->UsesKey(key)) continue;
      SlotPtr slot = bindings.Field(*p.component, key);
      if (!slot) {
        error = p.where + ": unknown field '" + key + "'";
        return false;
      }
      bool ok = false;
      try {
        // The loader passes itself as the resolver, so a reference in the value is looked up with
        // the current object as its base.
        ok = slot->SetJson(value, *this);
      } catch (const std::exception& e) {
        error = p.where + ": field '" + key + "': " + e.what();
        return false;
      }
      if (!ok) {
        error = p.where + ": field '" + key + "' cannot take " + Shown(value);
        return false;
      }
    }
    std::string why;
    // Comes after the bound fields are set, so the component can rely on them, and runs even when
    // the entry holds nothing but a type.
    if (!p.component->Configure(*p.entry, why)) {
      error = p.where + ": " + why;
      return false;
    }
    return true;
  }

  Scene& scene_;
  const ComponentRegistry& registry_;
  std::vector<PendingFields> pending_;
  // Shares in the documents read from files; a document given to LoadSceneJson stays the caller's.
  std::vector<std::shared_ptr<const json>> docs_;
  // The object whose fields are being set, nullptr while building.
  SceneObject* current_ = nullptr;
  // The part files being loaded, outermost first (their resolved path, and the path as listed).
  std::vector<std::pair<std::string, std::string>> opening_;
  int filesLoaded_ = 0;
  std::filesystem::path sceneFolder_;  // every part lies inside it
  std::uintmax_t sceneBytes_ = 0;
};

// Every refusal of bad data is an error line with its place; this also catches what a component's own
// reading of its entry lets through, and running out of memory, so no scene file can end the game.
template <class Steps>
bool Guarded(const std::string& where, std::string& error, Steps steps) {
  // Running out of memory arrives as std::bad_alloc, which is a std::exception and so is caught
  // here too.
  try {
    return steps();
  } catch (const std::exception& e) {
    error = where + ": " + e.what();
  }
  return false;
}

}  // namespace

bool LoadSceneFile(Scene& scene, const std::string& path, const ComponentRegistry& registry,
                   std::string& error) {
  Loader loader(scene, registry, std::filesystem::path(path).parent_path().string());
  // The && keeps ApplyAll from running on a scene that was only partly built.
  return Guarded(path, error, [&] { return loader.LoadFile(path, error) && loader.ApplyAll(error); });
}

// data is borrowed for the length of the call. baseDir is both where its parts are looked for and
// the folder they may not leave.
bool LoadSceneJson(Scene& scene, const json& data, const std::string& baseDir,
                   const ComponentRegistry& registry, std::string& error) {
  Loader loader(scene, registry, baseDir);
  return Guarded("scene", error,
                 [&] { return loader.LoadDoc(data, baseDir, "scene", error) && loader.ApplyAll(error); });
}

}  // namespace hz
