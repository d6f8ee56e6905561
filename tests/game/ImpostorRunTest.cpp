// The impostor player's kill in the shipped game scene, driven through the binary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/app/LookoutRun.h"

namespace lk {
namespace {

using test::LookoutRunTest;
using test::RunResult;
using ::testing::ElementsAre;

using ImpostorRunTest = LookoutRunTest;

// The agents are held in place (start speed 0) so only the player's own kill counts:
// the partner is fixed as "AI 8" and the victim "AI 5" a survivor. The level sets the
// cones and the player's reach when the round starts; after that the survivors are
// blinded, so none cages the player on its way. The reach is cut for the walk, so the
// strike cannot come while the walk still needs its target, and given back, wider than
// where the walk stops, for the step that strikes.
constexpr const char* kKillScript = R"(
frames 1
set Controls@Player.isImpostor true
role AI 8 impostor
role AI 5 survivor
call InGameManager.SetRolesForAI
call InGameManager.SetFOVForAI
expect Controls@AI 8.isImpostor == true
expect Controls@AI 5.isSurvivor == true
set AI@*.startSpeed 0
call CameraFollow.StartGameCamera
call EventsManager.StartGame
set FieldOfView@#AI.viewRadius 0
set Controls@Player.killRange 0.1
print count AI
print InGameManager.killCounter
goto AI 5 0.9
set Controls@Player.killRange 1.5
axis 0 0.3
wait 0.6
print InGameManager.killCounter
print InGameManager.survivorCounter
print count AI
print @Player.position
quit
)";

TEST_F(ImpostorRunTest, PlayerWalksToASurvivorAndKillsItTheSameWayEveryRun) {
  std::string script = WriteScript(kKillScript);
  RunResult first = Run("--headless --seed 3 --script '" + script + "'");
  ASSERT_EQ(first.code, 0) << first.err;
  std::vector<std::string> lines = first.lines();
  ASSERT_EQ(lines.size(), 6u) << first.out;
  EXPECT_EQ(lines[0], "count AI = 8");
  EXPECT_EQ(lines[1], "InGameManager.killCounter = 0");
  EXPECT_EQ(lines[2], "InGameManager.killCounter = 1");
  EXPECT_EQ(lines[3], "InGameManager.survivorCounter = 6");
  EXPECT_EQ(lines[4], "count AI = 7");

  RunResult second = Run("--headless --seed 3 --script '" + script + "'");
  EXPECT_EQ(second.out, first.out);
}

}  // namespace
}  // namespace lk
