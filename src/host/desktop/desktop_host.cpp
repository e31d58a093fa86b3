// The desktop window: options, the store's place, links, events to input, frames, drawing and scripts.
#include "host/desktop/desktop_host.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>

#include "host/common/browser_link.hpp"
#include "host/desktop/font_lookup.hpp"
#include "host/desktop/renderer_choice.hpp"
#include "host/posix/regular_file.hpp"
#include "host/posix/stop_signal.hpp"
#include "platform/button.hpp"
#include "scenes/game_scenes.hpp"
#include "store/sqlite/background_writer.hpp"
#include "store/sqlite/prefs_sqlite.hpp"

extern char** environ;

namespace hz {

void DesktopApp::OpenURL(const std::string& url) {
  AppServices::OpenURL(url);
  // Web links and the game's own pages only; the target goes to xdg-open as one argument, with no
  // shell in between.
  std::optional<std::string> target = BrowserTarget(url, AssetDir());
  if (!target) return;
  std::string program = "xdg-open";
  char* argv[] = {program.data(), target->data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) children_.push_back(pid);
}

namespace {

// The player reads a path in the game: the home folder as ~, as a terminal shows it.
std::string Shown(const std::string& path) {
  const char* home = std::getenv("HOME");
  const std::string prefix = home && *home ? std::string(home) + "/" : std::string();
  if (!prefix.empty() && path.compare(0, prefix.size(), prefix) == 0)
    return "~/" + path.substr(prefix.size());
  return path;
}

BackupFolder BesideTheSave(const std::string& storePath) {
  return BackupFolder(std::filesystem::absolute(storePath).parent_path().string());
}

}  // namespace

std::string DesktopApp::KeepSaveCode(const std::string& code) {
  AppServices::KeepSaveCode(code);
  bool copied = SDL_SetClipboardText(code.c_str()) == 0;
  std::string error = "there is no data folder to keep it in";
  // Without a data folder there is no save file and no place beside it: nothing goes to the working folder.
  const std::string file =
      storePath.empty() ? std::string() : BesideTheSave(storePath).Keep(code, std::time(nullptr), error);
  if (file.empty()) std::cerr << "hazine: the save code was not written to a file: " << error << '\n';
  std::string where = !file.empty() ? "Dosyası: " + Shown(file) : "Dosyaya yazılamadı.";
  return (copied ? "Kod panoya kopyalandı. " : "") + where;
}

bool DesktopApp::NewestSaveCode(std::string& code, std::string& where) {
  std::string path;
  if (storePath.empty() || !BesideTheSave(storePath).Newest(code, path)) return false;
  where = Shown(path);
  return true;
}

void DesktopApp::Reap() {
  for (auto it = children_.begin(); it != children_.end();) {
    int status = 0;
    if (waitpid(*it, &status, WNOHANG) != 0)
      it = children_.erase(it);
    else
      ++it;
  }
}

namespace {

// What OpenGL calls itself on this display, asked through a small hidden window: "" when it cannot be
// asked. Only where a graphics device exists, so a machine without one never loads OpenGL at all.
std::string AskOpenGlRenderer() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!probe) return "";
  std::string name;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
      if (const unsigned char* text = get(kGlRenderer)) name = reinterpret_cast<const char*>(text);
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return name;
}

// The renderer that the choice names (renderer_choice.hpp): the software one by its driver index, an
// accelerated one as SDL prefers it, a named one by SDL_RENDER_DRIVER; the software renderer whenever
// the one chosen cannot be made.
SDL_Renderer* CreateWindowRenderer(SDL_Window* window, bool verbose) {
  const char* requested = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool device = HasGraphicsDevice();
  const std::string gl = (!requested || !*requested) && device ? AskOpenGlRenderer() : std::string();
  const RendererChoice choice = ChooseRenderer(requested ? requested : "", device, gl);
  SDL_Renderer* r = nullptr;
  if (!choice.software)
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  for (int i = 0; !r && i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string_view(info.name) == "software")
      r = SDL_CreateRenderer(window, i, SDL_RENDERER_SOFTWARE);
  }
  if (!r) r = SDL_CreateRenderer(window, -1, 0);
  SDL_RendererInfo info{};
  if (verbose && r && SDL_GetRendererInfo(r, &info) == 0)
    std::cerr << "hazine: renderer " << info.name << ": " << choice.why << '\n';
  return r;
}

}  // namespace

DesktopHost::DesktopHost(DesktopOptions options) : options_(std::move(options)) {}

DesktopHost::~DesktopHost() {
  audio_.Close();
  draw_.reset();
  builder_.reset();
  engine_.reset();  // flushes the store (the store itself closes when it goes, unless Finish closed it)
  art_.reset();
  text_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) {
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }
}

bool DesktopHost::Init(std::string& error) {
  bool scripted = !options_.script.empty();
  // The game stops in order on SIGINT, SIGTERM and SIGHUP (saving everything) rather than through SDL's
  // quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, scripted ? "0" : "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The software renderer shows its frames straight through the window system; by default SDL would
  // bring up OpenGL just to copy them (on a machine without a GPU: LLVM, tens of megabytes, slower).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Rasters and sounds are large blocks made and dropped now and then: they go straight back to the
  // system instead of leaving the heap grown for hours.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  if (!DisplayAvailable(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                        std::getenv("SDL_VIDEODRIVER"))) {
    error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no window can be opened: ") + SDL_GetError();
    return false;
  }
  sdlStarted_ = true;
  InstallStopSignals();
  OpenStore();
  if (TTF_Init() != 0) {
    error = std::string("SDL_ttf: ") + TTF_GetError();
    return false;
  }
  IMG_Init(0);

  // Initialization: the window, 2:1 and no larger than the screen allows.
  int w = options_.width, h = options_.height;
  SDL_Rect usable;
  if (!scripted && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    float fit = std::min(1.0f, std::min(usable.w * 0.95f / w, usable.h * 0.9f / h));
    w = static_cast<int>(w * fit);
    h = static_cast<int>(h * fit);
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Hazine", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    error = std::string("no window can be opened: ") + SDL_GetError();
    return false;
  }
  // The smallest window the layout is made for; below it texts would shrink past reading.
  SDL_SetWindowMinimumSize(window_, kSmallestWindow.w, kSmallestWindow.h);
  renderer_ = CreateWindowRenderer(window_, options_.verbose);
  if (!renderer_) {
    error = std::string("no renderer: ") + SDL_GetError();
    return false;
  }
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate > 0)
    refreshRate_ = mode.refresh_rate;
  SDL_StopTextInput();

  // Fonts, art, the draw list.
  text_ = std::make_unique<TextCache>();
  if (!text_->Open(FindGameFonts(), error)) return false;
  text_->SetRenderer(renderer_);
  art_ = std::make_unique<ArtCache>(AssetDir() + "/art");
  art_->SetRenderer(renderer_);
  builder_ = std::make_unique<DrawListBuilder>(AssetDir() + "/art", *text_);
  draw_ = std::make_unique<SdlDraw>(renderer_, *art_, *text_);
  if (heldElsewhere_) {
    error = "the save is open in another copy of the game";
    return false;
  }
  if (SDL_Surface* icon = IMG_Load((AssetDir() + "/art/money/coin.svg").c_str())) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }

  // Sound: a game without an audio device plays on in silence.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    std::string why;
    if (!audio_.Open(why)) std::cerr << "hazine: no sound: " << why << '\n';
  } else {
    std::cerr << "hazine: no sound: " << SDL_GetError() << '\n';
  }

  // The culture, the services and the engine.
  const bool verbose = options_.verbose;
  const Culture* culture = ChooseCulture(options_.culture);
  ads_.autoPlay = !scripted;  // a script decides about advertisements itself
  engine_ = std::make_unique<Engine>(*prefs_, ads_, app_, *culture);
  engine_->sceneCache.SetReader(ReadRegularFile);
  engine_->log.SetSink([verbose](LogLevel level, std::string_view text) {
    if (level == LogLevel::Warning)
      std::cerr << "hazine: warning: " << text << '\n';
    else if (verbose)
      std::cerr << "hazine: " << (level == LogLevel::Error ? "error log: " : "log: ") << text << '\n';
  });
  engine_->SetSceneBuilder(BuildGameScene);
  engine_->flushWhenDue = false;  // written after the frame is shown (WaitForNextFrame)
  UpdateScreenSize();
  if (!engine_->LoadScene(kMenuScene, &error)) return false;
  return true;
}

void DesktopHost::OpenStore() {
  // The terminal shows warnings and errors; the game's own log lines only with --verbose.
  const bool verbose = options_.verbose;
  storeLog_.SetSink([verbose](LogLevel level, std::string_view text) {
    if (verbose || level != LogLevel::Info) std::cerr << "hazine: " << text << '\n';
  });
  if (options_.store == ":memory:") {
    // Played in memory only: nothing is kept after the window closes, and no file of that name is made.
    prefs_ = std::make_unique<Prefs>(&storeLog_);
    return;
  }
  std::string storePath = options_.store.empty() ? DefaultStorePath() : options_.store;
  app_.storePath = storePath;
  // The save file is written on a thread of its own: a frame never waits on the disk.
  prefs_ = std::make_unique<Prefs>(WriteInBackground(OpenSqlitePrefs(storePath, &storeLog_)), &storeLog_);
  // A second copy on the same save plays nothing: its window only says so (ShowHeldElsewhere).
  heldElsewhere_ = prefs_->HeldElsewhere();
}

void DesktopHost::ShowHeldElsewhere(bool wait) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const float k = std::min(w / 1600.0f, h / 800.0f);
  const std::string text = "Hazine başka bir pencerede açık.";
  list_.Clear();
  DrawCommand line;
  line.op = DrawOp::Text;
  line.text = list_.Keep(text);
  line.px = std::max(12, static_cast<int>(std::lround(40 * k)));
  line.bold = true;
  line.color = {1, 1, 1, 1};
  const float width = text_->Width(text, line.px, true), height = text_->LineHeight(line.px);
  line.rect = {(w - width) / 2, (h - height) / 2, width, height};
  list_.screen = {static_cast<float>(w), static_cast<float>(h)};
  list_.clear = {0.11f, 0.16f, 0.29f, 1};
  list_.commands = {line};
  draw_->Present(list_, true);
  // The player reads it and closes the window (or presses a key or a button); a script's run goes on at
  // once, with its picture taken by the caller.
  while (wait) {
    SDL_Event e;
    if (!SDL_WaitEvent(&e) || StopSignal() != 0) return;
    if (e.type == SDL_QUIT || e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN) return;
    if (e.type == SDL_WINDOWEVENT) draw_->Present(list_, true);
  }
}

void DesktopHost::UpdateScreenSize() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w > 0 && h > 0) engine_->SetWindowSize({static_cast<float>(w), static_cast<float>(h)});
}

Vec2 DesktopHost::ToPixels(float x, float y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const Vec2 pixels = engine_->viewport().window;
  return {x * pixels.x / static_cast<float>(std::max(1, ww)),
          y * pixels.y / static_cast<float>(std::max(1, wh))};
}

namespace {

// The game's key for an SDL key press; nothing for a key the game does not read.
std::optional<Key> GameKey(const SDL_KeyboardEvent& key) {
  switch (key.keysym.sym) {
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_m:
      return Key::M;
    case SDLK_a:
      if (key.keysym.mod & KMOD_CTRL) return Key::SelectAll;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// A key held down repeats where a text field expects it: deleting and moving the caret.
bool Repeats(Key key) {
  return key == Key::Backspace || key == Key::Delete || key == Key::Left || key == Key::Right;
}

}  // namespace

void DesktopHost::HandleKey(const SDL_KeyboardEvent& key) {
  SDL_Keycode k = key.keysym.sym;
  if (k == SDLK_F11 && !key.repeat) {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  std::optional<Key> game = GameKey(key);
  // Ctrl+V pastes into the focused field (a save code to import, a name).
  if (k == SDLK_v && (key.keysym.mod & KMOD_CTRL) && engine_->ui.focused()) {
    if (char* text = SDL_GetClipboardText()) {
      HandleText(text);
      SDL_free(text);
    }
    return;
  }
  // Ctrl+C copies the focused field's text (an exported save code).
  if (k == SDLK_c && (key.keysym.mod & KMOD_CTRL) && engine_->ui.focused()) {
    SDL_SetClipboardText(engine_->ui.focused()->text().c_str());
    return;
  }
  // Holding Backspace or Delete keeps deleting and an arrow keeps moving the caret; the other keys act
  // once per press.
  if (game && (!key.repeat || Repeats(*game))) engine_->input.QueueKey(*game);
}

void DesktopHost::HandleText(const char* text) {
  // The focused field decides what it keeps of the text.
  if (engine_->ui.focused()) engine_->input.QueueText(text);
}

void DesktopHost::FollowTextInput() {
  bool wanted = engine_->ui.focused() != nullptr;
  if (wanted == textInput_) return;
  textInput_ = wanted;
  if (wanted)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

void DesktopHost::PollEvents(bool scripted) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            Flush();
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            UpdateScreenSize();
            draw_->Invalidate();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
            exposed_ = true;
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
    if (scripted) continue;
    switch (e.type) {
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          engine_->input.QueuePointerMove(ToPixels(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        engine_->input.QueuePointerDown(ToPixels(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          engine_->input.QueuePointerUp();
        break;
      case SDL_FINGERDOWN: {
        const Vec2 window = engine_->viewport().window;
        engine_->input.QueueTouchDown(static_cast<int>(e.tfinger.fingerId),
                                      {e.tfinger.x * window.x, e.tfinger.y * window.y});
        break;
      }
      case SDL_FINGERMOTION: {
        const Vec2 window = engine_->viewport().window;
        engine_->input.QueueTouchMove(static_cast<int>(e.tfinger.fingerId),
                                      {e.tfinger.x * window.x, e.tfinger.y * window.y});
        break;
      }
      case SDL_FINGERUP:
        engine_->input.QueueTouchUp(static_cast<int>(e.tfinger.fingerId));
        break;
      case SDL_KEYDOWN:
        HandleKey(e.key);
        break;
      case SDL_TEXTINPUT:
        HandleText(e.text.text);
        break;
      default:
        break;
    }
  }
}

void DesktopHost::Step(double seconds) {
  engine_->Frame(seconds);
  AfterFrame();
}

void DesktopHost::AfterFrame() {
  // A stop signal that came meanwhile saves the store and ends the process here.
  StopIfSignalled(*prefs_);
  audio_.Play(engine_->sounds());
  FollowTextInput();
  app_.Reap();
  if (engine_->app.quitRequested) quit_ = true;
}

bool DesktopHost::Draw() {
  UpdateScreenSize();
  builder_->Build(*engine_, list_);
  // The game never hears of the store's trouble; the player is told here, and play goes on.
  if (prefs_ && prefs_->SavingPaused()) builder_->AddNotice(list_, "Kayıt duraklatıldı");
  bool force = exposed_;
  exposed_ = false;
  return draw_->Present(list_, force);
}

void DesktopHost::SaveIfDue() {
  if (prefs_ && engine_) prefs_->FlushIfDue(engine_->realTime());
}

void DesktopHost::WaitForNextFrame(Uint64 frameStart) {
  SaveIfDue();
  double frame = 1.0 / std::max(30.0, refreshRate_);
  double spent =
      static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / SDL_GetPerformanceFrequency();
  double left = frame - spent;
  if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
}

bool DesktopHost::quitting() const {
  return quit_;
}

bool DesktopHost::Flush() {
  return !prefs_ || prefs_->Flush();
}

bool DesktopHost::Finish() {
  // The scene ends first, so whatever it writes on its way out is part of the last attempt.
  engine_.reset();
  if (!prefs_ || prefs_->Close()) return true;
  std::cerr << "hazine: the last changes of this game were not saved (the save file could not be written)\n";
  return false;
}

void DesktopHost::RunFrame(double seconds) {
  PollEvents(true);
  engine_->ExactFrame(seconds);
  AfterFrame();
  Draw();
  SaveIfDue();
}

void DesktopHost::SetScreen(float width, float height) {
  SDL_SetWindowSize(window_, static_cast<int>(width), static_cast<int>(height));
  UpdateScreenSize();
  // A window manager may refuse the size; the engine then keeps what the window really has.
  draw_->Invalidate();
}

bool DesktopHost::SaveScreenshot(const std::string& path, std::string& error) {
  SDL_Surface* s = draw_->ReadCanvas();
  if (!s) {
    error = std::string("the frame cannot be read: ") + SDL_GetError();
    return false;
  }
  int ok = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (ok != 0) {
    error = "cannot write " + path + ": " + IMG_GetError();
    return false;
  }
  return true;
}

int DesktopHost::RunScript(const std::string& path) {
  std::string error;
  std::unique_ptr<std::istream> script = OpenScriptInput(path, error);
  if (!script) {
    std::cerr << "hazine: " << error << '\n';
    return 2;
  }
  ScriptRunner runner(*this, std::cout, std::cerr);
  return runner.Run(*script);
}

void DesktopHost::AddCommands(ScriptRunner& runner) {
  runner.AddCommand(
      {"screenshot", "FILE", "save the window's picture as it is now as PNG", [this](ScriptCall& call) {
         call.Need(1);
         Draw();
         std::string why;
         if (!SaveScreenshot(call[1], why)) ScriptError(why);
       }});
}

size_t DesktopHost::cacheBytes() const {
  return art_->rasterBytes() + text_->textureBytes() + draw_->canvasBytes() + audio_.clipBytes();
}

}  // namespace hz
