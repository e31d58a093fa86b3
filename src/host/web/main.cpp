// The page's entry points: the script of the page calls these (Module._hz_...) for every event and frame.
#include <emscripten.h>

#include <memory>
#include <string>

#include "host/web/web_host.hpp"

namespace {

std::unique_ptr<hz::WebHost> gHost;

}  // namespace

extern "C" {

// How many numbers make one draw command, for the page to read the frames' commands by.
EMSCRIPTEN_KEEPALIVE int hz_command_floats() {
  return hz::WebHost::kCommandFloats;
}
// lessMotion: the browser's prefers-reduced-motion, which holds until the player chooses in the game.
EMSCRIPTEN_KEEPALIVE void hz_start(const char* language, int readOnly, int lessMotion) {
  gHost = std::make_unique<hz::WebHost>(language, readOnly != 0, lessMotion != 0);
}
EMSCRIPTEN_KEEPALIVE void hz_resize(double width, double height, double pixelsPerCss) {
  if (gHost)
    gHost->Resize(static_cast<float>(width), static_cast<float>(height), static_cast<float>(pixelsPerCss));
}
EMSCRIPTEN_KEEPALIVE void hz_pointer(int kind, int finger, double x, double y) {
  if (gHost) gHost->Pointer(kind, finger, static_cast<float>(x), static_cast<float>(y));
}
EMSCRIPTEN_KEEPALIVE void hz_key(const char* name) {
  if (gHost) gHost->Key(name);
}
EMSCRIPTEN_KEEPALIVE void hz_text(const char* utf8) {
  if (gHost) gHost->Text(utf8);
}
// The next frame is drawn whole: the page was paused, or a picture arrived that parts of the last
// frame lacked.
EMSCRIPTEN_KEEPALIVE void hz_redraw() {
  if (gHost) gHost->RedrawAll();
}
EMSCRIPTEN_KEEPALIVE void hz_frame(double seconds) {
  if (gHost) gHost->Frame(seconds);
}
EMSCRIPTEN_KEEPALIVE int hz_focus_kind() {
  return gHost ? gHost->FocusKind() : 0;
}
// The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* hz_focus_label() {
  static std::string label;
  label = gHost ? gHost->FocusLabel() : "";
  return label.c_str();
}
EMSCRIPTEN_KEEPALIVE void hz_flush() {
  if (gHost) gHost->Flush();
}
EMSCRIPTEN_KEEPALIVE void hz_sound_allowed() {
  if (gHost) gHost->SoundAllowed();
}
// The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* hz_run(const char* lines) {
  static std::string out;
  out = gHost ? gHost->RunScript(lines) : "error: the game has not started\n";
  return out.c_str();
}
}

int main() {
  // The page starts the game (hz_start) once its art and font are loaded and the save is claimed.
  return 0;
}
