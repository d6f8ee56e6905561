#pragma once
// The SDL window and its OpenGL context.
//
// Asks for OpenGL 3.3 core first and falls back to OpenGL ES 3.0 (what phones and
// some EGL-only drivers give), unless told to take one of them only. Works on X11/Wayland and on SDL's
// offscreen EGL driver, which renders with no display at all (SDL_VIDEODRIVER=offscreen).
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Types.h"

struct SDL_Window;

namespace lk {

// Which OpenGL a window asks for: core then ES (the desktop's best first), or one alone.
enum class GlApi { Any, Core, Es };

// "core", "es"; nullopt for anything else.
std::optional<GlApi> ParseGlApi(std::string_view name);

// The window size to ask for on a display whose usable area is `usable` (window units):
// the wanted size when it fits, else scaled down, aspect kept, to fit the area less a
// title bar's height; never below 1 unit. A usable area of 0 x 0 (none known) keeps it.
glm::ivec2 FitWindowToDisplay(glm::ivec2 wanted, glm::ivec2 usable);

struct GlWindowOptions {
  std::string title = "Lookout";
  int width = 540;  // window units; the drawable may be larger on high-DPI screens
  int height = 960;
  bool resizable = true;
  bool hidden = false;
  bool vsync = true;
  GlApi api = GlApi::Any;
};

class GlWindow {
 public:
  GlWindow() = default;
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // False with the reason in `error` when no window or no usable context can be made;
  // the object is then closed and may be opened again.
  bool Open(const GlWindowOptions& options, std::string& error);
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  uint32_t windowId() const;

  // Pixels of the back buffer, and of the window in the units SDL's mouse events use.
  glm::ivec2 drawableSize() const;
  glm::ivec2 windowSize() const;

  // SDL's offscreen driver: rendering with no display to show it on.
  bool offscreen() const;
  void Swap();

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool videoInitialised_ = false;
  bool vsync_ = false;
};

}  // namespace lk
