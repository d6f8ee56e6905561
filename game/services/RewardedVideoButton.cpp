/*
 * Passes two button clicks on to the advertisement manager and holds no state of its own.
 */
#include "game/services/RewardedVideoButton.h"

#include "engine/core/Schema.h"
#include "game/services/AdvertisementManager.h"

namespace lk {

LK_REGISTER_COMPONENT(RewardedVideoButton)

void RewardedVideoButton::Describe(Schema& s) {
  s.Operation("ShowRewardedVideoToTrippleLooseReward",
              &RewardedVideoButton::ShowRewardedVideoToTrippleLooseReward);
  s.Operation("ShowRewardedVideoToGetMoney", &RewardedVideoButton::ShowRewardedVideoToGetMoney);
}

void RewardedVideoButton::ShowRewardedVideoToTrippleLooseReward() {
  // The manager is looked up at each click and not kept, so a click while the slot is empty does
  // nothing.
  if (AdvertisementManager* offers = AdvertisementManager::Instance.get())
    offers->ShowRewardedAdToTrippleLooseReward();
}

void RewardedVideoButton::ShowRewardedVideoToGetMoney() {
  if (AdvertisementManager* offers = AdvertisementManager::Instance.get()) offers->ShowRewardedAdToGetMoney();
}

}  // namespace lk
