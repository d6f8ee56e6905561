/*
 * Runs the rewarded video offers: it remembers which offer the player chose, asks
 * AdMediationManager for the video, reports its progress to analytics and hands out the reward.
 * The chosen offer in advertisementType is shared by the whole path, since the notifications that
 * come back do not say which offer they belong to. A rewarded video passes through
 * OnRewardedVideoWatched, RewardedVideoAdEnded and PayOffer in that order. Two flags, clicked and
 * watched, decide which outcome is reported.
 */
#include "game/services/AdvertisementManager.h"

#include "engine/core/Schema.h"
#include "game/core/PersistentService.h"
#include "game/services/AdMediationManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/EventManager.h"
#include "game/services/InterstitialsManager.h"
#include "game/services/ProductAnalytics.h"
#include "game/ui/Cash.h"
#include "game/ui/Reward.h"
#include "game/ui/UIManager.h"

namespace lk {

LK_REGISTER_COMPONENT(AdvertisementManager)

InstanceSlot<AdvertisementManager> AdvertisementManager::Instance;

void AdvertisementManager::Describe(Schema& s) {
  s.State("advertisementType", &AdvertisementManager::advertisementType);
  s.State("isVideoWasClicked", &AdvertisementManager::isVideoWasClicked);
  s.State("isVideoWasWatched", &AdvertisementManager::isVideoWasWatched);
  s.StateProperty(
      "AdvertisementType", [](const AdvertisementManager& c) { return c.GetAdvertisementType(); },
      [](AdvertisementManager& c, AdvertisementType t) { c.SetAdvertisementType(t); });
  s.Operation("ShowRewardedAdToDoubleReward", &AdvertisementManager::ShowRewardedAdToDoubleReward);
  s.Operation("ShowRewardedAdToGetRandomSkin", &AdvertisementManager::ShowRewardedAdToGetRandomSkin);
  s.Operation("ShowRewardedAdToGetMoney", &AdvertisementManager::ShowRewardedAdToGetMoney);
  s.Operation("ShowRewardedAdToTrippleLooseReward",
              &AdvertisementManager::ShowRewardedAdToTrippleLooseReward);
  s.Operation("ShowRewardedAdToGetRewardSkin", &AdvertisementManager::ShowRewardedAdToGetRewardSkin);
}

// The result is not needed, as there is no further set-up for a duplicate to skip.
void AdvertisementManager::Awake() { KeepFirstInstance(Instance, this); }

// The analytics label of an offer. The two reward multipliers share one label, so reports do not
// tell them apart. An empty result means the offer is not reported at all.
std::optional<std::string> AdvertisementManager::Placement(AdvertisementType type) {
  switch (type) {
    case AdvertisementType::DoubleReward:
    case AdvertisementType::TrippleRewardOnLoose:
      return "x3_reward";
    case AdvertisementType::RandomSkin:
      return "random_skin";
    case AdvertisementType::FreeMoney:
      return "free_money";
    case AdvertisementType::RewardSkin:
      return "reward_skin";
    case AdvertisementType::DoubleMoney:
      break;
  }
  return std::nullopt;
}

// Labels the event with the current offer, so advertisementType must be set before the call. An
// offer without a placement is dropped silently.
void AdvertisementManager::Send(const std::string& eventName, const std::string& result) {
  const std::optional<std::string> placement = Placement(advertisementType);
  ProductAnalytics* analytics = ProductAnalytics::Instance.get();
  if (placement && analytics) analytics->SendAdEvent(eventName, "rewarded", *placement, result);
}

// Without a readiness test a missing video is the mediation layer's display failure,
// which reloads; nothing is sent here.
void AdvertisementManager::ShowWithoutReadiness(AdvertisementType offer) {
  // Set before the video is asked for, because the notifications it causes read it.
  advertisementType = offer;
  if (AdMediationManager* mediation = AdMediationManager::Instance.get()) mediation->ShowRewardedVideo();
}

void AdvertisementManager::ShowIfReady(AdvertisementType offer) {
  // Set even when no video is ready, so that the availability event below carries this offer's
  // label and not the previous one's.
  advertisementType = offer;
  AdMediationManager* mediation = AdMediationManager::Instance.get();
  if (mediation && mediation->IsRewardedVideoReady()) {
    Send("video_ads_available", "success");
    mediation->ShowRewardedVideo();
    return;
  }
  // Nothing shown, nothing paid; the player may press again once one has loaded.
  Send("video_ads_available", "not_available");
  if (mediation) mediation->LoadRewardedAd();
}

void AdvertisementManager::ShowRewardedAdToDoubleReward() {
  ShowWithoutReadiness(AdvertisementType::DoubleReward);
}
void AdvertisementManager::ShowRewardedAdToGetRandomSkin() {
  ShowWithoutReadiness(AdvertisementType::RandomSkin);
}
void AdvertisementManager::ShowRewardedAdToGetRewardSkin() {
  ShowWithoutReadiness(AdvertisementType::RewardSkin);
}
void AdvertisementManager::ShowRewardedAdToGetMoney() { ShowIfReady(AdvertisementType::FreeMoney); }
void AdvertisementManager::ShowRewardedAdToTrippleLooseReward() {
  ShowIfReady(AdvertisementType::TrippleRewardOnLoose);
}

void AdvertisementManager::OnRewardedVideoStarted() {
  // Clears what the previous video left behind; a watched flag still set would keep a cancel of
  // this one from being reported.
  isVideoWasClicked = false;
  isVideoWasWatched = false;
  Send("video_ads_started", "start");
}

// Called for every failed load, the automatic reloads included, with whatever offer is
// current.
void AdvertisementManager::OnRewardedFailedToDisplay() {
  isVideoWasClicked = false;
  isVideoWasWatched = false;
  Send("video_ads_started", "cancel");
}

void AdvertisementManager::OnRewardedVideoClicked() {
  // Keeps both the watched and the canceled report from being sent for this video. Start, tap,
  // reward and close send "start" and "clicked", and nothing more.
  isVideoWasClicked = true;
  Send("video_ads_watch", "clicked");
}

// A tapped video earns its reward all the same, but is reported as clicked only.
void AdvertisementManager::OnRewardedVideoWatched() {
  if (isVideoWasClicked) return;
  isVideoWasWatched = true;
  Send("video_ads_watch", "watched");
}

// Announces the reward as an event, one kind per offer; the direct payments are made in PayOffer.
void AdvertisementManager::RewardedVideoAdEnded() {
  switch (advertisementType) {
    case AdvertisementType::DoubleReward:
      EventManager::Trigger(EventKind::REWARD_DOUBLED);
      break;
    case AdvertisementType::RandomSkin:
      EventManager::Trigger(EventKind::GET_RANDOM_SKIN);
      break;
    case AdvertisementType::FreeMoney:
      EventManager::Trigger(EventKind::GET_FREE_MONEY);
      break;
    case AdvertisementType::TrippleRewardOnLoose:
      EventManager::Trigger(EventKind::REWARD_TRIPLED_ON_LOOSE);
      break;
    case AdvertisementType::RewardSkin:
      EventManager::Trigger(EventKind::GET_REWARD_SKIN);
      break;
    // Raises no event, but leaves the switch with break, so the pacing and the total below still
    // count the video.
    case AdvertisementType::DoubleMoney:
      break;
  }
  if (InterstitialsManager* pacing = InterstitialsManager::Instance.get()) pacing->OnRewardedVideoWatched();
  AnalyticsManager::Send("videoTotal", true);
}

// Pays the two offers whose reward is given directly; for the others this does nothing, and the
// event from RewardedVideoAdEnded is what they get.
void AdvertisementManager::PayOffer() {
  if (advertisementType == AdvertisementType::FreeMoney) {
    Cash* flight = Cash::instance.get();
    // The free money is paid through the cash flight, so without a Cash instance nothing is paid.
    if (flight) flight->SpawnCash(flight->watchTarget.get(), flight->shop.get(), kFreeMoney);
  } else if (advertisementType == AdvertisementType::TrippleRewardOnLoose) {
    // Three times the earnings instead of them: not on top of a collect, and a collect
    // after it pays nothing more.
    if (Reward* earnings = Reward::instance.get(); earnings && !earnings->Claim()) return;
    // Reached when the claim succeeded, or when there is no Reward instance to claim from.
    if (UIManager* ui = UIManager::instance.get()) ui->DoubleRewards();
  }
}

// Called whenever a video closes, so the flags filter out those tapped or watched to the end. This
// relies on the reward notification arriving before the closing one: start, reward and close send
// "start" and "watched", while start and close alone send "start" and "canceled".
void AdvertisementManager::OnRewardedVideoCancel() {
  if (isVideoWasClicked || isVideoWasWatched) return;
  Send("video_ads_watch", "canceled");
}

}  // namespace lk
