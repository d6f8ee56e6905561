/*
 * Keeps the callbacks of each kind in a map and runs them when that kind is triggered.
 */
#include "game/services/EventManager.h"

#include "game/core/PersistentService.h"

namespace lk {

LK_REGISTER_COMPONENT(EventManager)

InstanceSlot<EventManager> EventManager::Instance;

void EventManager::Awake() { KeepFirstInstance(Instance, this); }

void EventManager::StartListening(EventKind eventName, Callback listener) {
  // operator[] creates the entry on first use; the two methods below use find, so stopping or
  // triggering an unknown kind adds nothing.
  eventDictionary[eventName].Add(std::move(listener));
}

void EventManager::StopListening(EventKind eventName, const Callback& listener) {
  auto it = eventDictionary.find(eventName);
  if (it != eventDictionary.end()) it->second.Remove(listener);
}

void EventManager::TriggerEvent(EventKind eventName) {
  auto it = eventDictionary.find(eventName);
  if (it != eventDictionary.end()) it->second.Invoke();
}

void EventManager::Trigger(EventKind eventName) {
  if (EventManager* bus = Instance.get()) bus->TriggerEvent(eventName);
}

}  // namespace lk
