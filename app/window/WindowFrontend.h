#pragma once
// The window frontend: an SDL window with an OpenGL view of the world, the pointer
// and keyboard as engine input, and the sound device.
//
// Started from the command line (the default frontend), or driven frame by frame by
// the automation runner:
//
//   WindowFrontend window;
//   if (!window.Open(world, options, error)) ...;
//   while (window.PumpEvents(world)) { /* script commands */ window.Frame(world); }
//   window.SaveScreenshot(world, "out.png", error);
//
// Drawing happens inside the world's frame, after LateUpdate and before the
// deferred destroys (the engine's frame order), through a system hook; the frontend
// then shows the frame.
#include <functional>
#include <memory>
#include <string>

#include "app/window/GlWindow.h"
#include "app/window/Screenshot.h"
#include "engine/math/Types.h"

namespace lk {

class World;

inline constexpr float kAutoRenderScale = 0.0f;
inline constexpr float kMinRenderScale = 0.25f;

struct WindowOptions {
  std::string title = "Lookout";
  int width = 540;  // window units, portrait
  int height = 960;
  bool hidden = false;
  bool vsync = true;
  bool audio = true;
  GlApi gl = GlApi::Any;
  // Seconds of game time per frame before the time scale; 0 uses real time since
  // the last frame, clamped to kMaxFrameSeconds so a stall does not teleport the game.
  float fixedStep = 0.0f;
  // Wait out the rest of each frame's time (at 1/fixedStep, else 60 per second) when
  // the frame came early, so the game runs at its speed on screens where vsync does
  // not wait; never on the offscreen driver (nobody watches) nor in tests.
  bool paced = true;
  // False: the player's keys, pointer and controllers are not fed to the world (a replay
  // plays instead); closing the window still ends the run.
  bool liveInput = true;
  // Stop conditions for RunWindow: after this many frames, or this many seconds of
  // unscaled game time; negative for no limit (the window is closed by the player).
  long long frames = -1;
  double seconds = -1.0;
  // The 3D view's share of the window's pixels per axis, the interface staying at full
  // resolution: 1 (the default, and what screenshots and image tests take) draws it at
  // full size, a scale below 1 at that scale (no lower than kMinRenderScale), and
  // kAutoRenderScale chooses it from the frame times to hold 60 frames a second.
  float renderScale = 1.0f;
  // Written after the last frame when not empty.
  std::string screenshotPath;
  // Called before each frame of RunWindow (after the events); false stops the run
  // (the automation runner steps its script here). Its return code, if it sets
  // one, becomes RunWindow's.
  std::function<bool(World&, int& exitCode)> beforeFrame;
};

class WindowFrontend {
 public:
  static constexpr float kMaxFrameSeconds = 0.1f;

  WindowFrontend();
  ~WindowFrontend();
  WindowFrontend(const WindowFrontend&) = delete;
  WindowFrontend& operator=(const WindowFrontend&) = delete;

  // Opens the window, the GL renderer, the interface font and the sound device, and
  // hooks drawing into `world`'s frame. False with the reason when there is no
  // window or no GL context (no sound device is not an error: play is silent).
  bool Open(World& world, const WindowOptions& options, std::string& error);
  void Close();
  bool isOpen() const;

  // Reads pending SDL events into the world's input. False once the player closed
  // the window.
  bool PumpEvents(World& world);
  // Runs one world frame (which draws) and shows it.
  void Frame(World& world);
  // The same with a given time step (a replay's), whatever the options say.
  void Frame(World& world, float step);
  // Draws the world as it is now, without running a frame, and writes it as PNG.
  bool SaveScreenshot(World& world, const std::string& path, std::string& error);
  // Draws the world as it is now, without running a frame, and reads the drawing back
  // (an empty image when no window is open).
  RgbImage Capture(World& world);

  // Drawable pixels of the window (the engine's screen size).
  glm::ivec2 drawableSize() const;
  long long framesShown() const;
  // The scale the next frame's 3D view is drawn at (WindowOptions::renderScale, or the
  // automatic choice as it stands).
  float renderScale() const;
  // Replaces WindowOptions::renderScale from the next frame on (kAutoRenderScale starts
  // the automatic choice afresh).
  void SetRenderScale(float scale);
  // Rows of the 3D view whose colour the last frame cleared (see SceneRenderer::rowsCleared).
  int colourRowsCleared() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// Opens a window on `world` and runs it until the player closes it or a stop
// condition of `options` is met. Returns 0, the automation's exit code, 1 when a
// screenshot could not be written, or 2 when no window could be opened (the reason
// is logged as an error).
int RunWindow(World& world, const WindowOptions& options);

}  // namespace lk
