#pragma once
// The service components (ads, analytics, the event bus) live for the whole run: the
// first instance takes the slot and survives scene loads, and the copy that every later
// load of the scene brings removes its own object at once.
#include "engine/core/World.h"
#include "game/core/Singleton.h"

namespace lk {

// True for the instance that now holds the slot; false for a later one, whose object is
// on its way out and which must do nothing more.
template <class T>
bool KeepFirstInstance(InstanceSlot<T>& slot, T* self) {
  if (slot && !(slot == self)) {
    self->world().Destroy(&self->gameObject());
    return false;
  }
  slot = self;
  self->world().DontDestroyOnLoad(&self->gameObject());
  return true;
}

}  // namespace lk
