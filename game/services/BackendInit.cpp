#include "game/services/BackendInit.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/core/PersistentService.h"

namespace lk {

LK_REGISTER_COMPONENT(BackendInit)

InstanceSlot<BackendInit> BackendInit::Instance;

void BackendInit::Start() {
  if (!KeepFirstInstance(Instance, this)) return;
  BackendService* backend = Services().backend.get();
  if (!backend) return;
  // The answer may come on another thread, so it reaches only the backend and the log.
  backend->CheckDependenciesAsync([](DependencyStatus status) {
    if (status == DependencyStatus::Available) {
      if (BackendService* service = Services().backend.get()) service->StartDefaultApp();
      return;
    }
    Log::Errorf("Could not resolve all backend dependencies: {}", std::string(DependencyStatusName(status)));
  });
}

}  // namespace lk
