#include "app/window/WindowFrontend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <unordered_map>

#include "app/window/DrawHook.h"
#include "app/window/Fonts.h"
#include "app/window/GlWindow.h"
#include "app/window/GpuCache.h"
#include "app/window/MixerAudio.h"
#include "app/window/RenderScale.h"
#include "app/window/ScaledView.h"
#include "app/window/SceneRenderer.h"
#include "app/window/Screenshot.h"
#include "app/window/SdlInput.h"
#include "app/window/UiRenderer.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Screen.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UISystem.h"

namespace lk {

struct WindowFrontend::State {
  WindowOptions options;
  GlWindow window;
  GpuCache cache;
  SceneRenderer scene;
  ScaledView view;
  RenderScaleGovernor governor;
  UiRenderer ui;
  Fonts fonts;
  SdlInput input;
  std::shared_ptr<MixerAudio> audio;
  std::shared_ptr<DrawHook::Draw> draw;
  // Material textures by sprite name; a name that is not a sprite is asked for once.
  std::unordered_map<std::string, std::shared_ptr<Sprite>> materialSprites;
  bool textInput = false;
  bool controllers = false;  // the game controller subsystem is ours to shut down
  bool openerBefore = false;
  Uint64 lastCounter = 0;
  double pacedSeconds = 0.0;  // the last frame's wait for its time
  long long framesShown = 0;
  bool quit = false;

  double Now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
  }

  void SyncSize() {
    const glm::ivec2 d = window.drawableSize();
    Screen::SetSize(d.x, d.y);
    input.SetWindowSize(window.windowSize(), d);
  }

  bool autoScale() const { return options.renderScale == kAutoRenderScale; }
  float RenderScale() const {
    return autoScale() ? governor.scale() : std::clamp(options.renderScale, kMinRenderScale, 1.0f);
  }

  void Draw(World& world) {
    cache.BeginFrame();
    const glm::ivec2 full = window.drawableSize();
    const glm::ivec2 size = ScaledView::SizeFor(full, RenderScale());
    if (size != full && full.y > 0 && view.Begin(size)) {
      scene.Render(world, size, static_cast<float>(full.x) / static_cast<float>(full.y));
      view.Present(full);
    } else {
      scene.Render(world, full);
    }
    ui.Render(world, full);
  }

  GLuint MaterialTexture(const std::string& name) {
    auto it = materialSprites.find(name);
    if (it == materialSprites.end())
      it = materialSprites.emplace(name, AssetDatabase::Instance().Get<Sprite>(name)).first;
    const GpuTexture* t = it->second ? cache.SpriteTexture(*it->second) : nullptr;
    return t ? t->id : 0;
  }

  // Typed text goes to the focused input field; SDL only sends it while asked to,
  // which on phones is what brings the on-screen keyboard up.
  void SyncTextInput(World& world) {
    UISystem* uiSystem = UISystem::Of(world);
    const bool want = uiSystem && uiSystem->focusedInputField();
    if (want == textInput) return;
    textInput = want;
    if (want)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }

  // True when the event was typing for the focused field.
  bool HandleTyping(World& world, const SDL_Event& e) {
    UISystem* uiSystem = UISystem::Of(world);
    InputField* field = uiSystem ? uiSystem->focusedInputField() : nullptr;
    if (!field) return false;
    if (e.type == SDL_TEXTINPUT) {
      field->InsertText(e.text.text);
      return true;
    }
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE) {
      field->DeleteBackward();
      return true;
    }
    if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)) {
      field->Unfocus();
      return true;
    }
    return false;
  }
};

WindowFrontend::WindowFrontend() = default;

WindowFrontend::~WindowFrontend() { Close(); }

bool WindowFrontend::isOpen() const { return s_ && s_->window.isOpen(); }

glm::ivec2 WindowFrontend::drawableSize() const {
  return isOpen() ? s_->window.drawableSize() : glm::ivec2(0);
}

long long WindowFrontend::framesShown() const { return s_ ? s_->framesShown : 0; }

int WindowFrontend::colourRowsCleared() const { return s_ ? s_->scene.rowsCleared() : 0; }

float WindowFrontend::renderScale() const { return s_ ? s_->RenderScale() : 1.0f; }

void WindowFrontend::SetRenderScale(float scale) {
  if (!s_) return;
  s_->options.renderScale = scale;
  s_->governor = RenderScaleGovernor();
}

bool WindowFrontend::Open(World& world, const WindowOptions& options, std::string& error) {
  Close();
  s_ = std::make_unique<State>();
  s_->options = options;
  GlWindowOptions windowOptions;
  windowOptions.title = options.title;
  windowOptions.width = options.width;
  windowOptions.height = options.height;
  windowOptions.hidden = options.hidden;
  windowOptions.vsync = options.vsync;
  windowOptions.api = options.gl;
  if (!s_->window.Open(windowOptions, error) || !s_->scene.Init(&s_->cache, error) ||
      !s_->ui.Init(&s_->cache, &s_->fonts, error)) {
    Close();
    return false;
  }
  // Without gamepads the game plays on with touch and keys. Controllers present now
  // are announced as added by the first event pump, like those plugged in later.
  s_->controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!s_->controllers) Log::Warning(std::string("Window: no game controllers: ") + SDL_GetError());
  // Without the font the game still plays; labels are simply not drawn.
  std::string fontError;
  if (!s_->fonts.Open(fontError)) Log::Error("Window: " + fontError);

  if (options.audio) {
    s_->audio = std::make_shared<MixerAudio>();
    if (s_->audio->Open()) AudioBackend::Set(s_->audio);
  }
  // A player's tap on a link should reach the browser (tests and headless never do).
  s_->openerBefore = Platform().useSystemOpener;
  Platform().useSystemOpener = true;

  s_->SyncSize();
  SDL_StopTextInput();  // SDL starts with it on; only a focused field wants it
  State* state = s_.get();
  s_->scene.SetTextureLookup([state](const std::string& name) { return state->MaterialTexture(name); });
  s_->draw = std::make_shared<DrawHook::Draw>([state](World& w) { state->Draw(w); });
  if (DrawHook* hook = DrawHook::Of(world)) hook->Attach(s_->draw);
  s_->lastCounter = SDL_GetPerformanceCounter();
  return true;
}

void WindowFrontend::Close() {
  if (!s_) return;
  s_->draw.reset();  // detaches the world's hook
  if (s_->audio) {
    if (&AudioBackend::Current() == s_->audio.get()) AudioBackend::Set(nullptr);
    s_->audio->Close();
  }
  if (s_->window.isOpen()) {
    s_->scene.Release();
    s_->view.Release();
    s_->ui.Release();
    s_->cache.Clear();
  }
  s_->fonts.Close();
  s_->input.CloseControllers();
  if (s_->controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  s_->controllers = false;
  if (s_->window.isOpen()) Platform().useSystemOpener = s_->openerBefore;
  s_->window.Close();
  s_.reset();
}

bool WindowFrontend::PumpEvents(World& world) {
  if (!isOpen()) return false;
  Input* input = Input::Of(world);
  const double now = s_->Now();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        s_->quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID != s_->window.windowId()) break;
        // A replay plays as recorded, whether or not the window has the focus.
        if (!s_->options.liveInput && e.window.event != SDL_WINDOWEVENT_CLOSE) break;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
          s_->SyncSize();
        // A browser tab put in the background is hidden without always losing the focus:
        // hidden counts as a loss, as a phone's app switch does.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
          if (input) s_->input.ReleaseAll(*input);
          Platform().ReportFocus(false);
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_SHOWN)
          Platform().ReportFocus(true);
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) s_->quit = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        if (!s_->options.liveInput) break;
        if (input) s_->input.ReleaseAll(*input);
        Platform().ReportFocus(false);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (!s_->options.liveInput) break;
        Platform().ReportFocus(true);
        break;
      default:
        if (!s_->options.liveInput) break;
        if (s_->HandleTyping(world, e)) break;
        if (input) s_->input.Handle(e, *input, now);
        break;
    }
  }
  s_->SyncTextInput(world);
  return !s_->quit;
}

void WindowFrontend::Frame(World& world) { Frame(world, -1.0f); }

void WindowFrontend::Frame(World& world, float step) {
  if (!isOpen()) return;
  const Uint64 counter = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  float dt = step >= 0.0f ? step : s_->options.fixedStep;
  if (dt <= 0.0f && step < 0.0f) {
    dt = static_cast<float>(static_cast<double>(counter - s_->lastCounter) / freq);
    dt = std::clamp(dt, 0.0f, kMaxFrameSeconds);
  }
  // The last frame whole, from its start to this one's, less the wait added below: the
  // game, the driver, and a synced swap or the browser's frame callback, whichever paces
  // it. (The work alone would miss a GPU that draws after the swap returns.)
  if (s_->autoScale() && s_->framesShown > 0) {
    const double last = static_cast<double>(counter - s_->lastCounter) / freq - s_->pacedSeconds;
    if (s_->governor.AddFrame(last))
      Log::Infof("Window: the 3D view is drawn at {:.2f} of the window's size", s_->governor.scale());
  }
  s_->pacedSeconds = 0.0;
  world.Step(dt);
  s_->window.Swap();
  ++s_->framesShown;

  // Drivers may accept a swap interval and still not wait (Xvfb, some EGL setups), so
  // the frame rate is capped here as well; with a working vsync the cap never bites.
  // With no display at all nobody watches, and the run goes as fast as it can.
  if (s_->options.paced && !s_->window.offscreen()) {
    const double target = s_->options.fixedStep > 0.0f ? s_->options.fixedStep : 1.0 / 60.0;
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - counter) / freq;
    if (spent < target) {
      const Uint64 before = SDL_GetPerformanceCounter();
      SDL_Delay(static_cast<Uint32>((target - spent) * 1000.0));
      s_->pacedSeconds = static_cast<double>(SDL_GetPerformanceCounter() - before) / freq;
    }
  }
  s_->lastCounter = counter;
}

bool WindowFrontend::SaveScreenshot(World& world, const std::string& path, std::string& error) {
  if (!isOpen()) {
    error = "screenshot \"" + path + "\": no window is open";
    return false;
  }
  return WritePng(Capture(world), path, error);
}

RgbImage WindowFrontend::Capture(World& world) {
  if (!isOpen()) return {};
  s_->Draw(world);
  gl::Finish();
  return ReadFramebuffer(s_->window.drawableSize());
}

int RunWindow(World& world, const WindowOptions& options) {
  WindowFrontend window;
  std::string error;
  if (!window.Open(world, options, error)) {
    Log::Error("Window: " + error);
    return 2;
  }
  int exitCode = 0;
  while (window.PumpEvents(world)) {
    if (options.frames >= 0 && window.framesShown() >= options.frames) break;
    if (options.seconds >= 0.0 && world.time().unscaledTime >= options.seconds) break;
    if (options.beforeFrame && !options.beforeFrame(world, exitCode)) break;
    window.Frame(world);
  }
  if (!options.screenshotPath.empty() && !window.SaveScreenshot(world, options.screenshotPath, error)) {
    Log::Error("Window: " + error);
    if (exitCode == 0) exitCode = 1;
  }
  return exitCode;
}

}  // namespace lk
