// The agents' role-specific goals at 60 frames per second: survivors head for
// generators and are alarmed by bodies, impostors chase and freeze when watched.
#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "game/agents/AI.h"
#include "game/agents/FieldOfView.h"
#include "game/match/ButtonGenerator.h"
#include "tests/game/RoundFixture.h"

namespace lk {
namespace {

class AIObjectiveTest : public test::RoundTest {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  // Turns a character to face `at`, or straight away from it.
  static void Face(Controls& c, Vec3 at, bool towards = true) {
    Vec3 d = at - c.transform().position();
    d.y = 0.0f;
    c.transform().SetRotation(LookRotation(towards ? d : -d));
  }
};

TEST_F(AIObjectiveTest, SurvivorHeadsForTheLastUnpressedGeneratorTheQueryReturnsInRange) {
  Controls& agent = MakeAgent("AI 1", Vec3(0.0f));
  agent.isSurvivor = true;
  AI& brain = Brain(agent);
  brain.survivorSearchRange = 6.0f;
  ButtonGenerator& nearer = MakeGenerator("Generator 1", Vec3(2, 0, 2));
  ButtonGenerator& later = MakeGenerator("Generator 2", Vec3(-4, 0, 3));  // farther, but returned last
  MakeGenerator("Generator 3", Vec3(0, 0, -3)).isPressed = true;
  MakeGenerator("Generator 4", Vec3(0, 0, 12));  // out of range
  Frames(1, kDt);
  ASSERT_EQ(brain.button.get(), &later.transform());

  const Vec3 before = agent.transform().position();
  Frames(10, kDt);
  const Vec3 step = agent.transform().position() - before;
  EXPECT_NEAR(Magnitude(step), 10 * brain.startSpeed * kDt, 1e-3f);
  EXPECT_LT(Angle(step, later.transform().position() - before), 0.1f);

  // Switched on under way: the other one still off in range takes over.
  later.ButtonPressed();
  Frames(1, kDt);
  EXPECT_EQ(brain.button.get(), &nearer.transform());

  // None left: the goal stays, on or not, until the agent is close to it.
  nearer.ButtonPressed();
  Frames(1, kDt);
  EXPECT_EQ(brain.button.get(), &nearer.transform());
  for (int i = 0; i < 120 && brain.button.valid(); ++i) Frames(1, kDt);
  EXPECT_FALSE(brain.button.valid());
  EXPECT_LT(Distance(agent.transform().position(), nearer.transform().position()),
            AI::kGeneratorReach + 0.1f);
}

// The search looks only where generators are: one moved to another layer, or added on
// a layer of its own mid-round, is found all the same, and one moved to the layer the
// queries skip is not.
TEST_F(AIObjectiveTest, SurvivorFindsGeneratorsOnWhateverLayerTheyAreOn) {
  Controls& agent = MakeAgent("AI 1", Vec3(0.0f));
  agent.isSurvivor = true;
  AI& brain = Brain(agent);
  brain.survivorSearchRange = 6.0f;
  ButtonGenerator& first = MakeGenerator("Generator 1", Vec3(2, 0, 2));
  Frames(1, kDt);
  ASSERT_EQ(brain.button.get(), &first.transform());

  brain.button.reset();
  first.gameObject().SetLayer(Layers::NameToLayer("Obstacles"));
  Frames(1, kDt);
  EXPECT_EQ(brain.button.get(), &first.transform()) << "moved to another layer";

  brain.button.reset();
  ButtonGenerator& second = MakeGenerator("Generator 2", Vec3(-2, 0, 3));  // returned after the first
  second.gameObject().SetLayer(7);
  Frames(1, kDt);
  EXPECT_EQ(brain.button.get(), &second.transform()) << "added on a layer of its own";

  brain.button.reset();
  second.gameObject().SetLayer(Layers::kIgnoreRaycast);
  Frames(1, kDt);
  EXPECT_EQ(brain.button.get(), &first.transform()) << "the one the queries skip is not found";
}

TEST_F(AIObjectiveTest, OneSearchSeeingABodyArmsButNeverAlarms) {
  Controls& agent = MakeAgent("AI 1", Vec3(0.0f));
  agent.isSurvivor = true;
  AI& brain = Brain(agent);
  GameObject& body = MakeDeadBody(Vec3(0, 0, 3));
  Frames(1, kDt);  // scene start; the timer starts below 0 from here
  for (int i = 0; i < 10 && brain.alertTimer < 0.0f; ++i) Frames(1, kDt);
  ASSERT_GT(brain.alertTimer, 0.0f) << "the first search arms the alarm";
  body.SetActive(false);  // gone before the next search

  for (int i = 0; i < 4 * 60; ++i) {
    Frames(1, kDt);
    ASSERT_EQ(brain.movementSpeed, brain.startSpeed) << "frame " << i;
    ASSERT_EQ(brain.rotationSpeed, AI::kCalmTurnRate);
    ASSERT_FALSE(brain.warningSignObj->activeSelf());
  }
  EXPECT_LT(brain.alertTimer, 0.0f);
}

// A generator behind the agent gives it a goal to walk to and turn towards while a
// body ahead keeps the alarm up.
TEST_F(AIObjectiveTest, AlarmedSurvivorWalksAtFiveAndTurnsAt720DegreesASecond) {
  Controls& agent = MakeAgent("AI 1", Vec3(0.0f));
  agent.isSurvivor = true;
  Vision(agent).viewAngle = 170.0f;
  AI& brain = Brain(agent);
  brain.survivorSearchRange = 10.0f;
  MakeDeadBody(Vec3(0, 0, 3));
  ButtonGenerator& goal = MakeGenerator("Generator 1", Vec3(-2, 0, -8));
  for (int i = 0; i < 20 && !brain.warningSignObj->activeSelf(); ++i) Frames(1, kDt);
  ASSERT_TRUE(brain.warningSignObj->activeSelf()) << "the second search raises the alarm";
  ASSERT_EQ(brain.button.get(), &goal.transform());
  EXPECT_EQ(brain.movementSpeed, AI::kAlarmedSpeed);
  EXPECT_EQ(brain.rotationSpeed, AI::kAlarmedTurnRate);

  for (int i = 0; i < 5; ++i) {
    const Vec3 was = agent.transform().position();
    const Vec3 faced = agent.transform().forward();
    Frames(1, kDt);
    EXPECT_NEAR(Distance(agent.transform().position(), was), 5.0f * kDt, 1e-4f);
    EXPECT_NEAR(Angle(faced, agent.transform().forward()), 720.0f * kDt, 0.01f);
  }
}

// The watcher stands 5 units from the impostor agent and looks `offAxis` degrees away
// from it; the impostor's own cone is 60 degrees wide. The watcher's vision is kept
// blind (no eye) so that only the impostor's test is at work, not a capture.
TEST_F(AIObjectiveTest, WatchTestUsesTheImpostorsOwnViewAngleAndIgnoresWalls) {
  struct Case {
    const char* label;
    float offAxis;
    bool wall;
    bool frozen;
  };
  const Case cases[] = {
      {"well inside half the angle", 20.0f, false, true},
      {"outside it, inside the watcher's wider cone", 40.0f, false, false},
      {"behind a wall", 0.0f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    NewScene();
    Controls& watcher = MakeCharacter("AI 2", "AI", Vec3(0, 0, 5));
    watcher.isSurvivor = true;
    watcher.GetComponent<FieldOfView>()->viewAngle = 170.0f;
    watcher.transform().SetRotation(Euler(0.0f, 180.0f + c.offAxis, 0.0f));
    if (c.wall) MakeBox("Wall", Vec3(0, 1, 2.5f), Vec3(6, 3, 0.2f), "Obstacles", false);
    Controls& impostor = MakeAgent("AI 1", Vec3(0.0f));
    impostor.isImpostor = true;
    Vision(impostor).viewAngle = 60.0f;
    AI& brain = Brain(impostor);
    brain.movementSpeed = 3.0f;
    Frames(1, kDt);
    brain.OnGameStarted();
    Frames(1, kDt);
    EXPECT_EQ(brain.movementSpeed, c.frozen ? 0.0f : brain.startSpeed);
    EXPECT_EQ(brain.closestTarget.get(), c.frozen ? nullptr : &watcher.transform());
  }
}

TEST_F(AIObjectiveTest, PlayersGraceHoldsOnlyForThePlayerAndOnlyWhenItIsTheFirstWatcher) {
  MakeJoystick();
  Controls& player = MakeCharacter("Player", "Player", Vec3(0, 0, 5));
  player.isSurvivor = true;
  Controls& agent = MakeCharacter("AI 2", "AI", Vec3(5, 0, 0));  // after the player in query order
  agent.isSurvivor = true;
  // Only the impostor's brain judges the looks here; the watchers' own cones would cage it.
  player.GetComponent<FieldOfView>()->SetEnabled(false);
  agent.GetComponent<FieldOfView>()->SetEnabled(false);
  Controls& impostor = MakeAgent("AI 1", Vec3(0.0f));
  impostor.isImpostor = true;
  AI& brain = Brain(impostor);
  brain.movementSpeed = 3.0f;
  brain.hideDelay = 2.0f;
  Frames(1, kDt);
  brain.OnGameStarted();
  auto step = [&](bool playerLooks, bool agentLooks) {
    const Vec3 at = impostor.transform().position();
    Face(player, at, playerLooks);
    Face(agent, at, agentLooks);
    Frames(1, kDt);
  };

  step(true, false);
  EXPECT_EQ(brain.movementSpeed, 0.0f) << "the player's first look";
  EXPECT_EQ(brain.hideTimer, brain.hideDelay);
  step(false, false);
  EXPECT_EQ(brain.movementSpeed, brain.startSpeed);
  step(true, true);
  EXPECT_EQ(brain.movementSpeed, brain.startSpeed) << "grace: the player comes first and nothing changes";
  step(false, true);
  EXPECT_EQ(brain.movementSpeed, 0.0f) << "an agent's look ignores the grace";
  step(false, false);
  step(false, true);
  EXPECT_EQ(brain.movementSpeed, 0.0f) << "and freezes it every time";

  // The agent holds it frozen (and in place) until the grace has run out.
  for (int i = 0; i < 125; ++i) step(false, true);
  ASSERT_LT(brain.hideTimer, 0.0f);
  step(false, false);
  ASSERT_EQ(brain.movementSpeed, brain.startSpeed);
  step(true, false);
  EXPECT_EQ(brain.movementSpeed, 0.0f) << "the player's look after the grace";
  EXPECT_EQ(brain.hideTimer, brain.hideDelay);
}

}  // namespace
}  // namespace lk
