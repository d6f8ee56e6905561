// How rounds of the shipped game scene end when the clock runs out, and what the end
// screens pay, driven through the binary with the real buttons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/app/LookoutRun.h"

namespace lk {
namespace {

using test::LookoutRunTest;
using test::RunResult;
using ::testing::ElementsAre;

class RoundEndRunTest : public LookoutRunTest {
 protected:
  // What earlier launches left in the store, written by a run of its own so the
  // round's scene reads it when it loads.
  void Store(const std::string& sets) {
    RunResult r = Run("--headless --script '" + WriteScript(sets + "quit\n") + "'");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
  }
};

// The role button starts the clock from the scene's round length; the script then
// shortens what is left so the run stays short. Every agent is held still so nothing
// but the clock can end the round.
std::string HeldRound(const std::string& role, const std::string& timeLeft) {
  return "frames 1\npress " + role +
         "\nset AI@*.startSpeed 0\nset AI@*.movementSpeed 0\nset UIManager.timer " + timeLeft + "\n";
}

TEST_F(RoundEndRunTest, ASurvivorWhoseClockRunsOutLosesAndKeepsTheLevel) {
  Store("set prefs WIN_COUNT 3\n");
  RunResult r = Run("--headless --seed 42 --script '" + WriteScript(HeldRound("Survivor", "1.6") + R"(
print Text@LevelText.text
wait 0.5
print Text@TimerText.text
print EventsManager.hasGameEnded
wait 1
print EventsManager.hasGameEnded
print UIManager.timer
print @TimerText.active
print @Lose Animation Panel.active
print Text@TeamWinText.text
print Text@RewardTotalText.text
print CameraFollow.inPlay
print prefs WIN_COUNT
print prefs SessionsCount
quit
)") + "'");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_THAT(
      r.lines(),
      ElementsAre("Text@LevelText.text = 关卡3", "Text@TimerText.text = 0:01",
                  "EventsManager.hasGameEnded = false", "EventsManager.hasGameEnded = true",
                  "UIManager.timer = 0", "@TimerText.active = false", "@Lose Animation Panel.active = true",
                  "Text@TeamWinText.text = YOU LOSE", "Text@RewardTotalText.text = 25",
                  "CameraFollow.inPlay = false", "prefs WIN_COUNT = 3", "prefs SessionsCount = 2"));
}

// An impostor who outlasts the clock wins; collecting flies the earnings into the
// wallet once, and the restart control brings a fresh round one level up.
TEST_F(RoundEndRunTest, AnImpostorWhoseClockRunsOutWinsCollectsOnceAndStartsTheNextLevel) {
  Store("set prefs CASH_AMOUNT 40\n");
  RunResult r = Run("--headless --seed 42 --script '" + WriteScript(HeldRound("Impostor", "1") + R"(
wait 1
print @Impostor Animation Panel.active
print @Kill Counter Obj.active
print Text@TeamWinText.text
print Text@KilledCounter.text
print Text@CaughtCounter.text
print Reward.totalAmount
print prefs WIN_COUNT
expect @Restart.active == false
press Collect
print Cash.flying
wait 3
print Cash.flying
print prefs CASH_AMOUNT
print Text@RewardsMoneyText.text
wait 2
print prefs CASH_AMOUNT
press Restart
frames 2
print Text@LevelText.text
print @Start Screen.active
print @Rewards Panel.active
print UIManager.timerRunning
print Controls@Player.isImpostor
print prefs CASH_AMOUNT
quit
)") + "'");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_THAT(
      r.lines(),
      ElementsAre("@Impostor Animation Panel.active = true", "@Kill Counter Obj.active = true",
                  "Text@TeamWinText.text = ", "Text@KilledCounter.text = 0", "Text@CaughtCounter.text = 0",
                  "Reward.totalAmount = 25", "prefs WIN_COUNT = 2", "Cash.flying = true",
                  "Cash.flying = false", "prefs CASH_AMOUNT = 65", "Text@RewardsMoneyText.text = 65",
                  "prefs CASH_AMOUNT = 65", "Text@LevelText.text = 关卡2", "@Start Screen.active = true",
                  "@Rewards Panel.active = false", "UIManager.timerRunning = false",
                  "Controls@Player.isImpostor = false", "prefs CASH_AMOUNT = 65"));
}

// Restarting while the coin is still in the air pays its amount once, on the way out.
TEST_F(RoundEndRunTest, ARestartWhileTheEarningsFlyPaysThemExactlyOnce) {
  Store("set prefs CASH_AMOUNT 40\n");
  RunResult r = Run("--headless --seed 42 --script '" + WriteScript(HeldRound("Impostor", "1") + R"(
wait 1
press Collect
frames 1
expect Cash.flying == true
print prefs CASH_AMOUNT
press Restart
frames 2
print prefs CASH_AMOUNT
print Text@RewardsMoneyText.text
wait 3
print prefs CASH_AMOUNT
quit
)") + "'");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_THAT(r.lines(), ElementsAre("prefs CASH_AMOUNT = 40", "prefs CASH_AMOUNT = 65",
                                     "Text@RewardsMoneyText.text = 65", "prefs CASH_AMOUNT = 65"));
}

}  // namespace
}  // namespace lk
