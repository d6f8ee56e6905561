#include "game/ui/Cash.h"

#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/Text.h"
#include "game/match/AudioManager.h"
#include "game/progression/ProfileManager.h"
#include "game/ui/UIManager.h"

namespace lk {

LK_REGISTER_COMPONENT(Cash)

InstanceSlot<Cash> Cash::instance;

void Cash::Describe(Schema& s) {
  s.Setting("cash", &Cash::cash);
  s.Setting("shop", &Cash::shop);
  s.Setting("reward", &Cash::reward);
  s.Setting("rewardTarget", &Cash::rewardTarget);
  s.Setting("watchTarget", &Cash::watchTarget);
  s.Setting("doubleRewardTarget", &Cash::doubleRewardTarget);
  s.Setting("cashAmountText", &Cash::cashAmountText);
  s.Setting("lerpTime", &Cash::lerpTime);
  s.State("targetPos", &Cash::targetPos);
  s.State("moneyPunched", &Cash::moneyPunched);
  s.ReadOnly("flying", &Cash::inFlight_);
}

void Cash::SpawnCash(Transform* targetFrom, Transform* targetTo, int amount, bool earnings) {
  Transform* icon = cash.get();
  if (!icon || !targetFrom || !targetTo) return;
  if (inFlight_) {
    Pay();
    if (inFlight_) Log::Errorf("Cash: {} replaced in flight could not be stored", amount_);
  }
  if (Text* label = cashAmountText.get()) label->text = std::to_string(amount);
  moneyPunched = false;
  icon->gameObject().SetActive(true);
  icon->SetPosition(targetFrom->position());
  // Taken once: the destination moving later is not followed.
  targetPos = targetTo->position();
  if (UIManager* ui = UIManager::instance.get()) ui->totalRewards = amount;
  inFlight_ = true;
  earnings_ = earnings;
  amount_ = amount;
}

void Cash::Update() {
  Transform* icon = cash.get();
  if (!icon) return;
  if (icon->gameObject().activeSelf()) {
    const float t = Clamp01(lerpTime * world().time().deltaTime);
    icon->SetPosition(Lerp(icon->position(), targetPos, t));
  }
  // Also tested while the icon is hidden; moneyPunched makes it pay once.
  if (Distance(icon->position(), targetPos) < kArrivalRadius && !moneyPunched) {
    moneyPunched = true;
    icon->gameObject().SetActive(false);
    if (inFlight_) AudioManager::Play(&AudioManager::cashSFX);
    Pay();
  }
}

// The amount paid is the interface's totalRewards, which the flight set when it
// started. A payment the store refused stays owed and is tried again when the scene goes.
void Cash::Pay() {
  UIManager* ui = UIManager::instance.get();
  if (ui) amount_ = ui->totalRewards;
  inFlight_ = !Deposit(amount_, earnings_);
}

bool Cash::Deposit(int amount, bool earnings) {
  if (ProfileManager* wallet = ProfileManager::instance.get()) return wallet->AddCash(amount, earnings);
  return ProfileManager::DepositToStore(amount, earnings);
}

void Cash::OnDestroy() {
  if (!inFlight_) return;
  inFlight_ = false;
  if (!Deposit(amount_, earnings_)) Log::Errorf("Cash: {} won in this round could not be stored", amount_);
}

}  // namespace lk
