#include <gtest/gtest.h>

#include "tests/game/RoundFixture.h"

namespace lk {
namespace {

class AIMovementTest : public test::RoundTest {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  AIMovementTest() { field = &MakeSearchField(); }

  // An agent at `at` facing +z that has already started, walking at `speed`.
  Controls& MakeWalker(Vec3 at, float speed = 2.5f) {
    Controls& c = MakeAgent("AI 1", at);
    Frames(1);
    Brain(c).movementSpeed = speed;
    return c;
  }
  bool InField(const Vec3& p) const {
    Bounds b = field->bounds();
    return p.x >= b.min().x && p.x <= b.max().x && p.z >= b.min().z && p.z <= b.max().z;
  }
  static Vec3 Flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }

  BoxCollider* field = nullptr;
};

TEST_F(AIMovementTest, AgentStandsStillUntilTheRoundStartsThenTakesItsStartSpeed) {
  MakeManagers();
  Controls& agent = MakeAgent("AI 1", Vec3(2, 0, -3));
  Controls& gone = MakeAgent("AI 2", Vec3(-4, 0, 5));
  Frames(1);
  AI& brain = Brain(agent);
  EXPECT_EQ(brain.startSpeed, 2.5f);
  EXPECT_EQ(brain.movementSpeed, 0.0f);
  EXPECT_EQ(brain.destination, Vec3(2, 0, -3));
  EXPECT_EQ(brain.searchField.get(), field);

  // The stuck checks at 1.5 s and 3 s find it where it was: the second (the first
  // measures from the origin) sends it to a new point, and it turns there in place.
  Frames(216);
  EXPECT_EQ(agent.transform().position(), Vec3(2, 0, -3));
  EXPECT_NE(brain.destination, Vec3(2, 0, -3));
  EXPECT_TRUE(InField(brain.destination));
  EXPECT_LT(Angle(agent.transform().forward(), Flat(brain.destination - Vec3(2, 0, -3))), 0.5f);

  // A gone agent has left the round's events.
  const size_t subscribed = events->OnGameStart.Count();
  world->Destroy(&gone.gameObject());
  Frames(1);
  EXPECT_EQ(events->OnGameStart.Count(), subscribed - 1);
  EXPECT_EQ(events->OnGameEnd.Count(), subscribed - 1);
  events->StartGame();
  EXPECT_EQ(brain.movementSpeed, 2.5f);
  Frames(30);
  EXPECT_GT(Distance(agent.transform().position(), Vec3(2, 0, -3)), 1.0f);
}

TEST_F(AIMovementTest, StuckCheckRedirectsABlockedAgentAndSkipsWhileItsBodyIsHidden) {
  struct Case {
    const char* what;
    bool wall, bodyHidden, redirected;
  };
  const Vec3 goal(0, 0, 9);
  for (Case c : {Case{"walking freely", false, false, false}, Case{"blocked by a wall", true, false, true},
                 Case{"blocked with the body hidden", true, true, false}}) {
    NewScene();
    field = &MakeSearchField();
    if (c.wall) MakeWall(Vec3(0, 1, 0.6f), Vec3(6, 3, 0.2f));  // leaves it 0.1 to walk
    Controls& agent = MakeWalker(Vec3(0));
    AI& brain = Brain(agent);
    brain.SetDestination(goal);
    if (c.bodyHidden) agent.VisualCharacterObj()->SetActive(false);
    Frames(95);  // 1.6 s: one check is due
    EXPECT_EQ(brain.destination != goal, c.redirected) << c.what;
    EXPECT_FALSE(brain.reachedDestination) << c.what;
    if (c.redirected) {
      EXPECT_TRUE(InField(brain.destination)) << c.what;
    }
    EXPECT_EQ(brain.lastCheckTime > 0.0f, !c.bodyHidden) << c.what;
    if (!c.bodyHidden) continue;

    // Shown again, the check runs at once against the position it kept from before.
    EXPECT_EQ(brain.lastCheckPos, Vec3(0));
    agent.VisualCharacterObj()->SetActive(true);
    Frames(1);
    EXPECT_NE(brain.destination, goal);
    EXPECT_FLOAT_EQ(brain.lastCheckTime, static_cast<float>(world->time().time));
  }
}

TEST_F(AIMovementTest, GoalsCountAsReachedByTheirOwnDistance) {
  enum Kind { kGenerator, kWander };
  struct Case {
    const char* what;
    Kind kind;
    Vec3 offset;
    bool moves, dropsGenerator, reached;
  };
  for (Case c :
       {Case{"generator 0.76 away", kGenerator, {0, 0, 0.76f}, true, false, false},
        Case{"generator 0.74 away", kGenerator, {0, 0, 0.74f}, false, true, false},
        Case{"generator 0.5 across but 0.78 in space", kGenerator, {0.5f, 0.6f, 0}, true, false, false},
        Case{"wander point 0.51 across", kWander, {0.51f, 0, 0}, true, false, false},
        Case{"wander point 0.49 across", kWander, {0, 0, 0.49f}, false, false, true},
        Case{"wander point straight above", kWander, {0, 3, 0}, false, false, true}}) {
    NewScene();
    field = &MakeSearchField();
    const Vec3 start(1, 0, 1);
    Controls& agent = MakeWalker(start);
    AI& brain = Brain(agent);
    if (c.kind == kGenerator) {
      agent.isSurvivor = true;
      GameObject& generator = world->CreateObject("Generator");
      generator.transform().SetPosition(start + c.offset);
      brain.button = &generator.transform();
    } else {
      brain.SetDestination(start + c.offset);
    }
    Frames(1);
    EXPECT_EQ(Distance(agent.transform().position(), start) > 1e-3f, c.moves) << c.what;
    EXPECT_EQ(!brain.button.valid(), c.dropsGenerator || c.kind == kWander) << c.what;
    EXPECT_EQ(brain.reachedDestination, c.reached) << c.what;
    if (!c.reached) continue;

    // A reached point is replaced the next frame, at the agent's own height.
    Frames(1);
    EXPECT_NE(brain.destination, start + c.offset) << c.what;
    EXPECT_EQ(brain.destination.y, agent.transform().position().y) << c.what;
    EXPECT_TRUE(InField(brain.destination)) << c.what;
  }
}

TEST_F(AIMovementTest, TurnsAtItsRotationSpeedAndStepsAlongTheFullDirection) {
  Controls& agent = MakeWalker(Vec3(0));
  AI& brain = Brain(agent);
  brain.SetDestination(Vec3(-4, 3, 0));  // a quarter turn left, and up
  Frames(1);
  EXPECT_NEAR(Angle(agent.transform().forward(), Vec3(0, 0, 1)), brain.rotationSpeed * kDt, 0.01f);
  // The step is not flattened: only 0.8 of it goes across.
  Vec3 step = agent.transform().position();
  EXPECT_NEAR(Magnitude(Flat(step)), 0.8f * 2.5f * kDt, 1e-4f);
  EXPECT_NEAR(step.x, -0.8f * 2.5f * kDt, 1e-4f);
}

TEST_F(AIMovementTest, WanderPointsCoverTheFieldAcrossAndKeepTheAgentsHeight) {
  NewScene();
  field = &MakeSearchField(Vec3(3, 5, -2), Vec3(10, 2, 6));  // lifted well above the agent
  Controls& agent = MakeWalker(Vec3(0, 0.25f, 0), 0.0f);
  Vec3 lo(1e9f), hi(-1e9f);
  for (int i = 0; i < 2000; ++i) {
    Vec3 p = Brain(agent).RandomPointInBounds(field->bounds());
    ASSERT_TRUE(InField(p)) << p.x << ", " << p.z;
    ASSERT_EQ(p.y, 0.25f);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  EXPECT_LT(lo.x, -1.9f);
  EXPECT_GT(hi.x, 7.9f);
  EXPECT_LT(lo.z, -4.9f);
  EXPECT_GT(hi.z, 0.9f);
}

}  // namespace
}  // namespace lk
