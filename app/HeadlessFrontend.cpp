#include "app/HeadlessFrontend.h"

#include "app/Session.h"

namespace lk {

int HeadlessFrontend::Run(Session& session) {
  while (session.BeforeFrame()) {
    session.world().Step(session.frameStep());
    session.AfterFrame();
  }
  return session.exitCode();
}

}  // namespace lk
