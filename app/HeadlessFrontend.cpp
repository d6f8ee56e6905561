/*
 * Runs a session without drawing: BeforeFrame decides whether another frame runs, the world steps
 * by frameStep(), then AfterFrame follows.
 */
#include "app/HeadlessFrontend.h"

#include "app/Session.h"

namespace lk {

int HeadlessFrontend::Run(Session& session) {
  for (long long frame = 0; session.BeforeFrame(); ++frame) {
    if (stepObserver) stepObserver(session.world(), frame, false);
    session.world().Step(session.frameStep());
    if (stepObserver) stepObserver(session.world(), frame, true);
    session.AfterFrame();
  }
  return session.exitCode();
}

}  // namespace lk
