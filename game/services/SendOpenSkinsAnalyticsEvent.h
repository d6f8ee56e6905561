#pragma once
// Bound to the control that opens the skins screen: tells the social service.
#include "engine/core/Component.h"

namespace lk {

class SendOpenSkinsAnalyticsEvent final : public Component {
  LK_COMPONENT(SendOpenSkinsAnalyticsEvent)
 public:
  void SendEvent();

  static void Describe(Schema& s);
};

}  // namespace lk
