// The browser host: events to input, frames, the draw list to the canvas, the store and scripts.
#include "host/web/web_host.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "host/common/browser_link.hpp"
#include "host/script/key_names.hpp"
#include "platform/button.hpp"
#include "platform/label.hpp"
#include "platform/scene_object.hpp"
#include "scenes/game_scenes.hpp"

namespace hz {
namespace {

EM_JS(void, hz_js_open_url, (const char* url), { hazineWeb.openUrl(UTF8ToString(url)); });
EM_JS(void, hz_js_keep_code, (const char* code), { hazineWeb.keepCode(UTF8ToString(code)); });
// 1: the browser keeps the page's storage for good; 0: it may clear it; -1: not known yet.
EM_JS(int, hz_js_persisted, (), { return hazineWeb.persistedState(); });
EM_JS(void, hz_js_notice, (const char* text), { hazineWeb.notice(UTF8ToString(text)); });
EM_JS(void, hz_js_announce, (const char* text), { hazineWeb.announce(UTF8ToString(text)); });
EM_JS(void, hz_js_log, (const char* text), { console.log(UTF8ToString(text)); });
EM_JS(void, hz_js_less_motion, (int on), { hazineWeb.lessMotion(on); });
// The name of a picture id, told the page once, the first time a command draws it.
EM_JS(void, hz_js_art_name, (int id, const char* name), { hazineWeb.artName(id, UTF8ToString(name)); });
// Executes the frame's commands (`floats` numbers in all, WebHost::kCommandFloats a command, from the
// wasm heap) with the letters of their texts, only inside the areas given (x, y, w, h each; none: the
// whole canvas).
// The first `composed` commands are the settled bottom the page keeps composed (compose: draw that
// picture again from them now).
EM_JS(void, hz_js_draw,
      (const float* data, int count, int floats, double r, double g, double b, const float* areas,
       int areaCount, const char* letters, int letterCount, int composed, int compose),
      {
        hazineWeb.draw(HEAPF32.subarray(data >> 2, (data >> 2) + floats), count, r, g, b,
                       HEAPF32.subarray(areas >> 2, (areas >> 2) + areaCount * 4), areaCount,
                       HEAPU8.subarray(letters, letters + letterCount), composed, compose);
      });

constexpr int kFloats = WebHost::kCommandFloats;
constexpr size_t kMaxAreas = 6;

// The screen area a command touches, grown a little for smoothed edges and glyph overhangs.
Rect Touched(const DrawCommand& c) {
  Rect r = c.Bounds();
  return {std::floor(r.x) - 3, std::floor(r.y) - 3, std::ceil(r.w) + 7, std::ceil(r.h) + 7};
}

bool Near(const Rect& a, const Rect& b) {
  return a.x - 16 < b.x + b.w && b.x - 16 < a.x + a.w && a.y - 16 < b.y + b.h && b.y - 16 < a.y + a.h;
}

Rect Intersection(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect Union(const Rect& a, const Rect& b) {
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// Adds a command's area to the changed areas; an area joins every area near it, until none is near
// another.
void AddArea(Rect r, std::vector<Rect>& areas) {
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t k = 0; k < areas.size(); ++k)
      if (Near(areas[k], r)) {
        r = Union(r, areas[k]);
        areas.erase(areas.begin() + static_cast<long>(k));
        joined = true;
        break;
      }
  }
  areas.push_back(r);
}

// The areas where this frame differs from the last one: the two lists are walked side by side, and a
// run of commands that only one of them has (a tap's banknotes and floating text appear and go) or a
// command that changed (a walker moved, the clock turned) marks its area. False when the whole canvas
// is better drawn again.
bool ChangedAreas(const DrawList& last, const DrawList& now, std::vector<Rect>& areas) {
  areas.clear();
  if (!(last.screen == now.screen) || !(last.clear == now.clear)) return false;
  constexpr size_t kLookAhead = 48;
  const auto& a = last.commands;
  const auto& b = now.commands;
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      ++i, ++j;
      continue;
    }
    // Commands this frame added before the next one both share, or ones it dropped.
    size_t added = 0, dropped = 0;
    for (size_t k = 1; i < a.size() && k <= kLookAhead && j + k < b.size() && !added; ++k)
      if (b[j + k] == a[i]) added = k;
    for (size_t k = 1; j < b.size() && k <= kLookAhead && i + k < a.size() && !dropped; ++k)
      if (a[i + k] == b[j]) dropped = k;
    if (added && (!dropped || added <= dropped)) {
      for (size_t k = 0; k < added; ++k) AddArea(Touched(b[j + k]), areas);
      j += added;
    } else if (dropped) {
      for (size_t k = 0; k < dropped; ++k) AddArea(Touched(a[i + k]), areas);
      i += dropped;
    } else {
      if (i < a.size()) AddArea(Touched(a[i++]), areas);
      if (j < b.size()) AddArea(Touched(b[j++]), areas);
    }
    if (areas.size() > 4 * kMaxAreas) return false;
  }
  double area = 0;
  for (const Rect& r : areas) area += static_cast<double>(r.w) * r.h;
  return areas.size() <= kMaxAreas && area < 0.5 * now.screen.x * now.screen.y;
}

}  // namespace

void WebApp::OpenURL(const std::string& url) {
  AppServices::OpenURL(url);
  // Web links as they are, and the game's own pages from their copy beside the page; in a new tab.
  std::optional<std::string> target = BrowserTarget(url, "/assets");
  if (!target) return;
  if (target->rfind("/assets/", 0) == 0) target = target->substr(1);
  hz_js_open_url(target->c_str());
}

std::string WebApp::KeepSaveCode(const std::string& code) {
  AppServices::KeepSaveCode(code);
  hz_js_keep_code(code.c_str());
  return "Kod panoya kopyalandı ve hazine-kayit.txt olarak indirildi.";
}

std::string WebApp::SaveKeepingNote() {
  switch (hz_js_persisted()) {
    case 1:
      return "Tarayıcı bu kaydı kalıcı olarak saklıyor.";
    case 0:
      return "Tarayıcı bu kaydı silebilir: kodunuzu Dışa Aktar ile saklayın.";
    default:
      return "";
  }
}

void WebNotices::Notice(const std::string& text) {
  hz_js_notice(text.c_str());
}

WebHost::WebHost(const std::string& language, bool readOnly, bool lessMotion) {
  app_.prefersReducedMotion = lessMotion;
  SetAssetDir("/assets");
  storeLog_.SetSink(
      [](LogLevel, std::string_view text) { hz_js_log(("hazine: " + std::string(text)).c_str()); });
  prefs_ = std::make_unique<Prefs>(OpenIndexedDbPrefs(&storeLog_, &notices_, readOnly), &storeLog_);
  // The browser's language ("tr-TR", "de", "en-US"): a culture the game knows, else the game's own.
  const Culture* culture = &Culture::FromLocale(language);
  ads_.autoPlay = true;
  engine_ = std::make_unique<Engine>(*prefs_, ads_, app_, *culture);
  ListenToLog();
  engine_->SetSceneBuilder(BuildGameScene);
  builder_ = std::make_unique<DrawListBuilder>("/assets/art", text_);
  engine_->SetWindowSize(canvas_);
  audio_.Open();
  std::string error;
  if (!engine_->LoadScene(kMenuScene, &error)) hz_js_log(("hazine: " + error).c_str());
  // At once: a page opened upright shows its prompt before any frame runs.
  FollowMotion();
}

void WebHost::FollowMotion() {
  const int reduced = engine_->reducedMotion ? 1 : 0;
  if (reduced == motionShown_) return;
  motionShown_ = reduced;
  hz_js_less_motion(reduced);
}

WebHost::~WebHost() {
  engine_.reset();
  prefs_->Flush();
}

void WebHost::ListenToLog() {
  engine_->log.SetSink([](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) hz_js_log(("hazine: " + std::string(text)).c_str());
  });
}

void WebHost::Resize(float width, float height, float pixelsPerCss) {
  canvas_ = {std::max(1.0f, width), std::max(1.0f, height)};
  float perCss = pixelsPerCss > 0 ? pixelsPerCss : 1;
  bool phone = std::min(canvas_.x, canvas_.y) / perCss < 500;
  engine_->ui.SetMinimumTouchSize(phone ? 44 * perCss : 0);
  engine_->ui.SetSmallScreen(phone);
  engine_->ui.SetMinimumTextSize(phone ? static_cast<int>(std::ceil(12 * perCss)) : 0);
  redrawAll_ = true;  // a resized canvas is empty
  engine_->SetWindowSize(canvas_);
}

void WebHost::Pointer(int kind, int finger, float x, float y) {
  Vec2 p{x, y};
  Input& in = engine_->input;
  if (finger < 0) {
    if (kind == 0) in.QueuePointerDown(p);
    if (kind == 1) in.QueuePointerMove(p);
    if (kind == 2) in.QueuePointerUp();
  } else {
    if (kind == 0) in.QueueTouchDown(finger, p);
    if (kind == 1) in.QueueTouchMove(finger, p);
    if (kind == 2) in.QueueTouchUp(finger);
  }
}

void WebHost::Key(const std::string& name) {
  if (std::optional<hz::Key> key = KeyNamed(name)) engine_->input.QueueKey(*key);
}

void WebHost::Text(const std::string& utf8) {
  // The focused field decides what it keeps of the text (an amount: digits and one separator).
  if (engine_->ui.focused()) engine_->input.QueueText(utf8);
}

int WebHost::FocusKind() const {
  InputField* field = engine_->ui.focused();
  if (!field) return 0;
  return field->contentType == InputField::ContentType::DecimalNumber ? 2 : 1;
}

std::string WebHost::FocusLabel() const {
  InputField* field = engine_->ui.focused();
  return field && field->placeholder ? WebAnnouncer::Plain(field->placeholder->text) : "";
}

void WebHost::Frame(double seconds) {
  if (scripted_) return;
  engine_->SetWindowSize(canvas_);
  // The engine's frame policy pays back a long stall (a hidden tab, a slow phone).
  engine_->Frame(seconds);
  audio_.Play(engine_->sounds());
  Draw();
  FollowMotion();
  std::string said = announcer_.Follow(*engine_);
  if (!said.empty()) hz_js_announce(said.c_str());
}

void WebHost::RunFrame(double seconds) {
  engine_->ExactFrame(seconds);
  audio_.Play(engine_->sounds());
  Draw();
  FollowMotion();
}

void WebHost::Flush() {
  prefs_->Flush();
}

void WebHost::SoundAllowed() {
  audio_.MakeMusic();
}

float WebHost::PictureOf(const DrawCommand& c) {
  if (!c.image.valid() || !list_.art) return -1;
  const std::uint32_t id = c.image.value;
  if (id >= namesTold_.size()) namesTold_.resize(id + 1, false);
  if (!namesTold_[id]) {
    const std::string_view name = list_.NameOf(c);
    if (name.empty()) return -1;
    hz_js_art_name(static_cast<int>(id), std::string(name).c_str());
    namesTold_[id] = true;
  }
  return static_cast<float>(id);
}

void WebHost::Draw() {
  builder_->Build(*engine_, list_);
  SettledBottom::Plan bottom = settled_.Follow(shown_, list_, redrawAll_);
  // A frame that looks as the last one did is not drawn again (unless its settled bottom is to be
  // composed now); one that differs in a few places is drawn again only there.
  if (list_ == shown_ && !redrawAll_ && !bottom.compose) return;
  bool partly = !redrawAll_ && ChangedAreas(shown_, list_, areas_);
  if (!partly) areas_.clear();
  redrawAll_ = false;
  packed_.resize(list_.commands.size() * kFloats);
  letters_.clear();
  float* p = packed_.data();
  for (const DrawCommand& c : list_.commands) {
    int flags = (c.flipX ? 1 : 0) | (c.flipY ? 2 : 0) | (c.bold ? 4 : 0);
    // A picture by its id; a text by where its letters start among the frame's letters, and how many.
    float picture = -1, textAt = 0, textBytes = 0;
    if (c.op == DrawOp::Image) picture = PictureOf(c);
    if (c.op == DrawOp::Text) {
      textAt = static_cast<float>(letters_.size());
      textBytes = static_cast<float>(c.text.size());
      letters_.append(c.text);
    }
    const float values[kFloats] = {static_cast<float>(c.op),
                                   c.rect.x,
                                   c.rect.y,
                                   c.rect.w,
                                   c.rect.h,
                                   c.color.r,
                                   c.color.g,
                                   c.color.b,
                                   c.color.a,
                                   c.rotation,
                                   c.origin.x,
                                   c.origin.y,
                                   static_cast<float>(flags),
                                   c.op == DrawOp::Text ? textAt : picture,
                                   c.slices.left,
                                   c.slices.top,
                                   c.slices.right,
                                   c.slices.bottom,
                                   c.sliceScale,
                                   c.radius,
                                   static_cast<float>(c.px),
                                   CanvasText::Ascent(c.px),
                                   textBytes};
    std::copy(values, values + kFloats, p);
    p += kFloats;
  }
  std::vector<float> areas;
  for (const Rect& r : areas_) areas.insert(areas.end(), {r.x, r.y, r.w, r.h});
  hz_js_draw(packed_.data(), static_cast<int>(list_.commands.size()), static_cast<int>(packed_.size()),
             list_.clear.r, list_.clear.g, list_.clear.b, areas.data(), static_cast<int>(areas_.size()),
             letters_.data(), static_cast<int>(letters_.size()), static_cast<int>(bottom.composed),
             bottom.compose ? 1 : 0);
  std::swap(shown_, list_);
}

namespace {

// An object's path from the top of its scene ("HUD/SeviyeButonu").
std::string PathOf(const SceneObject* object) {
  std::string path;
  for (const SceneObject* o = object; o; o = o->parent()) path = o->name + (path.empty() ? "" : "/") + path;
  return path;
}

// Each run of text the last frame drew where it can be seen (inside the screen and its clips, not
// transparent), with its size after the layout fitted it to its box.
void PrintShownTexts(const DrawList& list, std::ostream& out) {
  auto f = ScriptRunner::FormatFloat;
  std::vector<Rect> clips{{0, 0, list.screen.x, list.screen.y}};
  for (const DrawCommand& c : list.commands) {
    if (c.op == DrawOp::PushClip) clips.push_back(Intersection(clips.back(), c.rect));
    if (c.op == DrawOp::PopClip && clips.size() > 1) clips.pop_back();
    if (c.op != DrawOp::Text || c.color.a <= 0 || c.text.empty()) continue;
    Rect seen = Intersection(clips.back(), c.Bounds());
    if (seen.w <= 0 || seen.h <= 0) continue;
    out << "text " << c.px << ' ' << f(seen.x) << ' ' << f(seen.y) << ' ' << f(seen.w) << ' ' << f(seen.h)
        << ' ' << ScriptRunner::Quote(std::string(c.text)) << '\n';
  }
}

}  // namespace

void WebHost::AddCommands(ScriptRunner& runner) {
  runner.AddCommand({"texts", "",
                     "print every run of text the last frame shows: its size and its seen rectangle (canvas "
                     "pixels)",
                     [this](ScriptCall& call) { PrintShownTexts(shown_, call.runner.out()); }});
  runner.AddCommand(
      {"controls", "",
       "print every pressable control shown: its path, drawn rectangle and touch area (canvas pixels)",
       [](ScriptCall& call) {
         auto f = ScriptRunner::FormatFloat;
         const Viewport view = call.runner.host().engine().viewport();
         for (auto p : call.runner.host().engine().ui.Pressables()) {
           // In canvas pixels, as `point` and `tap` take them.
           for (Rect* r : {&p.drawn, &p.touch}) {
             const Vec2 at = view.ToWindow({r->x, r->y});
             r->x = at.x;
             r->y = at.y;
           }
           call.runner.out() << "control " << ScriptRunner::Quote(PathOf(p.object)) << ' ' << f(p.drawn.x)
                             << ' ' << f(p.drawn.y) << ' ' << f(p.drawn.w) << ' ' << f(p.drawn.h) << ' '
                             << f(p.touch.x) << ' ' << f(p.touch.y) << ' ' << f(p.touch.w) << ' '
                             << f(p.touch.h) << '\n';
         }
       }});
  runner.AddCommand(
      {"labels", "",
       "print every shown label: its path, the rectangle its lines take, the one they are laid out in "
       "and the plate they are drawn on (canvas pixels)",
       [this](ScriptCall& call) {
         auto f = ScriptRunner::FormatFloat;
         const Viewport view = engine_->viewport();
         for (LaidOutLabel l : builder_->LaidOutLabels(*engine_)) {
           for (Rect* r : {&l.ink, &l.box, &l.plate}) {
             const Vec2 at = view.ToWindow({r->x, r->y});
             r->x = at.x;
             r->y = at.y;
           }
           call.runner.out() << "label " << ScriptRunner::Quote(PathOf(l.object));
           for (const Rect& r : {l.ink, l.box, l.plate})
             call.runner.out() << ' ' << f(r.x) << ' ' << f(r.y) << ' ' << f(r.w) << ' ' << f(r.h);
           call.runner.out() << '\n';
         }
       }});
  runner.AddCommand({"ring", "", "print the path of the control in the keyboard's focus ring, or nothing",
                     [](ScriptCall& call) {
                       const Component* on = call.runner.host().engine().ui.ring().target();
                       call.runner.out()
                           << "ring " << (on ? ScriptRunner::Quote(PathOf(on->gameObject)) : "nothing")
                           << '\n';
                     }});
  runner.AddCommand({"rect", "PATH",
                     "print the screen rectangle (canvas pixels) a shown widget is laid out in",
                     [](ScriptCall& call) {
                       call.Need(1);
                       Engine& engine = call.runner.host().engine();
                       SceneObject* o = engine.scene() ? engine.scene()->FindByPath(call[1]) : nullptr;
                       Rect r;
                       if (!o || !engine.ui.ScreenRect(o, r)) ScriptError("no widget at '" + call[1] + "'");
                       auto f = ScriptRunner::FormatFloat;
                       call.runner.out() << "rect " << call[1] << " = " << f(r.x) << ' ' << f(r.y) << ' '
                                         << f(r.w) << ' ' << f(r.h) << '\n';
                     }});
  runner.AddCommand({"point", "NAME | free",
                     "print the screen point (canvas pixels) that `tap object NAME` or `tap free` would tap",
                     [](ScriptCall& call) {
                       call.Need(1);
                       Vec2 p =
                           call[1] == "free" ? call.runner.FreePoint() : call.runner.ObjectPoint(call[1]);
                       call.runner.out() << "point " << call[1] << " = " << ScriptRunner::FormatFloat(p.x)
                                         << ' ' << ScriptRunner::FormatFloat(p.y) << '\n';
                     }});
}

std::string WebHost::RunScript(const std::string& lines) {
  std::ostringstream out;
  ScriptRunner runner(*this, out, out);
  std::istringstream in(lines);
  scripted_ = true;
  runner.Run(in);
  scripted_ = false;
  // The runner listened to the game's log while it ran; the page's console does again.
  ListenToLog();
  engine_->SetWindowSize(canvas_);
  FollowMotion();
  return out.str();
}

}  // namespace hz
