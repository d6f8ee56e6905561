// The wallet and the unlocked-hats list against the store.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/PreferencesStore.h"
#include "game/progression/SaveKeys.h"
#include "support/TempFolder.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

using test::GameSceneTest;

using ProfileManagerTest = GameSceneTest;

TEST_F(ProfileManagerTest, UnlockedHatsTextReadsOneIndexPerDigitAndIsWrittenBackUnchanged) {
  Prefs().SetString(keys::kUnlockedHats, "207");
  LoadGame();
  ProfileManager& wallet = *ProfileManager::instance.get();
  EXPECT_EQ(wallet.unlockedHats, (std::vector<int>{2, 0, 7}));
  LogCapture log;
  wallet.UpdateUnlockedHats();
  EXPECT_EQ(Prefs().GetString(keys::kUnlockedHats), "207");
  EXPECT_TRUE(log.Contains("Unlocked Hats: 207"));

  // The player's hat holder decides which hats are left locked.
  Transform* hats = Player().HatPos();
  ASSERT_NE(hats, nullptr);
  wallet.unlockedHats = {2, 0};
  wallet.UpdateLockedHats();
  std::vector<int> expected;
  for (int i = 0; i < static_cast<int>(hats->childCount()); ++i)
    if (i != 2 && i != 0) expected.push_back(i);
  EXPECT_EQ(wallet.lockedHats, expected);
}

// The character puts the stored hat on only once a hat was unlocked; the shop shows the
// stored hat in any case, since it may have been bought there.
TEST_F(ProfileManagerTest, AStoredHatIsPutOnAtLoad) {
  Prefs().SetInt(keys::kHatIndex, 1);
  LoadGame();
  EXPECT_TRUE(Player().HatPos()->GetChild(1)->gameObject().activeSelf());
  Prefs().SetString(keys::kUnlockedHats, "1");
  NewScene();
  LoadGame();
  EXPECT_TRUE(Player().HatPos()->GetChild(1)->gameObject().activeSelf());
}

// A text damaged outside the game keeps its hats: only what is not a digit goes, with one
// warning for the whole text however long it is.
TEST_F(ProfileManagerTest, CharactersThatAreNoDigitAreSkippedWithOneShortWarning) {
  struct Case {
    std::string text;
    std::vector<int> hats;
    std::string warning;
  };
  const Case cases[] = {
      {"3-1", {3, 1}, "Unlocked hats text \"3-1\" holds 1 character that is not a hat index; skipped"},
      {"2" + std::string(40000, 'x') + "4",
       {2, 4},
       "Unlocked hats text \"2" + std::string(79, 'x') +
           "...\" (40002 bytes) holds 40000 characters that are not hat indexes; skipped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 10));
    NewScene();
    Prefs().SetString(keys::kUnlockedHats, c.text);
    LogCapture log;
    LoadGame();
    EXPECT_EQ(ProfileManager::instance->unlockedHats, c.hats);
    EXPECT_EQ(log.Count(c.warning), 1u);
    size_t bytes = 0;
    for (const std::string& line : log.lines()) bytes += line.size();
    EXPECT_LT(bytes, 20000u) << "the loaded scene's own lines plus one short warning";
  }
}

TEST_F(ProfileManagerTest, GainsAndSpendsAreStoredAtOnce) {
  Prefs().SetInt(keys::kCashAmount, 7);
  LoadGame();
  ProfileManager& wallet = *ProfileManager::instance.get();
  EXPECT_EQ(wallet.cash, 7);
  EXPECT_EQ(Ui().newCashAmount, 7);
  EXPECT_TRUE(wallet.AddCash(25));
  EXPECT_TRUE(wallet.AddCash(-10));
  EXPECT_EQ(Ui().newCashAmount, 22);
  EXPECT_EQ(Prefs().GetInt(keys::kCashAmount), 22);
  wallet.AddCash(std::numeric_limits<int>::max());
  EXPECT_EQ(Prefs().GetInt(keys::kCashAmount), std::numeric_limits<int>::max()) << "a balance saturates";
}

// Another program holding the file's write lock makes the write fail: the balance
// stays what the store holds, so the counters never show money the next launch lacks.
TEST_F(ProfileManagerTest, AWriteTheStoreRefusesLeavesShownAndStoredBalancesEqual) {
  const support::TempFolder temp("lookout-wallet-lock");
  const auto path = temp / "prefs.db";
  // The store gives up on the lock at once instead of after its usual wait.
  struct ShortWait {
    ShortWait() { PreferencesStore::SetBusyTimeout(std::chrono::milliseconds(20)); }
    ~ShortWait() { PreferencesStore::SetBusyTimeout(PreferencesStore::kDefaultBusyTimeout); }
  } shortWait;
  SetPrefs(PreferencesStore::Open(path.string()));
  Prefs().SetInt(keys::kCashAmount, 40);
  LoadGame();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture log;
  EXPECT_FALSE(ProfileManager::instance->AddCash(25));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(log.Contains("Wallet: the balance 65 could not be stored; it stays at 40"));
  EXPECT_EQ(Ui().newCashAmount, 40);
  EXPECT_EQ(Prefs().GetInt(keys::kCashAmount), 40);
  SetPrefs(nullptr);
}

}  // namespace
}  // namespace lk
