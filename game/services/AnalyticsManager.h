#pragma once
// The generic entry for analytics events from the interface and the ads: a debug line
// when asked for, and the event passed on to the social service when `forward` is set.
// Nothing else receives it.
#include <string>

#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class AnalyticsManager final : public Component {
  LK_COMPONENT(AnalyticsManager)
 public:
  static InstanceSlot<AnalyticsManager> Instance;

  bool debugEvents = false;

  void SendEvent(const std::string& eventName, bool forward);
  // SendEvent through the live instance, when there is one.
  static void Send(const std::string& eventName, bool forward);

  static void Describe(Schema& s);
  void Awake() override;
};

}  // namespace lk
