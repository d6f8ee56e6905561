// A round's earnings through the binary and a store on disk: the game stopped on the end
// screen before the player collects still pays them, at the next launch, exactly once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/PreferencesStore.h"
#include "tests/app/LookoutRun.h"

namespace lk {
namespace {

using test::LookoutRunTest;
using ::testing::ElementsAre;

// An impostor who kills nobody wins on the clock: 25 earned, shown on the end screen.
constexpr const char* kWonRound =
    "frames 1\npress Impostor\nset AI@*.startSpeed 0\nset AI@*.movementSpeed 0\nset UIManager.timer 0.2\n"
    "wait 0.5\nprint UIManager.totalRewards\n";
constexpr const char* kWallet = "print prefs CASH_AMOUNT\nprint prefs PENDING_EARNINGS\n";

class EarningsRunTest : public LookoutRunTest {
 protected:
  std::vector<std::string> Play(const std::string& script) {
    test::RunResult r = Run("--headless --seed 5 --script '" + WriteScript(script) + "'");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    return r.lines();
  }
};

TEST_F(EarningsRunTest, QuitBeforeCollectingIsPaidAtTheNextLaunchOnce) {
  EXPECT_THAT(Play(std::string(kWonRound) + kWallet + "quit\n"),
              ElementsAre("UIManager.totalRewards = 25", "prefs CASH_AMOUNT = (absent)",
                          "prefs PENDING_EARNINGS = 25"));
  for (int launch = 2; launch <= 3; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    EXPECT_THAT(
        Play(std::string("frames 2\n") + kWallet + "print ProfileManager.cash\nquit\n"),
        ElementsAre("prefs CASH_AMOUNT = 25", "prefs PENDING_EARNINGS = 0", "ProfileManager.cash = 25"));
  }
}

TEST_F(EarningsRunTest, CollectedEarningsAreNotPaidAgainAtTheNextLaunch) {
  EXPECT_THAT(
      Play(std::string(kWonRound) + "press Collect\nwait 2.5\n" + kWallet + "quit\n"),
      ElementsAre("UIManager.totalRewards = 25", "prefs CASH_AMOUNT = 25", "prefs PENDING_EARNINGS = 0"));
  EXPECT_THAT(Play(std::string("frames 2\n") + kWallet + "quit\n"),
              ElementsAre("prefs CASH_AMOUNT = 25", "prefs PENDING_EARNINGS = 0"));
}

// Quitting while the collected coin still flies pays it as the game closes, and clears the
// sum owed in the same write, so the next launch has nothing more to pay.
TEST_F(EarningsRunTest, QuitWhileTheCollectedCoinFliesPaysItOnce) {
  Play(std::string(kWonRound) + "press Collect\nframes 1\nquit\n");
  EXPECT_THAT(Play(std::string("frames 2\n") + kWallet + "quit\n"),
              ElementsAre("prefs CASH_AMOUNT = 25", "prefs PENDING_EARNINGS = 0"));
}

}  // namespace
}  // namespace lk
