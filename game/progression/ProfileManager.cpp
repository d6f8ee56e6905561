#include "game/progression/ProfileManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/CheckedNumbers.h"
#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/platform/PreferencesStore.h"
#include "game/player/Controls.h"
#include "game/progression/SaveKeys.h"
#include "game/ui/UIManager.h"

namespace lk {

LK_REGISTER_COMPONENT(ProfileManager)

InstanceSlot<ProfileManager> ProfileManager::instance;

int AddClamped(int a, int b) {
  long long sum = static_cast<long long>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

void ProfileManager::Describe(Schema& s) {
  s.State("cash", &ProfileManager::cash);
  s.State("unlockedHats", &ProfileManager::unlockedHats);
  s.State("lockedHats", &ProfileManager::lockedHats);
  s.ReadOnly("unlockedGetter", &ProfileManager::unlockedGetter);
  s.Operation("AddCash",
              [](ProfileManager& c, const std::string& a) { c.AddCash(IntArgument(a, "AddCash")); });
  s.Operation("UpdateLockedHats", &ProfileManager::UpdateLockedHats);
  s.Operation("UpdateUnlockedHats", &ProfileManager::UpdateUnlockedHats);
}

// Every character of the stored text is one hat index; anything but a digit is not
// one and is skipped, so a damaged text costs only its bad characters.
void ProfileManager::Awake() {
  instance = this;
  // First, so the balance read below holds what a stopped game left owed.
  SettlePendingEarnings();
  cash = Prefs().GetInt(keys::kCashAmount);
  unlockedGetter = Prefs().GetString(keys::kUnlockedHats);
  unlockedHats.clear();
  size_t skipped = 0;
  for (char ch : unlockedGetter) {
    if (ch < '0' || ch > '9') {
      ++skipped;
      continue;
    }
    unlockedHats.push_back(ch - '0');
  }
  // One line for the whole text, however much of it is bad.
  if (skipped > 0)
    Log::Warningf("Unlocked hats text {} holds {} {}; skipped", Log::Quote(unlockedGetter), skipped,
                  skipped == 1 ? "character that is not a hat index" : "characters that are not hat indexes");
}

void ProfileManager::Start() {
  if (UIManager* ui = UIManager::instance.get()) ui->UpdateMoney();
}

namespace {
// Stores `before` + `amount`; false, logged, when the store refuses it.
bool StoreBalance(int before, int amount, bool settlesEarnings, int& after) {
  after = AddClamped(before, amount);
  PreferencesStore& store = Prefs();
  const bool stored = store.WriteTogether([&] {
    return store.SetInt(keys::kCashAmount, after) &&
           (!settlesEarnings || store.SetInt(keys::kPendingEarnings, 0));
  });
  if (stored) return true;
  Log::Errorf("Wallet: the balance {} could not be stored; it stays at {}", after, before);
  return false;
}
}  // namespace

bool ProfileManager::AddCash(int amountToAdd, bool settlesEarnings) {
  UIManager* ui = UIManager::instance.get();
  // Without an interface the stored balance is the true one.
  if (!ui) return DepositToStore(amountToAdd, settlesEarnings);
  int after = 0;
  if (!StoreBalance(ui->newCashAmount, amountToAdd, settlesEarnings, after)) return false;
  ui->newCashAmount = after;
  ui->CashPunch();
  return true;
}

bool ProfileManager::DepositToStore(int amount, bool settlesEarnings) {
  int after = 0;
  return StoreBalance(Prefs().GetInt(keys::kCashAmount), amount, settlesEarnings, after);
}

// Only our own round ends write the key, so anything but a positive sum is no debt; a
// hostile value is left where it is rather than taken from the wallet.
bool ProfileManager::SettlePendingEarnings() {
  const int pending = Prefs().GetInt(keys::kPendingEarnings);
  if (pending <= 0) return false;
  if (!DepositToStore(pending, true)) return false;
  Log::Infof("Wallet: {} earned in a round that ended before it was collected is paid", pending);
  return true;
}

void ProfileManager::UpdateLockedHats() {
  lockedHats.clear();
  GameObject* player = world().FindWithTag("Player");
  Controls* character = player ? player->GetComponent<Controls>() : nullptr;
  Transform* holder = character ? character->HatPos() : nullptr;
  if (!holder) return;
  for (int i = 0; i < static_cast<int>(holder->childCount()); ++i)
    if (std::find(unlockedHats.begin(), unlockedHats.end(), i) == unlockedHats.end()) lockedHats.push_back(i);
}

void ProfileManager::UpdateUnlockedHats() {
  std::string text;
  for (int i : unlockedHats) text += std::to_string(i);
  Log::Infof("Unlocked Hats: {}", text);
  Prefs().SetString(keys::kUnlockedHats, text);
}

}  // namespace lk
