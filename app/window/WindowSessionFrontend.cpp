#include "app/window/WindowSessionFrontend.h"

#include "app/RunFiles.h"
#include "app/Session.h"
#include "engine/core/Log.h"
#include "game/match/FXManager.h"

#ifdef __EMSCRIPTEN__
#include "app/web/WebPage.h"
#endif

namespace lk {

LK_REGISTER_WINDOW_FRONTEND(WindowSessionFrontend)

WindowSessionFrontend::~WindowSessionFrontend() {
  FXManager::SetHitStopAllowed(false);
  // The session outlives its frontend; its script must not call into a closed window.
  if (session_ && session_->automation()) session_->automation()->screenshot = nullptr;
}

WindowOptions WindowSessionFrontend::OptionsFor(const Session& session) {
  const AppOptions& o = session.options();
  WindowOptions w;
  w.width = o.width;
  w.height = o.height;
  if (std::optional<GlApi> api = ParseGlApi(o.gl)) w.gl = *api;
  const bool automated = !o.script.empty() || o.frames.has_value() || o.seconds.has_value();
  if (automated) w.fixedStep = 1.0f / static_cast<float>(o.fps);
  // A replay feeds the recorded input and time steps; the player only watches.
  if (session.player()) w.liveInput = false;
  const bool live = !automated && !session.player() && o.screenshot.empty();
  w.renderScale = o.renderScale.value_or(live ? kAutoRenderScale : 1.0f);
  return w;
}

bool WindowSessionFrontend::Open(Session& session, std::string& error) {
  const WindowOptions options = OptionsFor(session);
  if (!window_.Open(session.world(), options, error)) return false;
  session_ = &session;
  // Only play on the real clock holds game time for a kill: a scripted or timed run steps
  // the same frames as the headless one.
  FXManager::SetHitStopAllowed(session.player() ? session.player()->replay().hitStop
                                                : options.fixedStep <= 0.0f);
  if (Automation* automation = session.automation())
    automation->screenshot = [this](const std::string& path, std::string& err) {
      return window_.SaveScreenshot(session_->world(), path, err);
    };
  return true;
}

bool WindowSessionFrontend::Step(Session& session) {
  World& world = session.world();
  if (!window_.PumpEvents(world)) {
    session.Stop(0);  // the player closed the window
    return false;
  }
  if (!session.BeforeFrame()) return false;
  if (session.player())
    window_.Frame(world, session.frameStep());
  else
    window_.Frame(world);
  session.AfterFrame();
  return true;
}

int WindowSessionFrontend::Finish(Session& session) {
  World& world = session.world();
  const std::string& path = session.options().screenshot;
  int code = session.exitCode();
  if (!path.empty()) {
    // Checked at start; checked again, as a link may have been made since.
    std::string error = TheRunFiles().Check("--screenshot", path);
    if (error.empty() && window_.SaveScreenshot(world, path, error)) {
      Log::Infof("Window: screenshot written to {}", path);
    } else {
      Log::Error("Window: " + error);
      if (code == 0) code = 1;
    }
  }
  if (session.automation()) session.automation()->screenshot = nullptr;
  window_.Close();
  return code;
}

int WindowSessionFrontend::Run(Session& session) {
#ifdef __EMSCRIPTEN__
  // The browser calls each frame; the session and this frontend stay where they are.
  web::RunFrames([this, &session] { return Step(session); }, [this, &session] { return Finish(session); });
#else
  while (Step(session)) {
  }
  return Finish(session);
#endif
}

}  // namespace lk
