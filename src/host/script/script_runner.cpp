// The hazine-sim language.
#include "host/script/script_runner.hpp"

#include <algorithm>
#include <cmath>
#include <istream>
#include <memory>
#include <ostream>
#include "platform/float_text.hpp"

#include "host/script/key_names.hpp"
#include "host/script/save_code_commands.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/collider2d.hpp"
#include "platform/number_text.hpp"
#include "platform/rect_transform.hpp"
#include "platform/scene_object.hpp"

namespace hz {
namespace {

// What a script may ask for: about 46 hours of play at 60 frames a second in one line, frame rates a
// display could have, and screens up to sixteen thousand pixels a side. A number beyond these is a
// mistake (wait 1e30), refused before anything converts it.
constexpr long kMostFrames = 10'000'000;
// The limits are also written out as digits in the help lines and error messages below, so a
// changed limit must be changed there too.
constexpr int kMostFps = 1000;
constexpr float kMostScreenSide = 16384;

// The text is parsed as an int although a long is returned, so the result lies between 0 and the
// largest int and callers may cast it to int or size_t without loss.
long ParseCount(const std::string& text, const char* what) {
  int v = 0;
  if (!ParseArg(text, v) || v < 0) ScriptError(std::string("malformed ") + what + " '" + text + "'");
  return v;
}

// Infinity and NaN are refused here because callers test ranges with < and >, and each such
// comparison with NaN is false, so it would slip through.
float ParseNumber(const std::string& text, const char* what) {
  float v = 0;
  if (!ParseArg(text, v) || !std::isfinite(v))
    ScriptError(std::string("malformed ") + what + " '" + text + "'");
  return v;
}

// Resolves TARGET.PATH to a slot, keeping the bindings that own the slots alive.
class PathResolver {
 public:
  explicit PathResolver(Engine& engine) : engine_(engine) {}

  // Walks the path from left to right. For A.b[2].c, FindTarget gives component A, FieldOf its
  // field b, At(2) the element, and MemberOf then finds c on the object that element refers to.
  // The returned slot belongs to this resolver, so use it before the resolver goes.
  Slot* Resolve(const std::string& path) {
    auto dot = path.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == path.size())
      ScriptError("malformed path '" + path + "'");
    std::string target = path.substr(0, dot);
    auto segments = Split(path.substr(dot + 1));
    // Time is handled before FindTarget, which needs a scene, so `get Time.timeScale` works before
    // any load.
    if (target == "Time") return TimeSlot(segments, path);
    Component* component = FindTarget(target);
    Slot* slot = nullptr;
    for (size_t i = 0; i < segments.size(); ++i) {
      const auto& [name, index] = segments[i];
      if (i == 0) {
        slot = FieldOf(component, name);
        if (!slot) ScriptError("unknown path '" + path + "': " + target + " has no field '" + name + "'");
      } else {
        // Only a reference can be followed further; the kind is checked first because RefObject
        // below is asked of reference slots only.
        if (slot->kind() != Slot::Kind::Ref)
          ScriptError("unknown path '" + path + "': '" + segments[i - 1].first + "' has no fields");
        SceneObject* object = slot->RefObject();
        if (!object) ScriptError("'" + path + "': '" + segments[i - 1].first + "' is a missing reference");
        // `param` takes two segments: the next one is the parameter's name. It is read here and
        // stepped over by the extra increment, so it is not looked up as a member.
        if (name == "param") {
          if (i + 1 >= segments.size()) ScriptError("malformed path '" + path + "': param needs a name");
          slot = ParamSlot(object, segments[i + 1].first, path);
          ++i;
          continue;
        }
        slot = MemberOf(slot->RefComponent(), object, name);
        if (!slot) ScriptError("unknown path '" + path + "': no '" + name + "' on " + object->name);
      }
      // Split gives -1 for a segment without brackets, so 0 is a real index, the first element.
      if (index >= 0) {
        if (slot->kind() != Slot::Kind::List)
          ScriptError("unknown path '" + path + "': '" + name + "' is not a list");
        if (static_cast<size_t>(index) >= slot->Size())
          ScriptError("'" + path + "': index " + std::to_string(index) + " is beyond the " +
                      std::to_string(slot->Size()) + " elements of '" + name + "'");
        slot = Keep(slot->At(static_cast<size_t>(index)));
      }
    }
    return slot;
  }

  // Finds a component by its type name. Without `#` the first match in scene order is taken, and
  // `#N` takes the match at position N counted from 0, except for MarketUrun, where N is a value
  // of the component. Throws when nothing matches, so callers never get null.
  Component* FindTarget(const std::string& target) {
    Scene* scene = engine_.scene();
    if (!scene) ScriptError("no scene is loaded (use load N)");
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
        // The first letter settles most of the thousands of components an office has.
        const char* name = c->TypeName();
        if (type.empty() || name[0] != type[0] || type != name) continue;
        // MarketUrun#3 means the one whose `type` field holds 3, wherever it stands in the scene.
        // One with another value, or without that field, is passed over and not counted.
        if (byType) {
          SlotPtr t = BindingsOf(*c).Field(*c, "type");
          if (t && t->Get().i == wanted) return c.get();
          continue;
        }
        // For #2 the first two matches only raise seen to 1 and 2; the third finds seen equal to 2
        // and is returned.
        if (seen++ == wanted) return c.get();
      }
    }
    ScriptError("unknown target '" + target + "'");
  }

 private:
  using Segment = std::pair<std::string, long>;

  // Cuts at the dots and takes the index out of the brackets: `items[3].icon` becomes {items, 3}
  // and {icon, -1}. An empty name is refused, as in `a..b` or `[2]`.
  static std::vector<Segment> Split(const std::string& path) {
    std::vector<Segment> segments;
    size_t start = 0;
    // The condition is <= so that a dot at the very end still gives one more, empty part, which is
    // then refused as malformed.
    while (start <= path.size()) {
      auto dot = path.find('.', start);
      std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
      long index = -1;
      auto bracket = part.find('[');
      if (bracket != std::string::npos) {
        if (part.back() != ']') ScriptError("malformed path '" + path + "'");
        index = ParseCount(part.substr(bracket + 1, part.size() - bracket - 2), "index");
        part = part.substr(0, bracket);
      }
      if (part.empty()) ScriptError("malformed path '" + path + "'");
      segments.emplace_back(part, index);
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    return segments;
  }

  // Takes ownership for the resolver's lifetime. The raw pointer stays good as owned_ grows, since
  // that moves the owning pointers and not the slots they point to.
  Slot* Keep(SlotPtr slot) {
    owned_.push_back(std::move(slot));
    return owned_.back().get();
  }

  Slot* FieldOf(Component* component, const std::string& name) {
    SlotPtr slot = BindingsOf(*component).Field(*component, name);
    return slot ? Keep(std::move(slot)) : nullptr;
  }

  // The order decides which value a name means: first the referenced component's own field, then a
  // property of the object, then the other components in their order. A component field called
  // `name` therefore hides the object's name. The component is null when the reference names no
  // component.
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
    return Keep(MakeComputedSlot(std::move(get), std::move(set)));
  }

  static InspectValue Vector(Vec3 v) { return InspectValue::Vector({v.x, v.y, v.z}); }

  // A transform value read as it is and written through the object's setter, so the scene learns
  // that the object moved.
  template <class T, class Set>
  Slot* Through(const T& value, Set set) {
    // The value is read through a slot made at each call, so it is reported like an ordinary field
    // of its type; the const_cast serves this read alone. The lambda keeps a reference into the
    // object, so the slot must not outlive it.
    return Computed([&value] { return MakeSlot(const_cast<T*>(&value))->Get(); },
                    [set](std::string_view text) {
                      // Parsed into a temporary first: text that does not fit leaves the object as
                      // it was and the setter uncalled.
                      T v{};
                      if (!MakeSlot(&v)->SetText(text)) return false;
                      set(v);
                      return true;
                    });
  }

  // Names that belong to the object itself and not to a component; null for any other name, so
  // that MemberOf goes on searching. `active` takes the parents into account and has no setter,
  // while `activeSelf` is the object's own switch and can be set.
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
    if (name == "scale") return Through(o->localScale, [o](Vec3 v) { o->SetLocalScale(v); });
    if (name == "localPosition") return Through(o->localPosition, [o](Vec3 v) { o->SetLocalPosition(v); });
    if (name == "position") return Computed([o] { return Vector(o->WorldPosition()); });
    if (name == "rotation") return Through(o->rotationZ, [o](float v) { o->SetRotationZ(v); });
    if (name == "childCount")
      return Computed([o] { return InspectValue::Int(static_cast<int>(o->children().size())); });
    if (name == "name") return Computed([o] { return InspectValue::Text(o->name); });
    if (name == "tag") return Computed([o] { return InspectValue::Text(o->tag); });
    return nullptr;
  }

  // Gives a slot for whatever name is asked: the parameter is handled as a bool and its name is
  // not checked here, only that the object has an Animator.
  Slot* ParamSlot(SceneObject* o, const std::string& param, const std::string& path) {
    auto* animator = o->GetComponent<Animator>();
    if (!animator) ScriptError("unknown path '" + path + "': " + o->name + " has no animation controller");
    return Computed([animator, param] { return InspectValue::Bool(animator->GetBool(param)); },
                    [animator, param](std::string_view text) {
                      bool v = false;
                      if (!ParseArg(text, v)) return false;
                      animator->SetBool(param, v);
                      return true;
                    });
  }

  // Accepts exactly one name without an index, so `Time.time[0]` and `Time.time.x` are unknown
  // paths.
  Slot* TimeSlot(const std::vector<Segment>& segments, const std::string& path) {
    if (segments.size() != 1 || segments[0].second >= 0) ScriptError("unknown path '" + path + "'");
    auto& t = engine_.time;
    const auto& name = segments[0].first;
    if (name == "timeScale")
      return Computed([&t] { return InspectValue::Float(t.timeScale); },
                      [&t](std::string_view text) {
                        float v = 0;
                        // Written as !(v >= 0) so that NaN is refused along with negative numbers;
                        // infinity needs the separate test. Zero is allowed.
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
    ScriptError("unknown path '" + path + "'");
  }

  Engine& engine_;
  std::vector<SlotPtr> owned_;
};

}  // namespace

// Always throws, so the checks in this file need no return after it. Status 2 marks a mistake in
// the script or a command that could not run; a failed expectation is thrown with status 1 in Get.
void ScriptError(const std::string& message) {
  throw ScriptFailure{2, message};
}

// The command word is not counted: `load 1` has a count of 1, with the command in words[0] and the
// first argument in words[1].
void ScriptCall::Need(size_t n) const {
  if (count() != n) FailUsage();
}

void ScriptCall::FailUsage() const {
  ScriptError("usage: " + ScriptRunner::Usage(command_));
}

// The index is not checked, so a command calls Need or tests count() before it asks for an
// argument.
long ScriptCall::Count(size_t i, const char* what) const {
  return ParseCount(words[i], what);
}

float ScriptCall::Number(size_t i, const char* what) const {
  return ParseNumber(words[i], what);
}

ScriptRunner::ScriptRunner(ScriptHost& host, std::ostream& out, std::ostream& err)
    : host_(host), out_(out), err_(err) {
  // The host's own sink (the window's terminal) still gets every line, also after this runner has ended.
  host_.engine().log.SetSink([self = std::weak_ptr<ScriptRunner*>(self_), host = host_.engine().log.sink()](
                                 LogLevel level, std::string_view text) {
    // The sink can stay with the engine longer than this runner, so it holds only a weak pointer.
    // When lock fails the runner has ended, and neither logging_ nor out_ may be touched.
    if (auto runner = self.lock(); runner && (*runner)->logging_) {
      (*runner)->out_ << (level == LogLevel::Info ? "log: " : "error: ") << text << '\n';
    }
    if (host) host(level, text);
  });
  // The language goes in before the host's commands. AddCommand refuses a name already taken, so a
  // host can add commands but not replace one of these.
  AddLanguage();
  host_.AddCommands(*this);
}

// The language every host understands, in the order `help` lists it.
void ScriptRunner::AddLanguage() {
  using Handler = void (ScriptRunner::*)(ScriptCall&);
  // Turns a member function into a plain handler. It captures this, as the lambdas in the table
  // do, so the commands must not be run after the runner has ended.
  auto member = [this](Handler handler) {
    return [this, handler](ScriptCall& call) { (this->*handler)(call); };
  };
  const ScriptCommand language[] = {
      {"culture", "NAME", "the device culture (en-US at start; tr-TR, de-DE, ...)",
       member(&ScriptRunner::CultureCommand)},
      {"seed", "N", "reseed the game's random numbers", member(&ScriptRunner::SeedCommand)},
      {"screen", "W H", "the screen size in pixels (1 to 16384 a side)",
       member(&ScriptRunner::ScreenCommand)},
      {"fps", "N", "frames per second of wait (1 to 1000): each frame lasts 1/N s",
       member(&ScriptRunner::FpsCommand)},
      {"load", "N", "load scene N (0 the menu, 1 the office)", member(&ScriptRunner::LoadCommand)},
      {"frames", "N", "run N frames (at most 10000000)",
       [this](ScriptCall& call) {
         call.Need(1);
         const long count = call.Count(1, "frame count");
         // Refused as a whole before the first frame runs, so a line over the limit leaves the
         // game where it was.
         if (count > kMostFrames)
           ScriptError("frames runs at most " + std::to_string(kMostFrames) + " frames a line");
         Frames(count);
       }},
      {"wait", "S", "run the frames of S seconds (rounded up; at most 10000000 frames)",
       member(&ScriptRunner::WaitCommand)},
      {"press", "X Y", "the pointer goes down at X Y (pixels) next frame",
       member(&ScriptRunner::PressCommand)},
      {"release", "", "the pointer goes up next frame",
       [this](ScriptCall& call) {
         call.Need(0);
         host_.engine().input.QueuePointerUp();
       }},
      {"tap", "X Y | free | object NAME",
       "press, a frame, release, a frame: at a point, over nothing, on an object",
       member(&ScriptRunner::TapCommand)},
      {"key", "NAME", "key NAME (Tab, Escape, Backspace, Return, ...) goes down next frame",
       [this](ScriptCall& call) {
         call.Need(1);
         std::optional<Key> key = KeyNamed(call[1]);
         if (!key) ScriptError("unknown key '" + call[1] + "' (keys: " + KeyNames() + ")");
         host_.engine().input.QueueKey(*key);
       }},
      {"call", "TARGET.OP [ARG...]", "run a bound operation as its button would",
       member(&ScriptRunner::CallCommand)},
      {"set", "TARGET.PATH VALUE", "set a field or a widget's property", member(&ScriptRunner::SetCommand)},
      {"get", "TARGET.PATH", "print TARGET.PATH = VALUE",
       [this](ScriptCall& call) {
         call.Need(1);
         Get(call[1], nullptr);
       }},
      {"expect", "TARGET.PATH VALUE", "like get; status 1 unless the value is VALUE",
       [this](ScriptCall& call) {
         call.Need(2);
         Get(call[1], &call[2]);
       }},
      {"count", "NAME", "print how many shown objects are named or tagged NAME",
       member(&ScriptRunner::CountCommand)},
      {"pref", "int|float|string KEY VALUE | get KEY | dump | clear",
       "write a key, print one or all keys, or delete every key", member(&ScriptRunner::PrefCommand)},
      {"ads", "ready on|off | finish PLACEMENT RESULT",
       "test videos ready or not; a video ended (finished, skipped, failed)",
       member(&ScriptRunner::AdsCommand)},
      {"log", "on|off", "print the game's log lines as they come", member(&ScriptRunner::LogCommand)},
      {"links", "", "print every link the game asked to open, in order (links are recorded, not opened)",
       [this](ScriptCall& call) {
         call.Need(0);
         std::string list;
         for (const std::string& url : host_.engine().app.openedUrls)
           list += (list.empty() ? "" : ", ") + Quote(url);
         out_ << "links = [" << list << "]\n";
       }},
      {"help", "", "list the commands",
       [this](ScriptCall& call) {
         call.Need(0);
         PrintHelp(out_);
       }},
  };
  for (const ScriptCommand& command : language) AddCommand(command);
  for (ScriptCommand& command : SaveCodeCommands(*this)) AddCommand(std::move(command));
}

// The first command of a name wins: a later one is dropped and false is returned.
bool ScriptRunner::AddCommand(ScriptCommand command) {
  if (Find(command.name)) return false;
  commands_.push_back(std::move(command));
  return true;
}

const ScriptCommand* ScriptRunner::Find(const std::string& name) const {
  for (const ScriptCommand& command : commands_)
    if (command.name == name) return &command;
  return nullptr;
}

// Repeats the command's name before each form, so tap's `X Y | free | object NAME` becomes `tap X
// Y | tap free | tap object NAME`. Only a bar with a space on both sides separates forms; `on|off`
// stays together as one argument.
std::string ScriptRunner::Usage(const ScriptCommand& command) {
  std::string usage = command.name;
  size_t start = 0;
  for (;;) {
    const size_t bar = command.arguments.find(" | ", start);
    const std::string form = command.arguments.substr(start, bar == std::string::npos ? bar : bar - start);
    if (!form.empty()) usage += " " + form;
    if (bar == std::string::npos) break;
    usage += " | " + command.name;
    // Steps over the three characters of the separator.
    start = bar + 3;
  }
  return usage;
}

void ScriptRunner::PrintHelp(std::ostream& out) const {
  // The help starts 32 characters in: two spaces, then the form padded to 30. `fps N` has 5
  // characters and gets 25 spaces. A form of exactly 30 already goes on two lines, as no space
  // would be left before its help.
  constexpr size_t kColumn = 30;
  for (const ScriptCommand& command : commands_) {
    const std::string form = command.name + (command.arguments.empty() ? "" : " " + command.arguments);
    out << "  " << form;
    // A long form puts its help on the next line, in the same column.
    if (form.size() < kColumn)
      out << std::string(kColumn - form.size(), ' ');
    else
      out << '\n' << std::string(kColumn + 2, ' ');
    out << command.help << '\n';
  }
}

// Splits at spaces, tabs and carriage returns. Quotes group a word only when they open it, so `"a
// b"` is one word and `""` an empty one, while a quote or backslash inside an unquoted word is an
// ordinary character. On failure out still holds the words before the mistake.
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
          // A backslash as the last character leaves closed false, so the line is reported as an
          // unterminated quote.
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
      // A word ends with its closing quote: `"a"b` is refused and not joined into one word or
      // split into two.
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
  // Unsigned, because with a signed char the bytes of UTF-8 text above 0x7F would be negative,
  // pass the < 0x20 test below and be escaped. As it is they are copied unchanged.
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
  return ShortestFloatText(value);
}

// The text that get and expect print. Text and object names come out quoted, and a vector as its
// numbers with single spaces between them.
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

// Stopping is asked before each frame, so a stop cuts a long run short without an error. Each
// frame gets the same step, 1/60 s at fps 60, however long it really takes.
void ScriptRunner::Frames(long count) {
  for (long i = 0; i < count && !host_.Stopping(); ++i) host_.RunFrame(1.0 / fps_);
}

// Serves both get, with expected null, and expect. The value is printed before it is compared, so
// the output shows it even when the expectation fails.
void ScriptRunner::Get(const std::string& path, const std::string* expected) {
  PathResolver resolver(host_.engine());
  Slot* slot = resolver.Resolve(path);
  InspectValue value = slot->Get();
  std::string printed = Format(value);
  out_ << path << " = " << printed << '\n';
  if (!expected) return;
  bool same = false;
  // Text is compared as it is, without the quotes and escapes of the printed form. An object name
  // falls to the last case, where the expected word must include the quotes.
  if (value.kind == InspectValue::Kind::Text) {
    same = value.text == *expected;
  } else if (value.kind == InspectValue::Kind::Float) {
    float want = 0;
    if (!ParseArg(*expected, want)) ScriptError("malformed value '" + *expected + "'");
    // Floats are compared as numbers, so the spelling of the expected one does not matter. NaN
    // needs its own test because it is not equal to itself.
    same = value.f == want || (std::isnan(value.f) && std::isnan(want));
  } else {
    same = printed == *expected;
  }
  // Status 1 tells a value that differs from a mistake in the script, which ends with status 2.
  if (!same) throw ScriptFailure{1, "expect failed: " + path + " is " + printed + ", expected " + *expected};
}

void ScriptRunner::CultureCommand(ScriptCall& a) {
  a.Need(1);
  const Culture* culture = Culture::Find(a[1]);
  if (!culture) ScriptError("unknown culture '" + a[1] + "'");
  host_.SetCulture(*culture);
}

void ScriptRunner::SeedCommand(ScriptCall& a) {
  a.Need(1);
  host_.engine().random.Seed(static_cast<std::uint32_t>(a.Count(1, "seed")));
}

void ScriptRunner::ScreenCommand(ScriptCall& a) {
  a.Need(2);
  float w = a.Number(1, "width"), h = a.Number(2, "height");
  if (w < 1 || h < 1 || w > kMostScreenSide || h > kMostScreenSide)
    ScriptError("a screen is 1 to 16384 pixels a side");
  host_.SetScreen(w, h);
}

void ScriptRunner::FpsCommand(ScriptCall& a) {
  a.Need(1);
  const long fps = a.Count(1, "frame rate");
  if (fps < 1 || fps > kMostFps) ScriptError("fps is 1 to 1000");
  fps_ = static_cast<int>(fps);
}

void ScriptRunner::LoadCommand(ScriptCall& a) {
  a.Need(1);
  std::string why;
  if (!host_.engine().LoadScene(static_cast<int>(a.Count(1, "scene index")), &why))
    ScriptError("load failed: " + why);
}

// Rounds up to whole frames at the current rate: at fps 60, wait 0.5 runs 30 frames and wait 0.51,
// which is 30.6 frames, runs 31. For wait 0 the small amount subtracted leaves a value just below
// zero, which rounds up to no frames.
void ScriptRunner::WaitCommand(ScriptCall& a) {
  a.Need(1);
  float s = a.Number(1, "seconds");
  if (s < 0) ScriptError("wait takes seconds of zero or more");
  // Compared as a double before any conversion: wait 1e30 is refused, never turned into a count.
  const double frames = std::ceil(static_cast<double>(s) * fps_ - 1e-9);
  if (frames > static_cast<double>(kMostFrames))
    ScriptError("wait " + a[1] + " is more than " + std::to_string(kMostFrames) + " frames at fps " +
                std::to_string(fps_));
  Frames(static_cast<long>(frames));
}

void ScriptRunner::PressCommand(ScriptCall& a) {
  a.Need(2);
  host_.engine().input.QueuePointerDown({a.Number(1, "x"), a.Number(2, "y")});
}

void ScriptRunner::TapCommand(ScriptCall& a) {
  Vec2 point;
  // The forms with a word are tried first; anything else must be two numbers. `tap object` without
  // a name has one argument and so ends in the usage message.
  if (a.count() == 1 && a[1] == "free") {
    point = FreePoint();
  } else if (a.count() == 2 && a[1] == "object") {
    point = ObjectPoint(a[2]);
  } else {
    a.Need(2);
    point = {a.Number(1, "x"), a.Number(2, "y")};
  }
  Engine& engine = host_.engine();
  engine.input.QueuePointerDown(point);
  // The press gets a frame of its own before the release is queued, so that the game handles the
  // two in separate frames. The second Frames call lets it handle the release before the next line
  // runs.
  Frames(1);
  engine.input.QueuePointerUp();
  Frames(1);
}

void ScriptRunner::CallCommand(ScriptCall& a) {
  if (a.count() < 1) a.FailUsage();
  // Cut at the first dot: `call A.Buy 3 5` finds component A, looks up the operation Buy and
  // passes the arguments 3 and 5, which are the words from index 2 on.
  auto dot = a[1].find('.');
  if (dot == std::string::npos) ScriptError("malformed operation '" + a[1] + "'");
  PathResolver resolver(host_.engine());
  Component* target = resolver.FindTarget(a[1].substr(0, dot));
  const BoundOp* op = BindingsOf(*target).FindOp(a[1].substr(dot + 1));
  if (!op) ScriptError("unknown operation '" + a[1] + "'");
  std::vector<std::string> args(a.words.begin() + 2, a.words.end());
  std::string why;
  if (!op->call(*target, args, why)) ScriptError(a[1] + ": " + why);
}

void ScriptRunner::SetCommand(ScriptCall& a) {
  a.Need(2);
  PathResolver resolver(host_.engine());
  Slot* slot = resolver.Resolve(a[1]);
  // The value is one word, so a vector or a text with spaces must be quoted.
  if (!slot->SetText(a[2])) ScriptError("cannot set " + a[1] + " to '" + a[2] + "'");
  // The field was written past its setter: a sprite's picture or place may have changed unannounced.
  if (Scene* scene = host_.engine().scene()) scene->RedrawAll();
}

void ScriptRunner::CountCommand(ScriptCall& a) {
  a.Need(1);
  Scene* scene = host_.engine().scene();
  if (!scene) ScriptError("no scene is loaded (use load N)");
  int n = 0;
  // An object whose name and tag both match is counted once, and one under an inactive parent is
  // not counted.
  for (auto* o : scene->objects())
    if ((o->name == a[1] || o->tag == a[1]) && o->ActiveInHierarchy()) ++n;
  out_ << "count " << a[1] << " = " << n << '\n';
}

void ScriptRunner::AdsCommand(ScriptCall& a) {
  if (a.count() == 2 && a[1] == "ready" && (a[2] == "on" || a[2] == "off")) {
    host_.ads().SetReady(a[2] == "on");
  } else if (a.count() == 3 && a[1] == "finish") {
    // Has no starting value: each branch sets it except the last, which throws, so Finish is not
    // reached without a result.
    ShowResult result;
    if (a[3] == "finished")
      result = ShowResult::Finished;
    else if (a[3] == "skipped")
      result = ShowResult::Skipped;
    else if (a[3] == "failed")
      result = ShowResult::Failed;
    else
      ScriptError("malformed result '" + a[3] + "' (finished, skipped or failed)");
    host_.ads().Finish(a[2], result);
  } else {
    a.FailUsage();
  }
}

void ScriptRunner::LogCommand(ScriptCall& a) {
  a.Need(1);
  if (a[1] != "on" && a[1] != "off") a.FailUsage();
  // The sink reads this flag at every log line, so the change takes effect from the next one.
  logging_ = a[1] == "on";
}

void ScriptRunner::PrefCommand(ScriptCall& a) {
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
  if (a.count() == 3 && a[1] == "int") {
    int v = 0;
    if (!ParseArg(a[3], v)) ScriptError("malformed int '" + a[3] + "'");
    prefs.SetInt(a[2], v);
  } else if (a.count() == 3 && a[1] == "float") {
    float v = 0;
    if (!ParseArg(a[3], v)) ScriptError("malformed float '" + a[3] + "'");
    prefs.SetFloat(a[2], v);
  } else if (a.count() == 3 && a[1] == "string") {
    prefs.SetString(a[2], a[3]);
  } else if (a.count() == 2 && a[1] == "get") {
    // Looks through the entries for the exact key. A key that is absent is an answer and not an
    // error: it prints `missing` and the script goes on.
    for (const auto& [key, value] : prefs.Entries())
      if (key == a[2]) {
        out_ << key << " = " << formatValue(value) << '\n';
        return;
      }
    out_ << a[2] << " missing\n";
  } else if (a.count() == 1 && a[1] == "dump") {
    // Indexed by the value of PrefType, so the names must stay in the order of that enum.
    static const char* kTypes[] = {"int", "float", "string"};
    for (const auto& [key, value] : prefs.Entries())
      out_ << key << " (" << kTypes[static_cast<int>(value.type)] << ") = " << formatValue(value) << '\n';
  } else if (a.count() == 1 && a[1] == "clear") {
    prefs.DeleteAll();
  } else {
    a.FailUsage();
  }
}

// Gives the point in window coordinates, as the input queue takes them. A widget is aimed at by
// the middle of its rectangle; an object without one, or whose rectangle ScreenRect cannot give,
// is placed through the main camera.
Vec2 ScriptRunner::ObjectPoint(const std::string& name) {
  Engine& engine = host_.engine();
  Scene* scene = engine.scene();
  if (!scene) ScriptError("no scene is loaded (use load N)");
  SceneObject* o = scene->FindByNameOrTag(name, true);
  if (!o) ScriptError("no shown object named '" + name + "'");
  if (o->GetComponent<RectTransform>()) {
    Rect r;
    if (engine.ui.ScreenRect(o, r)) return engine.viewport().ToWindow(r.Center());
  }
  Camera* cam = engine.MainCamera();
  if (!cam) ScriptError("the scene has no camera");
  Vec3 world = o->WorldPosition();
  // Aims at the collider's offset, turned from the object's own space into the world's, because a
  // collider may lie away from the object's origin and a tap there could miss it.
  if (auto* collider = o->GetComponent<Collider2D>())
    world = o->LocalToWorld().Apply({collider->offset.x, collider->offset.y, 0});
  Vec3 screen = cam->WorldToScreenPoint(world);
  return engine.viewport().ToWindow({screen.x, screen.y});
}

Vec2 ScriptRunner::FreePoint() {
  Engine& engine = host_.engine();
  if (!engine.scene()) ScriptError("no scene is loaded (use load N)");
  Camera* cam = engine.MainCamera();
  const Vec2 size = engine.screen;
  // Candidates on a grid, nearest to the middle of the screen first.
  std::vector<Vec2> candidates;
  // 31 by 23 points, starting one step in, so none lies on the screen's edge. On a screen of 1280
  // by 720 the steps are 40 and 30 pixels, and the point 16, 12 is the exact middle, 640, 360.
  for (int gy = 1; gy < 24; ++gy)
    for (int gx = 1; gx < 32; ++gx) candidates.push_back({size.x * gx / 32.0f, size.y * gy / 24.0f});
  Vec2 centre{size.x / 2, size.y / 2};
  // Squared distances order the points as well as real ones would. The sort is stable, so points
  // equally far away keep their grid order and the same scene gives the same point each time.
  std::stable_sort(candidates.begin(), candidates.end(), [&](Vec2 p, Vec2 q) {
    auto d = [&](Vec2 v) {
      return (v.x - centre.x) * (v.x - centre.x) + (v.y - centre.y) * (v.y - centre.y);
    };
    return d(p) < d(q);
  });
  // One walk of the widgets for all the candidates.
  const std::vector<Rect> widgets = engine.ui.HitRects();
  for (Vec2 p : candidates) {
    if (std::any_of(widgets.begin(), widgets.end(), [p](const Rect& r) { return r.Contains(p); })) continue;
    // Without a camera nothing in the world can be tested, so being clear of the widgets is
    // enough.
    if (cam) {
      Vec3 world = cam->ScreenToWorldPoint({p.x, p.y, 0});
      if (engine.OverlapPoint({world.x, world.y})) continue;
    }
    // The tests above use the engine's screen coordinates; only the chosen point is converted for
    // the pointer.
    return engine.viewport().ToWindow(p);
  }
  ScriptError("no free point on the screen");
}

// Returns 0 for a line that ran, was blank or was a comment, and otherwise the status of the
// failure: 1 for an expectation, 2 for an error. Only ScriptFailure is caught; another exception
// passes through to the caller.
int ScriptRunner::RunLine(const std::string& line, int lineNumber) {
  line_ = lineNumber;
  size_t first = line.find_first_not_of(" \t\r");
  // `#` opens a comment only as the first character after the blanks. Later in a line it is
  // ordinary text, as in MarketUrun#3.
  if (first == std::string::npos || line[first] == '#') return 0;
  std::vector<std::string> words;
  std::string error;
  try {
    if (!Tokenize(line, words, error)) ScriptError(error);
    if (words.empty()) return 0;
    const ScriptCommand* command = Find(words[0]);
    if (!command) ScriptError("unknown command '" + words[0] + "'");
    ScriptCall call(*this, *command, words);
    command->run(call);
  } catch (const ScriptFailure& e) {
    // Flushed first so that, where both streams go to one terminal, the message follows the output
    // of the commands before it.
    out_.flush();
    if (e.status == 2)
      err_ << "error: line " << lineNumber << ": " << e.message << '\n';
    else
      err_ << "line " << lineNumber << ": " << e.message << '\n';
    return e.status;
  }
  return 0;
}

// Ends at the first line that fails and returns its status; the end of the input or a stop gives
// 0. Stopping is asked before getline, so after a stop no further line is waited for. Blank lines
// and comments are numbered too, so messages match the script's own lines.
int ScriptRunner::Run(std::istream& script) {
  std::string line;
  int number = 0;
  while (!host_.Stopping() && std::getline(script, line)) {
    ++number;
    if (int status = RunLine(line, number)) return status;
  }
  return 0;
}

}  // namespace hz
