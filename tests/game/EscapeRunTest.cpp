// A survivor's escape in the shipped game scene, driven through the binary: the player
// taps the Survivor button, walks to the four generators, then into the teleporter they
// open, and the round ends on the win screen.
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

// The impostors are fixed as "AI 4" and "AI 6" before the draw. The player taps the
// Survivor button, and every agent is then held still within the same
// frame: the impostors so they neither hunt the player down on the way nor wander into
// its gaze (held still they stand as props, which no cone finds), the survivors so that
// every generator is the player's own doing and the count steps up once per generator
// reached. Generators 1 and 2 stand at the same distance from the player's start, so
// the world pointer's tie goes to the later one. The route keeps clear of the arena's
// obstacles and the held agents: along the west wall, the north side and the east wall,
// then back north past the already-on Generator 4 (no vibration) into the teleporter.
// The win stops the player's input, so the last steps walk into the pad's trigger
// instead of to its middle.
constexpr const char* kEscapeScript = R"(
frames 1
expect @Start Screen.active == true
role AI 4 impostor
role AI 6 impostor
press Survivor
expect InGameManager.impostorCounter == 2
expect Controls@AI 4.isImpostor == true
expect Controls@AI 6.isImpostor == true
set AI@*.startSpeed 0
set AI@AI 4.movementSpeed 0
set AI@AI 6.movementSpeed 0
frames 1
expect @Start Screen.active == false
expect @In Game Panel.active == true
expect UIManager.timerRunning == true
print Pointer.targetPos
expect BoxCollider@Teleporter.enabled == false
goto Generator 1 0.3
expect Text@ButtonCountText.text == "发电机启动:      1/4"
goto Generator 3 0.3
expect InGameManager.buttonCounter == 2
goto Generator 4 0.3
expect InGameManager.buttonCounter == 3
goto Generator 2 0.3
expect Text@ButtonCountText.text == "发电机启动:      4/4"
frames 1
expect BoxCollider@Teleporter.enabled == true
expect @FX.active == true
print Pointer.targetPos
print InGameManager.impostorCaughtCounter
print CameraFollow.inPlay
goto Generator 4 0.3
goto Teleporter 1.7
axis -1 0.2
wait 1
axis off
print InGameManager.impostorCaughtCounter
print Controls@AI 4.isImpostor
print Controls@AI 6.isImpostor
print CameraFollow.inPlay
print @Rewards Panel.active
print @Survivor Animation Panel.active
print @Generator Counter Obj.active
print @In Game Panel.active
print Text@TeamWinText.text
print Text@GeneratorCounter.text
print Text@CaughtCounter.text
print Text@RewardTotalText.text
print Reward.totalAmount
print prefs SessionsCount
print prefs WIN_COUNT
quit
)";

TEST_F(EscapeRunTest, SurvivorSwitchesOnEveryGeneratorEscapesAndWins) {
  const std::string events = (dir_ / "events.jsonl").string();
  RunResult r = Run("--headless --seed 42 --platform android --events '" + events + "' --script '" +
                    WriteScript(kEscapeScript) + "'");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_THAT(r.lines(),
              ElementsAre("Pointer.targetPos = Generator 2",  //
                          "Pointer.targetPos = Teleporter",
                          "InGameManager.impostorCaughtCounter = 0",  // before the exit
                          "CameraFollow.inPlay = true",
                          "InGameManager.impostorCaughtCounter = 2",  // the escape cages both
                          "Controls@AI 4.isImpostor = false", "Controls@AI 6.isImpostor = false",
                          "CameraFollow.inPlay = false",
                          // The win screen: 25 + 25 x 4 generators = 125, paid as 120.
                          "@Rewards Panel.active = true", "@Survivor Animation Panel.active = true",
                          "@Generator Counter Obj.active = true", "@In Game Panel.active = false",
                          "Text@TeamWinText.text = ", "Text@GeneratorCounter.text = 4",
                          "Text@CaughtCounter.text = 0", "Text@RewardTotalText.text = 120",
                          "Reward.totalAmount = 120", "prefs SessionsCount = 2", "prefs WIN_COUNT = 2"));

  // One 80 ms vibration per generator the player switched on and one for the win
  // screen, and nothing else.
  std::vector<std::string> vibrations;
  std::istringstream log(Slurp(events));
  for (std::string line; std::getline(log, line);) {
    nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(e.is_discarded()) << line;
    if (e.value("name", "") == "vibrate") vibrations.push_back(line);
  }
  EXPECT_THAT(vibrations, Each(R"({"service":"device","name":"vibrate","ms":80})"));
  EXPECT_EQ(vibrations.size(), 5u);
}

}  // namespace
}  // namespace lk
