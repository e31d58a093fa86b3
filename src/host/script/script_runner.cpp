// The hazine-sim language.
#include "host/script/script_runner.hpp"

#include <charconv>
#include <cmath>
#include <istream>
#include <memory>
#include <ostream>

#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/collider2d.hpp"
#include "platform/number_text.hpp"
#include "platform/rect_transform.hpp"
#include "platform/scene_object.hpp"

namespace hz {
namespace {

struct ScriptError {
  int status;
  std::string message;
};

[[noreturn]] void Fail(const std::string& message) {
  throw ScriptError{2, message};
}

long ParseCount(const std::string& text, const char* what) {
  int v = 0;
  if (!ParseArg(text, v) || v < 0) Fail(std::string("malformed ") + what + " '" + text + "'");
  return v;
}

float ParseNumber(const std::string& text, const char* what) {
  float v = 0;
  if (!ParseArg(text, v) || !std::isfinite(v)) Fail(std::string("malformed ") + what + " '" + text + "'");
  return v;
}

// Resolves TARGET.PATH to a slot, keeping the bindings that own the slots alive.
class PathResolver {
 public:
  explicit PathResolver(Engine& engine) : engine_(engine) {}

  Slot* Resolve(const std::string& path) {
    auto dot = path.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == path.size()) Fail("malformed path '" + path + "'");
    std::string target = path.substr(0, dot);
    auto segments = Split(path.substr(dot + 1));
    if (target == "Time") return TimeSlot(segments, path);
    Component* component = FindTarget(target);
    Slot* slot = nullptr;
    for (size_t i = 0; i < segments.size(); ++i) {
      const auto& [name, index] = segments[i];
      if (i == 0) {
        slot = FieldOf(component, name);
        if (!slot) Fail("unknown path '" + path + "': " + target + " has no field '" + name + "'");
      } else {
        if (slot->kind() != Slot::Kind::Ref)
          Fail("unknown path '" + path + "': '" + segments[i - 1].first + "' has no fields");
        SceneObject* object = slot->RefObject();
        if (!object) Fail("'" + path + "': '" + segments[i - 1].first + "' is a missing reference");
        if (name == "param") {
          if (i + 1 >= segments.size()) Fail("malformed path '" + path + "': param needs a name");
          slot = ParamSlot(object, segments[i + 1].first, path);
          ++i;
          continue;
        }
        slot = MemberOf(slot->RefComponent(), object, name);
        if (!slot) Fail("unknown path '" + path + "': no '" + name + "' on " + object->name);
      }
      if (index >= 0) {
        if (slot->kind() != Slot::Kind::List)
          Fail("unknown path '" + path + "': '" + name + "' is not a list");
        if (static_cast<size_t>(index) >= slot->Size())
          Fail("'" + path + "': index " + std::to_string(index) + " is beyond the " +
               std::to_string(slot->Size()) + " elements of '" + name + "'");
        slot = Keep(slot->At(static_cast<size_t>(index)));
      }
    }
    return slot;
  }

  Component* FindTarget(const std::string& target) {
    Scene* scene = engine_.scene();
    if (!scene) Fail("no scene is loaded (use load N)");
    std::string type = target;
    long wanted = 0;
    bool byType = false;
    auto hash = target.find('#');
    if (hash != std::string::npos) {
      type = target.substr(0, hash);
      wanted = ParseCount(target.substr(hash + 1), "instance number");
      byType = type == "MarketUrun";
    }
    long seen = 0;
    for (auto* o : scene->objects()) {
      for (const auto& c : o->components()) {
        if (type != c->TypeName()) continue;
        if (byType) {
          Binder b;
          c->Bind(b);
          Slot* t = b.FindField("type");
          if (t && t->Get().i == wanted) return c.get();
          continue;
        }
        if (seen++ == wanted) return c.get();
      }
    }
    Fail("unknown target '" + target + "'");
  }

 private:
  using Segment = std::pair<std::string, long>;

  static std::vector<Segment> Split(const std::string& path) {
    std::vector<Segment> segments;
    size_t start = 0;
    while (start <= path.size()) {
      auto dot = path.find('.', start);
      std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
      long index = -1;
      auto bracket = part.find('[');
      if (bracket != std::string::npos) {
        if (part.back() != ']') Fail("malformed path '" + path + "'");
        index = ParseCount(part.substr(bracket + 1, part.size() - bracket - 2), "index");
        part = part.substr(0, bracket);
      }
      if (part.empty()) Fail("malformed path '" + path + "'");
      segments.emplace_back(part, index);
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    return segments;
  }

  Slot* Keep(SlotPtr slot) {
    owned_.push_back(std::move(slot));
    return owned_.back().get();
  }

  Slot* FieldOf(Component* component, const std::string& name) {
    auto binder = std::make_unique<Binder>();
    component->Bind(*binder);
    Slot* slot = binder->FindField(name);
    binders_.push_back(std::move(binder));
    return slot;
  }

  Slot* MemberOf(Component* component, SceneObject* object, const std::string& name) {
    if (component)
      if (Slot* s = FieldOf(component, name)) return s;
    if (Slot* s = ObjectProperty(object, name)) return s;
    for (const auto& c : object->components())
      if (c.get() != component)
        if (Slot* s = FieldOf(c.get(), name)) return s;
    return nullptr;
  }

  Slot* Computed(std::function<InspectValue()> get, std::function<bool(std::string_view)> set = {}) {
    auto binder = std::make_unique<Binder>();
    binder->Property("value", std::move(get), std::move(set));
    Slot* slot = binder->FindField("value");
    binders_.push_back(std::move(binder));
    return slot;
  }

  static InspectValue Vector(Vec3 v) { return InspectValue::Vector({v.x, v.y, v.z}); }

  Slot* ObjectProperty(SceneObject* o, const std::string& name) {
    if (name == "active") return Computed([o] { return InspectValue::Bool(o->ActiveInHierarchy()); });
    if (name == "activeSelf")
      return Computed([o] { return InspectValue::Bool(o->activeSelf()); },
                      [o](std::string_view text) {
                        bool v = false;
                        if (!ParseArg(text, v)) return false;
                        o->SetActive(v);
                        return true;
                      });
    if (name == "scale") return Keep(MakeSlot(&o->localScale));
    if (name == "localPosition") return Keep(MakeSlot(&o->localPosition));
    if (name == "position") return Computed([o] { return Vector(o->WorldPosition()); });
    if (name == "rotation") return Keep(MakeSlot(&o->rotationZ));
    if (name == "childCount")
      return Computed([o] { return InspectValue::Int(static_cast<int>(o->children().size())); });
    if (name == "name") return Computed([o] { return InspectValue::Text(o->name); });
    if (name == "tag") return Computed([o] { return InspectValue::Text(o->tag); });
    return nullptr;
  }

  Slot* ParamSlot(SceneObject* o, const std::string& param, const std::string& path) {
    auto* animator = o->GetComponent<Animator>();
    if (!animator) Fail("unknown path '" + path + "': " + o->name + " has no animation controller");
    return Computed([animator, param] { return InspectValue::Bool(animator->GetBool(param)); },
                    [animator, param](std::string_view text) {
                      bool v = false;
                      if (!ParseArg(text, v)) return false;
                      animator->SetBool(param, v);
                      return true;
                    });
  }

  Slot* TimeSlot(const std::vector<Segment>& segments, const std::string& path) {
    if (segments.size() != 1 || segments[0].second >= 0) Fail("unknown path '" + path + "'");
    auto& t = engine_.time;
    const auto& name = segments[0].first;
    if (name == "timeScale")
      return Computed([&t] { return InspectValue::Float(t.timeScale); },
                      [&t](std::string_view text) {
                        float v = 0;
                        if (!ParseArg(text, v) || !(v >= 0) || !std::isfinite(v)) return false;
                        t.timeScale = v;
                        return true;
                      });
    if (name == "time") return Computed([&t] { return InspectValue::Float(t.Time()); });
    if (name == "deltaTime") return Computed([&t] { return InspectValue::Float(t.deltaTime); });
    if (name == "fixedDeltaTime") return Keep(MakeSlot(&t.fixedDeltaTime));
    if (name == "unscaledTime")
      return Computed([&t] { return InspectValue::Float(static_cast<float>(t.unscaledTime)); });
    if (name == "frameCount")
      return Computed([&t] { return InspectValue::Int(static_cast<int>(t.frameCount)); });
    Fail("unknown path '" + path + "'");
  }

  Engine& engine_;
  std::vector<std::unique_ptr<Binder>> binders_;
  std::vector<SlotPtr> owned_;
};

}  // namespace

ScriptRunner::ScriptRunner(ScriptHost& host, std::ostream& out, std::ostream& err)
    : host_(host), out_(out), err_(err) {
  host_.engine().log.SetSink([this](LogLevel level, std::string_view text) {
    if (logging_) out_ << (level == LogLevel::Info ? "log: " : "error: ") << text << '\n';
  });
}

bool ScriptRunner::Tokenize(const std::string& line, std::vector<std::string>& out, std::string& error) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::string arg;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\') {
          if (i >= line.size()) break;
          char e = line[i++];
          if (e == 'n')
            arg += '\n';
          else if (e == '"' || e == '\\')
            arg += e;
          else {
            error = std::string("unknown escape \\") + e;
            return false;
          }
        } else {
          arg += c;
        }
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        error = "text after a closing quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') arg += line[i++];
    }
    out.push_back(std::move(arg));
  }
  return true;
}

std::string ScriptRunner::Quote(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          static const char* hex = "0123456789abcdef";
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string ScriptRunner::FormatFloat(float value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string ScriptRunner::Format(const InspectValue& v) const {
  switch (v.kind) {
    case InspectValue::Kind::Null:
      return "null";
    case InspectValue::Kind::Float:
      return FormatFloat(v.f);
    case InspectValue::Kind::Int:
      return std::to_string(v.i);
    case InspectValue::Kind::Bool:
      return v.b ? "true" : "false";
    case InspectValue::Kind::Text:
      return Quote(v.text);
    case InspectValue::Kind::Object:
      return Quote(v.text);
    case InspectValue::Kind::Vector: {
      std::string out;
      for (size_t i = 0; i < v.vec.size(); ++i) out += (i ? " " : "") + FormatFloat(v.vec[i]);
      return out;
    }
  }
  return "null";
}

void ScriptRunner::Frames(long count) {
  for (long i = 0; i < count; ++i) host_.RunFrame(1.0 / fps_);
}

void ScriptRunner::Get(const std::string& path, const std::string* expected) {
  PathResolver resolver(host_.engine());
  Slot* slot = resolver.Resolve(path);
  InspectValue value = slot->Get();
  std::string printed = Format(value);
  out_ << path << " = " << printed << '\n';
  if (!expected) return;
  bool same = false;
  if (value.kind == InspectValue::Kind::Text) {
    same = value.text == *expected;
  } else if (value.kind == InspectValue::Kind::Float) {
    float want = 0;
    if (!ParseArg(*expected, want)) Fail("malformed value '" + *expected + "'");
    same = value.f == want || (std::isnan(value.f) && std::isnan(want));
  } else {
    same = printed == *expected;
  }
  if (!same) throw ScriptError{1, "expect failed: " + path + " is " + printed + ", expected " + *expected};
}

void ScriptRunner::Command(const std::vector<std::string>& a) {
  Engine& engine = host_.engine();
  const std::string& cmd = a[0];
  auto need = [&](size_t n, const char* usage) {
    if (a.size() != n + 1) Fail(std::string("usage: ") + usage);
  };
  if (cmd == "culture") {
    need(1, "culture NAME");
    const Culture* culture = Culture::Find(a[1]);
    if (!culture) Fail("unknown culture '" + a[1] + "'");
    host_.SetCulture(*culture);
  } else if (cmd == "seed") {
    need(1, "seed N");
    engine.random.Seed(static_cast<std::uint32_t>(ParseCount(a[1], "seed")));
  } else if (cmd == "screen") {
    need(2, "screen W H");
    float w = ParseNumber(a[1], "width"), h = ParseNumber(a[2], "height");
    if (w < 1 || h < 1) Fail("a screen has a positive size");
    host_.SetScreen(w, h);
  } else if (cmd == "fps") {
    need(1, "fps N");
    fps_ = static_cast<int>(ParseCount(a[1], "frame rate"));
    if (fps_ < 1) Fail("fps is at least 1");
  } else if (cmd == "load") {
    need(1, "load N");
    std::string why;
    if (!engine.LoadScene(static_cast<int>(ParseCount(a[1], "scene index")), &why))
      Fail("load failed: " + why);
  } else if (cmd == "frames") {
    need(1, "frames N");
    Frames(ParseCount(a[1], "frame count"));
  } else if (cmd == "wait") {
    need(1, "wait S");
    float s = ParseNumber(a[1], "seconds");
    if (s < 0) Fail("wait takes seconds of zero or more");
    Frames(static_cast<long>(std::ceil(static_cast<double>(s) * fps_ - 1e-9)));
  } else if (cmd == "press") {
    need(2, "press X Y");
    engine.input.QueuePointerDown({ParseNumber(a[1], "x"), ParseNumber(a[2], "y")});
  } else if (cmd == "release") {
    need(0, "release");
    engine.input.QueuePointerUp();
  } else if (cmd == "tap") {
    Vec2 point;
    if (a.size() == 2 && a[1] == "free") {
      point = FreePoint();
    } else if (a.size() == 3 && a[1] == "object") {
      point = ObjectPoint(a[2]);
    } else {
      need(2, "tap X Y | tap free | tap object NAME");
      point = {ParseNumber(a[1], "x"), ParseNumber(a[2], "y")};
    }
    engine.input.QueuePointerDown(point);
    Frames(1);
    engine.input.QueuePointerUp();
    Frames(1);
  } else if (cmd == "key") {
    need(1, "key NAME");
    engine.input.QueueKey(a[1]);
  } else if (cmd == "call") {
    if (a.size() < 2) Fail("usage: call TARGET.OP [ARG...]");
    auto dot = a[1].find('.');
    if (dot == std::string::npos) Fail("malformed operation '" + a[1] + "'");
    PathResolver resolver(engine);
    Component* target = resolver.FindTarget(a[1].substr(0, dot));
    Binder binder;
    target->Bind(binder);
    const BoundOp* op = binder.FindOp(a[1].substr(dot + 1));
    if (!op) Fail("unknown operation '" + a[1] + "'");
    std::vector<std::string> args(a.begin() + 2, a.end());
    std::string why;
    if (!op->call(args, why)) Fail(a[1] + ": " + why);
  } else if (cmd == "set") {
    need(2, "set TARGET.PATH VALUE");
    PathResolver resolver(engine);
    Slot* slot = resolver.Resolve(a[1]);
    if (!slot->SetText(a[2])) Fail("cannot set " + a[1] + " to '" + a[2] + "'");
  } else if (cmd == "get") {
    need(1, "get TARGET.PATH");
    Get(a[1], nullptr);
  } else if (cmd == "expect") {
    need(2, "expect TARGET.PATH VALUE");
    Get(a[1], &a[2]);
  } else if (cmd == "count") {
    need(1, "count NAME");
    Scene* scene = engine.scene();
    if (!scene) Fail("no scene is loaded (use load N)");
    int n = 0;
    for (auto* o : scene->objects())
      if ((o->name == a[1] || o->tag == a[1]) && o->ActiveInHierarchy()) ++n;
    out_ << "count " << a[1] << " = " << n << '\n';
  } else if (cmd == "pref") {
    Pref(a);
  } else if (cmd == "ads") {
    if (a.size() == 3 && a[1] == "ready" && (a[2] == "on" || a[2] == "off")) {
      host_.ads().SetReady(a[2] == "on");
    } else if (a.size() == 4 && a[1] == "finish") {
      ShowResult result;
      if (a[3] == "finished")
        result = ShowResult::Finished;
      else if (a[3] == "skipped")
        result = ShowResult::Skipped;
      else if (a[3] == "failed")
        result = ShowResult::Failed;
      else
        Fail("malformed result '" + a[3] + "' (finished, skipped or failed)");
      host_.ads().Finish(a[2], result);
    } else {
      Fail("usage: ads ready on|off | ads finish PLACEMENT RESULT");
    }
  } else if (cmd == "log") {
    need(1, "log on|off");
    if (a[1] != "on" && a[1] != "off") Fail("usage: log on|off");
    logging_ = a[1] == "on";
  } else {
    Fail("unknown command '" + cmd + "'");
  }
}

void ScriptRunner::Pref(const std::vector<std::string>& a) {
  Prefs& prefs = host_.engine().prefs;
  auto formatValue = [](const PrefValue& v) {
    switch (v.type) {
      case PrefType::Int:
        return std::to_string(v.i);
      case PrefType::Float:
        return FormatFloat(v.f);
      case PrefType::String:
        return Quote(v.s);
    }
    return std::string();
  };
  if (a.size() == 4 && a[1] == "int") {
    int v = 0;
    if (!ParseArg(a[3], v)) Fail("malformed int '" + a[3] + "'");
    prefs.SetInt(a[2], v);
  } else if (a.size() == 4 && a[1] == "float") {
    float v = 0;
    if (!ParseArg(a[3], v)) Fail("malformed float '" + a[3] + "'");
    prefs.SetFloat(a[2], v);
  } else if (a.size() == 4 && a[1] == "string") {
    prefs.SetString(a[2], a[3]);
  } else if (a.size() == 3 && a[1] == "get") {
    for (const auto& [key, value] : prefs.Entries())
      if (key == a[2]) {
        out_ << key << " = " << formatValue(value) << '\n';
        return;
      }
    out_ << a[2] << " missing\n";
  } else if (a.size() == 2 && a[1] == "dump") {
    static const char* kTypes[] = {"int", "float", "string"};
    for (const auto& [key, value] : prefs.Entries())
      out_ << key << " (" << kTypes[static_cast<int>(value.type)] << ") = " << formatValue(value) << '\n';
  } else if (a.size() == 2 && a[1] == "clear") {
    prefs.DeleteAll();
  } else {
    Fail("usage: pref int|float|string KEY VALUE | pref get KEY | pref dump | pref clear");
  }
}

Vec2 ScriptRunner::ObjectPoint(const std::string& name) {
  Engine& engine = host_.engine();
  Scene* scene = engine.scene();
  if (!scene) Fail("no scene is loaded (use load N)");
  SceneObject* o = scene->FindByNameOrTag(name, true);
  if (!o) Fail("no shown object named '" + name + "'");
  if (o->GetComponent<RectTransform>()) {
    Rect r;
    if (engine.ui.ScreenRect(o, r)) return r.Center();
  }
  Camera* cam = engine.MainCamera();
  if (!cam) Fail("the scene has no camera");
  Vec3 world = o->WorldPosition();
  if (auto* collider = o->GetComponent<Collider2D>())
    world = o->LocalToWorld().Apply({collider->offset.x, collider->offset.y, 0});
  Vec3 screen = cam->WorldToScreenPoint(world);
  return {screen.x, screen.y};
}

Vec2 ScriptRunner::FreePoint() {
  Engine& engine = host_.engine();
  if (!engine.scene()) Fail("no scene is loaded (use load N)");
  Camera* cam = engine.MainCamera();
  const Vec2 size = engine.screen;
  // Candidates on a grid, nearest to the middle of the screen first.
  std::vector<Vec2> candidates;
  for (int gy = 1; gy < 24; ++gy)
    for (int gx = 1; gx < 32; ++gx) candidates.push_back({size.x * gx / 32.0f, size.y * gy / 24.0f});
  Vec2 centre{size.x / 2, size.y / 2};
  std::stable_sort(candidates.begin(), candidates.end(), [&](Vec2 p, Vec2 q) {
    auto d = [&](Vec2 v) {
      return (v.x - centre.x) * (v.x - centre.x) + (v.y - centre.y) * (v.y - centre.y);
    };
    return d(p) < d(q);
  });
  for (Vec2 p : candidates) {
    if (engine.ui.IsOverWidget(p)) continue;
    if (cam) {
      Vec3 world = cam->ScreenToWorldPoint({p.x, p.y, 0});
      if (engine.OverlapPoint({world.x, world.y})) continue;
    }
    return p;
  }
  Fail("no free point on the screen");
}

int ScriptRunner::RunLine(const std::string& line, int lineNumber) {
  line_ = lineNumber;
  size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos || line[first] == '#') return 0;
  std::vector<std::string> args;
  std::string error;
  try {
    if (!Tokenize(line, args, error)) Fail(error);
    if (args.empty()) return 0;
    Command(args);
  } catch (const ScriptError& e) {
    out_.flush();
    if (e.status == 2)
      err_ << "error: line " << lineNumber << ": " << e.message << '\n';
    else
      err_ << "line " << lineNumber << ": " << e.message << '\n';
    return e.status;
  }
  return 0;
}

int ScriptRunner::Run(std::istream& script) {
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    ++number;
    if (int status = RunLine(line, number)) return status;
  }
  return 0;
}

}  // namespace hz
