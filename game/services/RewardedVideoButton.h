#pragma once
// The click handlers of the rewarded-offer buttons (the end screen's triple offer, the
// free money): a button binds one of them; the offer itself is AdvertisementManager's.
#include "engine/core/Component.h"

namespace lk {

class RewardedVideoButton final : public Component {
  LK_COMPONENT(RewardedVideoButton)
 public:
  void ShowRewardedVideoToTrippleLooseReward();
  void ShowRewardedVideoToGetMoney();

  static void Describe(Schema& s);
};

}  // namespace lk
