/*
 * Brings the social service up and reports activations from the one instance held in the slot.
 * Start and a regained focus both lead into ActivateOrInitialize, which activates at once or goes
 * by way of OnInitCallback. The event senders fetch the service at each call and do nothing when
 * there is none.
 */
#include "game/services/SocialAnalytics.h"

#include "engine/core/Schema.h"
#include "engine/platform/Platform.h"
#include "engine/services/Services.h"
#include "game/core/PersistentService.h"

namespace lk {

LK_REGISTER_COMPONENT(SocialAnalytics)

InstanceSlot<SocialAnalytics> SocialAnalytics::Instance;

void SocialAnalytics::Describe(Schema& s) {
  // The lambda picks the overload without a value; the bare name would be ambiguous among the
  // three.
  s.Operation("SendEvent", [](SocialAnalytics& c, const std::string& name) { c.SendEvent(name); });
}

void SocialAnalytics::Awake() {
  if (!KeepFirstInstance(Instance, this)) return;
  // Losses from before this component count as seen, so the first Update does not add a second
  // activation to the one from Start.
  focusLossesSeen_ = Platform().focusLosses();
}

void SocialAnalytics::Start() {
  // A duplicate is not the one in the slot, so it does not report the start-up again.
  if (Instance == this) ActivateOrInitialize();
}

void SocialAnalytics::ActivateOrInitialize() {
  SocialService* service = Services().social.get();
  if (!service) return;
  if (service->IsInitialized()) {
    service->ActivateApp();
    return;
  }
  // The service outlives this component; the callback finds it through the slot.
  service->Initialize([] {
    if (SocialAnalytics* live = Instance.get()) live->OnInitCallback();
  });
}

void SocialAnalytics::OnInitCallback() {
  if (SocialService* service = Services().social.get()) service->ActivateApp();
}

// A return from the background is a loss of focus seen once the focus is back; going to
// the background itself does nothing.
void SocialAnalytics::Update() {
  if (Instance != this) return;
  const int losses = Platform().focusLosses();
  // While the focus is away the count stays unseen, so the return is caught later. Several losses
  // give one activation: seen 3, now 5 with focus, moves straight to 5.
  if (losses == focusLossesSeen_ || !Platform().hasFocus()) return;
  focusLossesSeen_ = losses;
  ActivateOrInitialize();
}

void SocialAnalytics::SendEvent(const std::string& eventName) {
  if (SocialService* service = Services().social.get()) service->LogAppEvent(eventName, std::nullopt, {});
}

void SocialAnalytics::SendEvent(const std::string& eventName, int32_t val) {
  // The value travels as a float, so whole numbers beyond 16777216 may be rounded.
  if (SocialService* service = Services().social.get())
    service->LogAppEvent(eventName, static_cast<float>(val), {});
}

void SocialAnalytics::SendEvent(const std::string& eventName, const AnalyticsParams& dictionary) {
  if (SocialService* service = Services().social.get())
    service->LogAppEvent(eventName, std::nullopt, dictionary);
}

}  // namespace lk
