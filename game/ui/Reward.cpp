/*
 * Pays the round's earnings through Cash; OnRewardShown and Claim share collected_, so whichever
 * acts first shuts the other out.
 */
#include "game/ui/Reward.h"

#include "engine/core/Schema.h"
#include "game/ui/Cash.h"

namespace lk {

LK_REGISTER_COMPONENT(Reward)

InstanceSlot<Reward> Reward::instance;

void Reward::Describe(Schema& s) {
  s.State("totalAmount", &Reward::totalAmount);
  s.ReadOnly("collected", &Reward::collected_);
  s.Operation("OnRewardShown", &Reward::OnRewardShown);
}

void Reward::OnRewardShown() {
  if (collected_) return;
  Cash* flight = Cash::instance.get();
  // Leaves before collected_ is set, so the earnings can still be collected once a Cash exists.
  if (!flight) return;
  collected_ = true;
  flight->SpawnCash(flight->rewardTarget.get(), flight->reward.get(), totalAmount, true);
}

bool Reward::Claim() {
  if (collected_) return false;
  collected_ = true;
  return true;
}

}  // namespace lk
