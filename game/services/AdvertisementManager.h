#pragma once
// The rewarded-video offers: remembers which offer the video on screen belongs to, asks
// the mediation layer to show or load one, reports each step of the video to the
// product analytics, and runs the completion sequence when the reward is earned.
//
// Offer table (placement as reported; "ready?" = the offer tests readiness first):
//   DoubleReward          "x3_reward"    bus REWARD_DOUBLED
//   RandomSkin            "random_skin"  bus GET_RANDOM_SKIN
//   FreeMoney      ready? "free_money"   bus GET_FREE_MONEY           pays 100 cash (a flight)
//   TrippleRewardOnLoose ready? "x3_reward" bus REWARD_TRIPLED_ON_LOOSE pays 3x the earnings
//   RewardSkin            "reward_skin"  bus GET_REWARD_SKIN
//   DoubleMoney           no events at all, no bus event, pays nothing
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/core/Singleton.h"
#include "game/services/AdvertisementType.h"

namespace lk {

class AdvertisementManager final : public Component {
  LK_COMPONENT(AdvertisementManager)
 public:
  static InstanceSlot<AdvertisementManager> Instance;
  static constexpr int kFreeMoney = 100;

  AdvertisementType advertisementType = AdvertisementType::DoubleReward;
  bool isVideoWasClicked = false;
  bool isVideoWasWatched = false;

  AdvertisementType GetAdvertisementType() const { return advertisementType; }
  void SetAdvertisementType(AdvertisementType type) { advertisementType = type; }

  void ShowRewardedAdToDoubleReward();
  void ShowRewardedAdToGetRandomSkin();
  void ShowRewardedAdToGetMoney();
  void ShowRewardedAdToTrippleLooseReward();
  void ShowRewardedAdToGetRewardSkin();

  // What the mediation layer reports of the video.
  void OnRewardedVideoStarted();
  void OnRewardedFailedToDisplay();
  void OnRewardedVideoClicked();
  void OnRewardedVideoWatched();
  void RewardedVideoAdEnded();
  void OnRewardedVideoCancel();
  // The direct payment of the current offer, the last step after the reward.
  void PayOffer();

  // The placement of an offer; none for DoubleMoney and values outside the table.
  static std::optional<std::string> Placement(AdvertisementType type);

  static void Describe(Schema& s);
  void Awake() override;

 private:
  void ShowWithoutReadiness(AdvertisementType offer);
  void ShowIfReady(AdvertisementType offer);
  void Send(const std::string& eventName, const std::string& result);
};

}  // namespace lk
