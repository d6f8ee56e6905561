// The game killed at any moment while rounds write the store: the next launch opens the
// store as it is (nothing moved aside) and nothing the player earned goes backwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/PreferencesStore.h"
#include "tests/app/LookoutRun.h"

namespace lk {
namespace {

using test::LookoutRunTest;
namespace fs = std::filesystem;

// Rounds an impostor wins on the clock, each collected and restarted, with the shop's keys
// written between them as the shop writes them: the selected items and one more owned hat.
// The presses are forced: the rate prompt after the fourth round stays up over the buttons.
std::string Rounds(int run) {
  std::string s;
  for (int round = 1; round <= 80; ++round) {
    const std::string n = std::to_string(run * 100 + round);
    s += "frames 1\npress Impostor force\nset AI@*.startSpeed 0\nset AI@*.movementSpeed 0\nset UIManager.timer 0.2\n"
         "wait 0.5\npress Collect force\n";
    for (const char* key : {"COLOR_INDEX", "HAT_INDEX", "WEAPON_INDEX", "PET_INDEX"})
      s += std::string("set prefs ") + key + " " + n + "\n";
    s += "set prefs HATS_" + n + " 1\nwait 2.5\npress Restart force\nframes 2\n";
  }
  return s + "quit\n";
}

class StoreKillRunTest : public LookoutRunTest {
 protected:
  // Starts the binary and kills it `ms` milliseconds after its first write reached the store
  // (or lets it end first).
  void RunAndKill(const std::string& script, int ms) {
    std::string path = WriteScript(script);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      chdir(LOOKOUT_SOURCE_DIR);
      freopen("/dev/null", "w", stdout);
      freopen((dir_ / "stderr.txt").c_str(), "w", stderr);
      execl(LOOKOUT_BINARY, LOOKOUT_BINARY, "--headless", "--prefs", prefs_.c_str(), "--script", path.c_str(),
            "--seed", "5", static_cast<char*>(nullptr));
      _exit(127);
    }
    const fs::path wal = prefs_ + "-wal";
    std::error_code ec;
    for (int wait = 0; wait < 3000 && !(fs::exists(wal, ec) && fs::file_size(wal, ec) > 0); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
  }
};

TEST_F(StoreKillRunTest, KilledDuringRoundsTheStoreOpensAndNothingGoesBackwards) {
  const std::vector<std::string> grows = {"CASH_AMOUNT", "WIN_COUNT",    "SessionsCount", "COLOR_INDEX",
                                          "HAT_INDEX",   "WEAPON_INDEX", "PET_INDEX"};
  std::map<std::string, int> seen;
  int ownedBefore = 0;
  int killsDuringWrites = 0;
  for (int run = 1; run <= 8; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    RunAndKill(Rounds(run), 300 * run);

    LogCapture log;
    auto store = PreferencesStore::Open(prefs_);
    EXPECT_FALSE(store->inMemory());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_THAT(entry.path().filename().string(), ::testing::Not(::testing::HasSubstr("corrupt")));
    for (const std::string& key : grows) {
      int now = store->GetInt(key);
      EXPECT_GE(now, seen[key]) << key;
      seen[key] = now;
    }
    // Every hat owned before is still owned.
    int owned = 0;
    for (int r = 1; r <= run; ++r)
      for (int round = 1; round <= 80; ++round) owned += store->GetInt("HATS_" + std::to_string(r * 100 + round));
    EXPECT_GE(owned, ownedBefore);
    if (owned > ownedBefore) ++killsDuringWrites;
    ownedBefore = owned;
  }
  // The kills landed while the runs were writing, not before their first round.
  EXPECT_GE(killsDuringWrites, 4);
  EXPECT_GT(seen["WIN_COUNT"], 0);
  EXPECT_GT(seen["CASH_AMOUNT"], 0);
}

// Rounds that all pay 25, some collected, some left on the end screen and restarted (the
// next scene pays what they left owed), killed at any moment: the sum paid plus the sum owed
// is always 25 per round won, and a launch afterwards settles it into the wallet, once.
TEST_F(StoreKillRunTest, KilledAroundARoundsEndEarningsAreNeverLostNorPaidTwice) {
  std::string script;
  for (int round = 1; round <= 60; ++round) {
    script +=
        "frames 1\npress Impostor force\nset AI@*.startSpeed 0\nset AI@*.movementSpeed 0\n"
        "set UIManager.timer 0.2\nwait 0.5\n";
    // Forced, as above: the rate prompt after the fourth round stays up.
    script += round % 2 ? "press Collect force\nwait 0.1\npress Restart force\nframes 2\n"
                        : "call UIManager.RestartGame\nframes 2\n";
  }
  script += "quit\n";
  int lastWins = 0;
  for (int run = 1; run <= 6; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    RunAndKill(script, 150 * run);
    int wins = 0;
    {
      auto store = PreferencesStore::Open(prefs_);
      wins = std::max(store->GetInt("WIN_COUNT") - 1, 0);
      EXPECT_EQ(store->GetInt("CASH_AMOUNT") + store->GetInt("PENDING_EARNINGS"), 25 * wins);
    }
    EXPECT_GE(wins, lastWins);
    lastWins = wins;
    ASSERT_EQ(Run("--headless --script '" + WriteScript("frames 2\nquit\n") + "'").code, 0);
    auto store = PreferencesStore::Open(prefs_);
    EXPECT_EQ(store->GetInt("CASH_AMOUNT"), 25 * wins);
    EXPECT_EQ(store->GetInt("PENDING_EARNINGS"), 0);
  }
  EXPECT_GT(lastWins, 0);
}

}  // namespace
}  // namespace lk
