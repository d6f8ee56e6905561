#pragma once
// The flying cash icon: an amount flies from a start point to a cash counter and is
// added to the wallet only when it arrives. Positions are screen pixels, the space
// interface transforms live in.
#include "engine/core/Component.h"
#include "engine/math/Types.h"
#include "game/core/Singleton.h"

namespace lk {

class Text;

class Cash final : public Component {
  LK_COMPONENT(Cash)
 public:
  static InstanceSlot<Cash> instance;
  static constexpr float kArrivalRadius = 15.0f;

  Ref<Transform> cash;
  Ref<Transform> shop;
  Ref<Transform> reward;
  Ref<Transform> rewardTarget;
  Ref<Transform> watchTarget;
  Ref<Transform> doubleRewardTarget;
  Ref<Text> cashAmountText;
  float lerpTime = 4.0f;
  Vec3 targetPos{0.0f};
  bool moneyPunched = false;

  // A new flight replaces one still in the air, whose amount is paid at once: two payouts
  // close together (collecting while free money flies) must both reach the wallet.
  // `earnings`: the amount is the round's earnings, whose pending sum its payment clears.
  void SpawnCash(Transform* targetFrom, Transform* targetTo, int amount, bool earnings = false);
  bool flying() const { return inFlight_; }

  static void Describe(Schema& s);
  void Awake() override { instance = this; }
  void Update() override;
  // A flight still in the air when the scene goes (a restart, quitting) is paid
  // then, so money once won is never lost.
  void OnDestroy() override;

 private:
  void Pay();
  static bool Deposit(int amount, bool earnings);
  bool inFlight_ = false;  // spawned and not yet paid
  bool earnings_ = false;
  int amount_ = 0;
};

}  // namespace lk
