/*
 * Keeps the enabled flag in step with the world and the OnEnable/OnDisable pairing, and hands
 * routines and delayed calls to the world under this component.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace lk {

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without an owner there is no world to reach, so only the flag changes.
  if (!owner_ || destroyed_) return;
  world().RefreshRunning(this);
  if (enabled && owner_->activeInHierarchy() && !world().loading())
    world().ActivateComponent(this);
  else if (!enabled && live_) {
    live_ = false;
    OnDisable();
  }
}

RoutineId Component::StartRoutine(Routine routine) { return world().StartRoutine(this, std::move(routine)); }
void Component::Invoke(std::function<void()> call, float delaySeconds) {
  world().Invoke(this, std::move(call), delaySeconds);
}
void Component::CancelInvokes() { world().CancelInvokes(this); }

}  // namespace lk
