// The browser host: the engine in a page. The page's script hands it the canvas size, pointer, touch,
// key and text events and calls Frame once per animation frame; the host runs the engine, has the draw
// list executed on the canvas, follows the sound players, keeps the save in IndexedDB and runs
// hazine-sim scripts for the page's own tests.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/common/settled_bottom.hpp"
#include "host/script/script_runner.hpp"
#include "host/web/canvas_text.hpp"
#include "host/web/indexed_db_prefs.hpp"
#include "host/web/web_announcer.hpp"
#include "host/web/web_audio.hpp"
#include "platform/draw_list.hpp"
#include "platform/engine.hpp"

namespace hz {

// Links open in a new tab of the browser. A page cannot close its own tab, so the menu offers no quit.
class WebApp : public AppServices {
 public:
  WebApp() { canQuit = false; }
  void OpenURL(const std::string& url) override;
  // An exported save code goes to the clipboard and is downloaded as a small text file.
  std::string KeepSaveCode(const std::string& code) override;
  // Whether the browser promised to keep the page's storage (it may clear it to free space, else).
  std::string SaveKeepingNote() override;
};

class WebNotices : public StoreNotices {
 public:
  void Notice(const std::string& text) override;
};

class WebHost : public ScriptHost {
 public:
  // The numbers of one draw command handed to the page (it asks hz_command_floats at start): op, x, y,
  // w, h, r, g, b, a, rotation, origin x and y, flags, picture id or where the text's letters start,
  // slices left, top, right and bottom, slice scale, radius, px, ascent, the text's bytes.
  static constexpr int kCommandFloats = 23;

  // readOnly: another tab has the game open, so this one does not write the save. lessMotion: the
  // browser asks for less motion (prefers-reduced-motion), the game's setting until the player chooses.
  WebHost(const std::string& language, bool readOnly, bool lessMotion);
  ~WebHost() override;

  // The canvas in device pixels, and how many of them make a CSS pixel. On a screen whose shorter side
  // is under 500 CSS pixels (a phone), every pressable control takes presses over at least 44 x 44 CSS
  // pixels, a thumb's width, no text is under 12 CSS pixels, and the engine lays out for a small screen.
  void Resize(float width, float height, float pixelsPerCss);
  // kind 0 down, 1 move, 2 up; finger < 0 is the mouse, else a touch's identifier.
  void Pointer(int kind, int finger, float x, float y);
  void Key(const std::string& name);
  void Text(const std::string& utf8);
  // One real frame of the given seconds: the engine, the pretend advertisement, the sound, the picture.
  void Frame(double seconds);
  void Flush();
  void SoundAllowed();
  // The next frame is drawn whole (the page was shown again, or its canvas lost).
  void RedrawAll() { redrawAll_ = true; }
  // What the page's text input should offer: 0 nothing focused, 1 text, 2 an amount (decimal keyboard).
  int FocusKind() const;
  // The focused field's hint ("Adınız", "Miktar"), the hidden field's label for a screen reader.
  std::string FocusLabel() const;
  // Lines of a hazine-sim script run here; what it prints comes back, errors as "error: ..." lines.
  std::string RunScript(const std::string& lines);

  // ScriptHost
  Engine& engine() override { return *engine_; }
  TestAdService& ads() override { return ads_; }
  void RunFrame(double seconds) override;
  void SetCulture(const Culture& culture) override { engine_->culture = &culture; }
  // A canvas of that size, laid out as the page's own canvas is.
  void SetScreen(float width, float height) override { engine_->SetWindowSize({width, height}); }
  void AddCommands(ScriptRunner& runner) override;

 private:
  void ListenToLog();
  void Draw();
  // Tells the page whether the game's less-motion setting is on, when that changed: the page's own
  // motion (the prompt to turn the phone) follows it.
  void FollowMotion();
  // The picture id of an Image command, its name told the page the first time the id comes.
  float PictureOf(const DrawCommand& c);

  Log storeLog_;
  WebNotices notices_;
  std::unique_ptr<Prefs> prefs_;
  TestAdService ads_;
  WebApp app_;
  std::unique_ptr<Engine> engine_;
  CanvasText text_;
  std::unique_ptr<DrawListBuilder> builder_;
  WebAudio audio_;
  WebAnnouncer announcer_;
  DrawList list_, shown_;
  Vec2 canvas_{844, 390};
  std::vector<float> packed_;
  std::vector<Rect> areas_;
  SettledBottom settled_;
  bool redrawAll_ = true;
  std::vector<bool> namesTold_;  // by picture id: the page knows its name
  std::string letters_;          // the frame's texts one after another, for the page
  bool scripted_ = false;
  int motionShown_ = -1;  // what the page was last told: 1 less motion, 0 full, -1 nothing yet
};

}  // namespace hz
