// Whole rounds of the shipped game scene, driven through the binary by a script.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/app/LookoutRun.h"

namespace lk {
namespace {

using test::LookoutRunTest;
using test::RunResult;
using ::testing::Contains;

using GameSceneRunTest = LookoutRunTest;

// The player is placed on open ground, and the agents are held where they stand, so
// only the script moves anyone and all eight are there when the round is won.
TEST_F(GameSceneRunTest, SurvivorRoundWalksEndsAndIsCounted) {
  RunResult r = Run("--headless --seed 7 --script '" + WriteScript(R"(
frames 1
set @Player.position 0 0 -10
set Controls@Player.isSurvivor true
call InGameManager.SetRolesForAI
call InGameManager.SetFOVForAI
set AI@*.startSpeed 0
call CameraFollow.StartGameCamera
call EventsManager.StartGame
expect InGameManager.impostorCounter == 2
expect @Player.position == 0 0 -10
axis 0 1
wait 1
expect Controls@Player.isInput == true
expect @Player.euler == 0 0 0
expect @Player.position != 0 0 -10
axis 0 0
frames 2
call EventsManager.Win
expect EventsManager.hasGameEnded == true
expect Controls@Player.speed == 0
print prefs SessionsCount
print prefs FIRST_TIME
print count AI
quit
)") + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.lines(), Contains("prefs SessionsCount = 2"));
  EXPECT_THAT(r.lines(), Contains("prefs FIRST_TIME = 1"));
  EXPECT_THAT(r.lines(), Contains("count AI = 8"));
}

}  // namespace
}  // namespace lk
