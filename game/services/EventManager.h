#pragma once
// A small event bus for the ad offers: parameterless listeners by EventKind. It lives for
// the whole run, as do its listeners.
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/core/Singleton.h"
#include "game/services/EventKind.h"

namespace lk {

class EventManager final : public Component {
  LK_COMPONENT(EventManager)
 public:
  static InstanceSlot<EventManager> Instance;

  // One entry per kind that has ever had a listener.
  std::map<EventKind, Event> eventDictionary;

  void StartListening(EventKind eventName, Callback listener);
  void StopListening(EventKind eventName, const Callback& listener);
  void TriggerEvent(EventKind eventName);
  // TriggerEvent on the live bus, when there is one.
  static void Trigger(EventKind eventName);

  static void Describe(Schema&) {}
  void Awake() override;
};

}  // namespace lk
