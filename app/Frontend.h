#pragma once
// What runs the frames of a session: the headless frontend here, the window frontend
// (app/window) when it is built in. The window frontend registers a factory with
// LK_REGISTER_WINDOW_FRONTEND; without one, or when it cannot open a window, the app
// falls back to a headless run and says so.
#include <functional>
#include <memory>
#include <string>

namespace lk {

class Session;

class Frontend {
 public:
  virtual ~Frontend() = default;
  // False with the reason when this frontend cannot run here (no display, no GPU).
  virtual bool Open(Session& session, std::string& error) = 0;
  // Runs frames until the session is over; returns the process exit code.
  virtual int Run(Session& session) = 0;
};

using FrontendFactory = std::function<std::unique_ptr<Frontend>()>;

class Frontends {
 public:
  static bool RegisterWindow(FrontendFactory factory);
  // nullptr when no window frontend is built in.
  static std::unique_ptr<Frontend> MakeWindow();
};

}  // namespace lk

#define LK_REGISTER_WINDOW_FRONTEND(T)                                                          \
  namespace {                                                                                   \
  [[maybe_unused]] const bool kWindowFrontendRegistered_##T =                                   \
      ::lk::Frontends::RegisterWindow([] { return std::unique_ptr<::lk::Frontend>(new T()); }); \
  }
