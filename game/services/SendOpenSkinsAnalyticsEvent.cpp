/*
 * Sends the social service one fixed event without value or parameters at each call, and nothing
 * when the SocialAnalytics slot is empty.
 */
#include "game/services/SendOpenSkinsAnalyticsEvent.h"

#include "engine/core/Schema.h"
#include "game/services/SocialAnalytics.h"

namespace lk {

LK_REGISTER_COMPONENT(SendOpenSkinsAnalyticsEvent)

void SendOpenSkinsAnalyticsEvent::Describe(Schema& s) {
  s.Operation("SendEvent", &SendOpenSkinsAnalyticsEvent::SendEvent);
}

void SendOpenSkinsAnalyticsEvent::SendEvent() {
  if (SocialAnalytics* social = SocialAnalytics::Instance.get()) social->SendEvent("skin_hud_open");
}

}  // namespace lk
