/*
 * Callers without an instance at hand use the static Send, which looks up the live one and drops
 * the event if there is none; SendEvent then passes the name on to SocialAnalytics, or nowhere if
 * that service is absent.
 */
#include "game/services/AnalyticsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "game/core/PersistentService.h"
#include "game/services/SocialAnalytics.h"

namespace lk {

LK_REGISTER_COMPONENT(AnalyticsManager)

InstanceSlot<AnalyticsManager> AnalyticsManager::Instance;

void AnalyticsManager::Describe(Schema& s) {
  s.Setting("debugEvents", &AnalyticsManager::debugEvents);
  s.Operation("SendEvent", [](AnalyticsManager& c, const std::string& name) { c.SendEvent(name, true); });
}

void AnalyticsManager::Awake() { KeepFirstInstance(Instance, this); }

void AnalyticsManager::SendEvent(const std::string& eventName, bool forward) {
  // Logged before the forward test, so with debugEvents on an event that is not forwarded still
  // leaves its line.
  if (debugEvents) Log::Info("Analytics:: " + eventName);
  if (!forward) return;
  if (SocialAnalytics* social = SocialAnalytics::Instance.get()) social->SendEvent(eventName);
}

void AnalyticsManager::Send(const std::string& eventName, bool forward) {
  if (AnalyticsManager* analytics = Instance.get()) analytics->SendEvent(eventName, forward);
}

}  // namespace lk
