#pragma once
// Holds the round's earnings until the player collects them; collecting sends them
// flying into the wallet.
#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class Reward final : public Component {
  LK_COMPONENT(Reward)
 public:
  static InstanceSlot<Reward> instance;

  int totalAmount = 0;

  // Once per round: a second collect would pay the earnings twice.
  void OnRewardShown();
  bool collected() const { return collected_; }
  // For earnings paid another way (tripled by a rewarded video): false when they were
  // already collected, else marks them so and a later collect pays nothing.
  bool Claim();

  static void Describe(Schema& s);
  void Awake() override { instance = this; }

 private:
  bool collected_ = false;
};

}  // namespace lk
