#pragma once
// The window frontend as the app runs it: a session's frames in a window, its
// automation script's `screenshot` lines served from the window, and --screenshot
// written when the run ends.
//
// Interactive play follows the clock (real frame time, clamped). A run that is
// automated (a script, --frames or --seconds) steps by the fixed 1/fps instead, so
// it plays the same frame for frame as it does headless; frames are still paced to
// the clock so the player watching sees the game at its speed.
#include "app/Frontend.h"
#include "app/window/WindowFrontend.h"

namespace lk {

class WindowSessionFrontend : public Frontend {
 public:
  ~WindowSessionFrontend() override;

  bool Open(Session& session, std::string& error) override;
  int Run(Session& session) override;

  // The options a session's command line gives the window.
  static WindowOptions OptionsFor(const Session& session);

 private:
  // One frame: false once the session is over or the window was closed.
  bool Step(Session& session);
  // After the last frame: the --screenshot, the window closed; the exit code.
  int Finish(Session& session);

  WindowFrontend window_;
  Session* session_ = nullptr;
};

}  // namespace lk
