/*
 * Counts a pause down in game time and lets an interstitial through at a round's end only when it
 * is over. Awake restores the pause and OnDisable stores it. ShowInterstitial records the
 * placement and calls the mediation layer; the video callbacks report under the placement recorded
 * last, and a watched or tapped video sets the pause back to its full length.
 */
#include "game/services/InterstitialsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "engine/platform/PreferencesStore.h"
#include "game/core/PersistentService.h"
#include "game/match/EventsManager.h"
#include "game/progression/SaveKeys.h"
#include "game/services/AdMediationManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/ProductAnalytics.h"

namespace lk {

LK_REGISTER_COMPONENT(InterstitialsManager)

InstanceSlot<InterstitialsManager> InterstitialsManager::Instance;

void InterstitialsManager::Describe(Schema& s) {
  s.State("isVideoWasClicked", &InterstitialsManager::isVideoWasClicked);
  s.State("placement", &InterstitialsManager::placement);
  s.State("timer", &InterstitialsManager::timer);
  s.StateProperty(
      "Timer", [](const InterstitialsManager& c) { return c.Timer(); },
      [](InterstitialsManager& c, float v) { c.SetTimer(v); });
  s.Operation("ShowInterstitial", &InterstitialsManager::ShowInterstitial);
}

void InterstitialsManager::Awake() {
  if (!KeepFirstInstance(Instance, this)) return;
  ownsStoredTimer_ = true;
  // HasKey separates a pause never stored, which starts at the full 45, from a stored one, which
  // may be negative and so already over.
  timer = Prefs().HasKey(keys::kSessionTimer) ? Prefs().GetFloat(keys::kSessionTimer) : kPause;
}

// Game time: the pause stands still while the game clock is held.
void InterstitialsManager::Update() { timer -= world().time().deltaTime; }

void InterstitialsManager::OnDisable() {
  if (ownsStoredTimer_) Prefs().SetFloat(keys::kSessionTimer, timer);
}

// Passing the gate leaves the timer alone: with no interstitial ready the pause stays
// over and the next round end tries again.
void InterstitialsManager::ShowInterstitial(const std::string& plac) {
  EventsManager* round = EventsManager::instance.get();
  // A count of 1 stops here; from 2 on the timer decides.
  if (!round || round->sessionsCount < kMinimumRounds) return;
  // Zero still counts as paused: with 0.5 left and steps of 0.25, the second step reaches 0 and
  // only the third opens the gate.
  if (timer >= 0.0f) return;
  // Set before the mediation call, so that a callback arriving during it reports this round's
  // placement and not the previous one.
  placement = plac;
  if (AdMediationManager* mediation = AdMediationManager::Instance.get()) mediation->ShowInterstitial();
  AnalyticsManager::Send("ad_shown_interstitial", true);
  Log::Info("Showed Interstitial");
}

void InterstitialsManager::Send(const std::string& eventName, const std::string& result) {
  if (ProductAnalytics* analytics = ProductAnalytics::Instance.get())
    analytics->SendAdEvent(eventName, "interstitial", placement, result);
}

void InterstitialsManager::OnInterstitialVideoAvailable() { Send("video_ads_available", "success"); }
void InterstitialsManager::OnInterstitialVideoNotAvailable() { Send("video_ads_available", "not_available"); }

void InterstitialsManager::OnInterstitialVideoStarted() {
  // Cleared for each video; a tap left over from the last one would make the watched callback
  // return early.
  isVideoWasClicked = false;
  Send("video_ads_started", "start");
}

// A tap restarts the pause then; the close that follows does not again.
void InterstitialsManager::OnInterstitialVideoWatched() {
  // A tapped video has already sent "clicked", so its close adds no "watched".
  if (isVideoWasClicked) return;
  timer = kPause;
  Send("video_ads_watch", "watched");
}

void InterstitialsManager::OnInterstitialVideoClicked() {
  timer = kPause;
  isVideoWasClicked = true;
  Send("video_ads_watch", "clicked");
}

// Restarts the pause only; no interstitial event is sent for a rewarded view.
void InterstitialsManager::OnRewardedVideoWatched() { timer = kPause; }

}  // namespace lk
