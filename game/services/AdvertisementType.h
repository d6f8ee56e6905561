#pragma once
// The rewarded-video offers; what a completed view of each pays is AdvertisementManager's
// offer table.
#include <cstdint>

#include "engine/core/EnumField.h"

namespace lk {

enum class AdvertisementType : int32_t {
  DoubleReward = 0,
  RandomSkin = 1,
  FreeMoney = 2,
  TrippleRewardOnLoose = 3,
  RewardSkin = 4,
  DoubleMoney = 5,
};
LK_ENUM_NAMES(AdvertisementType, "DoubleReward", "RandomSkin", "FreeMoney", "TrippleRewardOnLoose",
              "RewardSkin", "DoubleMoney")

}  // namespace lk
