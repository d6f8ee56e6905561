/*
 * Gets an OpenGL window on screen by trying a short list of context requests in order and keeping
 * the first for which the window, the context and gl::Load all succeed. Open starts from the
 * closed state, starts SDL's video, fits the size to the display and then runs the attempts. The
 * other methods work on the resulting window_ and return zero or do nothing while it is null.
 * Close undoes however much of Open has happened, which is why reopening, the failed-attempts path
 * and the destructor share it.
 */
#include "app/window/GlWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "app/window/GlFunctions.h"
#include "engine/core/Log.h"

namespace lk {

namespace {

struct ContextRequest {
  GlApi api;
  int major, minor, profile;
  const char* label;
};

// The order is the preference: with GlApi::Any the first entry that works wins.
constexpr ContextRequest kRequests[] = {
    {GlApi::Core, 3, 3, SDL_GL_CONTEXT_PROFILE_CORE, "OpenGL 3.3 core"},
    {GlApi::Es, 3, 0, SDL_GL_CONTEXT_PROFILE_ES, "OpenGL ES 3.0"},
};

// Has to run before SDL_CreateWindow, as SDL chooses the window's pixel format from these values.
// The reset keeps settings of a failed attempt from leaking into the next one.
void SetAttributes(const ContextRequest& r) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, r.major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, r.minor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, r.profile);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

}  // namespace

std::optional<GlApi> ParseGlApi(std::string_view name) {
  if (name == "core") return GlApi::Core;
  if (name == "es") return GlApi::Es;
  return std::nullopt;
}

// For example, 540x960 wanted on a usable 1366x760 leaves 720 units of height, so the scale is
// min(1, 2.53, 0.75) = 0.75 and the result is 405x720.
glm::ivec2 FitWindowToDisplay(glm::ivec2 wanted, glm::ivec2 usable) {
  constexpr int kTitleBar = 40;
  if (usable.x <= 0 || usable.y <= 0) return wanted;
  // The floor of 1 keeps the scale positive on an area shorter than the title bar.
  const float room = static_cast<float>(std::max(1, usable.y - kTitleBar));
  const float scale = std::min({1.0f, static_cast<float>(usable.x) / static_cast<float>(wanted.x),
                                room / static_cast<float>(wanted.y)});
  if (scale >= 1.0f) return wanted;
  return glm::max(glm::ivec2(1), glm::ivec2(glm::floor(Vec2(wanted) * scale)));
}

GlWindow::~GlWindow() { Close(); }

bool GlWindow::Open(const GlWindowOptions& options, std::string& error) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return false;
  }
  // Set at once, so that Close balances the init above even when a later step fails.
  videoInitialised_ = true;
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches are read as touches, not twice
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

  // Never larger than the screen it opens on (a tall portrait window on a landscape
  // monitor would open with its top cut off). The offscreen driver has no screen: its
  // windows keep the size asked for, which is what screenshots are taken at.
  glm::ivec2 size(options.width, options.height);
  const char* driver = SDL_GetCurrentVideoDriver();
  SDL_Rect usable{};
  if (driver && std::string_view(driver) != "offscreen" && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    size = FitWindowToDisplay(size, glm::ivec2(usable.w, usable.h));
    if (size != glm::ivec2(options.width, options.height))
      Log::Infof("Window: {}x{} does not fit the display's {}x{}; opening at {}x{}", options.width,
                 options.height, usable.w, usable.h, size.x, size.y);
  }

  std::string attempts;
  for (const ContextRequest& r : kRequests) {
    if (options.api != GlApi::Any && options.api != r.api) continue;
    SetAttributes(r);
    // The window is made anew for each request, because the attributes take effect when it is
    // created.
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                               size.y, flags);
    if (!window_) {
      attempts += std::string("\n  ") + r.label + ": window: " + SDL_GetError();
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      attempts += std::string("\n  ") + r.label + ": context: " + SDL_GetError();
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      continue;
    }
    std::string loadError;
    // Creating the context also made it current, which loading the GL functions relies on. A
    // failure here destroys both, so after the loop window_ is non-null only if the whole attempt
    // succeeded.
    if (!gl::Load(loadError)) {
      attempts += std::string("\n  ") + r.label + ": " + loadError;
      SDL_GL_DeleteContext(context_);
      SDL_DestroyWindow(window_);
      context_ = nullptr;
      window_ = nullptr;
      continue;
    }
    break;
  }
  if (!window_) {
    // Read before Close, which shuts the video subsystem down and with it the current driver's
    // name.
    const char* current = SDL_GetCurrentVideoDriver();
    error =
        std::string("no OpenGL context on video driver \"") + (current ? current : "?") + "\":" + attempts;
    Close();
    return false;
  }

  // Adaptive sync first (a late frame tears rather than waits a whole refresh).
  vsync_ = options.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
  // Without this the driver's default interval would stand, and that may still wait for the
  // refresh.
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  Log::Infof("Window: {}, video driver {}, {}", gl::Describe(), SDL_GetCurrentVideoDriver(),
             vsync_ ? "vsync" : "no vsync");
  return true;
}

// Tears down in reverse order of creation: context, window, then SDL's video. Each member is
// cleared, so a second call does nothing.
void GlWindow::Close() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  videoInitialised_ = false;
  vsync_ = false;
}

bool GlWindow::offscreen() const {
  const char* driver = window_ ? SDL_GetCurrentVideoDriver() : nullptr;
  return driver && SDL_strcmp(driver, "offscreen") == 0;
}

// 0 is also what SDL returns when it has no window to identify.
uint32_t GlWindow::windowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

glm::ivec2 GlWindow::drawableSize() const {
  glm::ivec2 s{0};
  if (window_) SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
  return s;
}

glm::ivec2 GlWindow::windowSize() const {
  glm::ivec2 s{0};
  if (window_) SDL_GetWindowSize(window_, &s.x, &s.y);
  return s;
}

void GlWindow::Swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace lk
