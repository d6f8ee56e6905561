// A survivor's escape in the shipped game scene, driven through the binary: the player
// walks to the four generators, then into the teleporter they open.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/LookoutRun.h"

namespace lk {
namespace {

using test::LookoutRunTest;
using test::RunResult;
using ::testing::Each;
using ::testing::ElementsAre;

using EscapeRunTest = LookoutRunTest;

// With seed 42 the impostors are "AI 4" and "AI 6" (the script stops if not). Every
// agent is held at start speed 0: the impostors so they neither hunt the player down
// on the way nor wander into its gaze (held still they stand as props, which no cone
// finds), the survivors so that every generator is the player's own doing and the
// count steps up once per generator reached. Generators 1 and 2 stand at the same
// distance from the player's start, so the world pointer's tie goes to the later one.
// The route keeps clear of the arena's obstacles and the held agents: along the west
// wall, the north side and the east wall, then back north past the already-on
// Generator 4 (no vibration) into the teleporter.
constexpr const char* kEscapeScript = R"(
frames 1
set Controls@Player.isSurvivor true
call InGameManager.SetRolesForAI
call InGameManager.SetFOVForAI
expect Controls@AI 4.isImpostor == true
expect Controls@AI 6.isImpostor == true
set AI@AI 1.startSpeed 0
set AI@AI 2.startSpeed 0
set AI@AI 3.startSpeed 0
set AI@AI 4.startSpeed 0
set AI@AI 5.startSpeed 0
set AI@AI 6.startSpeed 0
set AI@AI 7.startSpeed 0
set AI@AI 8.startSpeed 0
call CameraFollow.StartGameCamera
call EventsManager.StartGame
frames 1
print Pointer.targetPos
expect BoxCollider@Teleporter.enabled == false
goto Generator 1 0.3
expect InGameManager.buttonCounter == 1
goto Generator 3 0.3
expect InGameManager.buttonCounter == 2
goto Generator 4 0.3
expect InGameManager.buttonCounter == 3
goto Generator 2 0.3
expect InGameManager.buttonCounter == 4
frames 1
expect BoxCollider@Teleporter.enabled == true
expect @FX.active == true
print Pointer.targetPos
print InGameManager.impostorCaughtCounter
print CameraFollow.inPlay
goto Generator 4 0.3
goto Teleporter 0.3
frames 2
print InGameManager.impostorCaughtCounter
print InGameManager.buttonCounter
print Controls@AI 4.isImpostor
print Controls@AI 6.isImpostor
print CameraFollow.inPlay
quit
)";

TEST_F(EscapeRunTest, SurvivorSwitchesOnEveryGeneratorAndEscapesThroughTheTeleporter) {
  const std::string events = (dir_ / "events.jsonl").string();
  RunResult r = Run("--headless --seed 42 --platform android --events '" + events + "' --script '" +
                    WriteScript(kEscapeScript) + "'");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_THAT(r.lines(), ElementsAre("Pointer.targetPos = Generator 2",  //
                                     "Pointer.targetPos = Teleporter",
                                     "InGameManager.impostorCaughtCounter = 0",  // before the exit
                                     "CameraFollow.inPlay = true",
                                     "InGameManager.impostorCaughtCounter = 2",  // the escape cages both
                                     "InGameManager.buttonCounter = 4", "Controls@AI 4.isImpostor = false",
                                     "Controls@AI 6.isImpostor = false", "CameraFollow.inPlay = false"));

  // One 80 ms vibration per generator the player switched on, and nothing else.
  std::vector<std::string> vibrations;
  std::istringstream log(Slurp(events));
  for (std::string line; std::getline(log, line);) {
    nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(e.is_discarded()) << line;
    if (e.value("name", "") == "vibrate") vibrations.push_back(line);
  }
  EXPECT_THAT(vibrations, Each(R"({"service":"device","name":"vibrate","ms":80})"));
  EXPECT_EQ(vibrations.size(), 4u);
}

}  // namespace
}  // namespace lk
