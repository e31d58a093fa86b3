// The browser host: events to input, frames, the draw list to the canvas, the store and scripts.
#include "host/web/web_host.hpp"

#include <emscripten.h>

#include <optional>
#include <sstream>

#include "host/common/browser_link.hpp"
#include "platform/button.hpp"
#include "scenes/game_scenes.hpp"

namespace hz {
namespace {

EM_JS(void, hz_js_open_url, (const char* url), { hazineWeb.openUrl(UTF8ToString(url)); });
EM_JS(void, hz_js_keep_code, (const char* code), { hazineWeb.keepCode(UTF8ToString(code)); });
EM_JS(void, hz_js_notice, (const char* text), { hazineWeb.notice(UTF8ToString(text)); });
EM_JS(void, hz_js_log, (const char* text), { console.log(UTF8ToString(text)); });
// The string table of the draw commands: id -> text (names of pictures, runs of text).
EM_JS(void, hz_js_string, (int id, const char* text), { hazineWeb.strings[id] = UTF8ToString(text); });
EM_JS(void, hz_js_strings_reset, (), { hazineWeb.strings = []; });
// Executes the frame's commands: kFloats numbers each, from the wasm heap.
EM_JS(void, hz_js_draw, (const float* data, int count, double r, double g, double b),
      { hazineWeb.draw(HEAPF32.subarray(data >> 2, (data >> 2) + count * 22), count, r, g, b); });

constexpr int kFloats = 22;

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

void WebNotices::Notice(const std::string& text) {
  hz_js_notice(text.c_str());
}

WebHost::WebHost(const std::string& language, bool readOnly) {
  SetAssetDir("/assets");
  storeLog_.SetSink(
      [](LogLevel, std::string_view text) { hz_js_log(("hazine: " + std::string(text)).c_str()); });
  prefs_ = std::make_unique<Prefs>(OpenLocalStoragePrefs(&storeLog_, &notices_, readOnly), &storeLog_);
  // The browser's language ("tr-TR", "de", "en-US"): a culture the game knows, else the game's own.
  const Culture* culture = &Culture::FromLocale(language);
  ads_.autoPlay = true;
  engine_ = std::make_unique<Engine>(*prefs_, ads_, app_, *culture);
  ListenToLog();
  engine_->SetSceneBuilder(BuildGameScene);
  builder_ = std::make_unique<DrawListBuilder>("/assets/art", text_);
  engine_->screen = canvas_;
  audio_.Open();
  std::string error;
  if (!engine_->LoadScene(kMenuScene, &error)) hz_js_log(("hazine: " + error).c_str());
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

void WebHost::Resize(float width, float height) {
  canvas_ = {std::max(1.0f, width), std::max(1.0f, height)};
  engine_->screen = canvas_;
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
  engine_->input.QueueKey(name);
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

void WebHost::Step(double seconds) {
  engine_->Frame(seconds);
  audio_.Play(engine_->sounds());
}

void WebHost::Frame(double seconds) {
  if (scripted_) return;
  engine_->screen = canvas_;
  Step(seconds);
  Draw();
}

void WebHost::RunFrame(double seconds) {
  Step(seconds);
  Draw();
}

void WebHost::Flush() {
  prefs_->Flush();
}

void WebHost::SoundAllowed() {
  audio_.MakeMusic();
}

int WebHost::StringId(const std::string& text) {
  auto it = strings_.find(text);
  if (it != strings_.end()) return it->second;
  int id = static_cast<int>(strings_.size());
  strings_.emplace(text, id);
  hz_js_string(id, text.c_str());
  return id;
}

void WebHost::Draw() {
  builder_->Build(*engine_, list_);
  // A frame that looks as the last one did is not drawn again.
  if (list_ == shown_) return;
  if (strings_.size() > 20000) {
    strings_.clear();
    hz_js_strings_reset();
  }
  packed_.resize(list_.commands.size() * kFloats);
  float* p = packed_.data();
  for (const DrawCommand& c : list_.commands) {
    int flags = (c.flipX ? 1 : 0) | (c.flipY ? 2 : 0) | (c.bold ? 4 : 0);
    int id = c.op == DrawOp::Image ? StringId(c.image) : c.op == DrawOp::Text ? StringId(c.text) : -1;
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
                                   static_cast<float>(id),
                                   c.slices.left,
                                   c.slices.top,
                                   c.slices.right,
                                   c.slices.bottom,
                                   c.sliceScale,
                                   c.radius,
                                   static_cast<float>(c.px),
                                   CanvasText::Ascent(c.px)};
    std::copy(values, values + kFloats, p);
    p += kFloats;
  }
  hz_js_draw(packed_.data(), static_cast<int>(list_.commands.size()), list_.clear.r, list_.clear.g,
             list_.clear.b);
  std::swap(shown_, list_);
}

void WebHost::AddCommands(ScriptRunner& runner) {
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
  engine_->screen = canvas_;
  return out.str();
}

}  // namespace hz
