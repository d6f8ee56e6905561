#pragma once
// The player's wallet and the hats won through the random unlock. The true balance
// is the interface manager's newCashAmount, changed and stored at once; `cash` is the
// balance shown, which the interface rolls towards the true one every frame.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class ProfileManager final : public Component {
  LK_COMPONENT(ProfileManager)
 public:
  static InstanceSlot<ProfileManager> instance;

  int cash = 0;
  std::vector<int> unlockedHats;
  std::vector<int> lockedHats;
  std::string unlockedGetter;

  // Adds to the true balance and stores it; negative amounts spend. Never refuses:
  // callers test affordability. False, with the balance left as it was, when the
  // store could not take the new balance, so shown and stored cash never part.
  // `settlesEarnings`: the amount is the round's earnings, so the pending sum is cleared
  // in the same write and can never be paid again.
  bool AddCash(int amountToAdd, bool settlesEarnings = false);
  // Over the hat holder of the character tagged "Player".
  void UpdateLockedHats();
  void UpdateUnlockedHats();

  // For money that must not be lost when no wallet is live any more (a flight still
  // in the air when its scene goes): adds straight to the stored balance.
  static bool DepositToStore(int amount, bool settlesEarnings = false);
  // Pays earnings a round left pending (the game went before they landed) into the stored
  // balance, once; false when there were none or the store refused.
  static bool SettlePendingEarnings();

  static void Describe(Schema& s);
  void Awake() override;
  void Start() override;
};

// Saturating, for balances that must neither wrap nor lose what is there.
int AddClamped(int a, int b);

}  // namespace lk
