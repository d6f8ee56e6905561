/*
 * Drives character controllers through small box scenes and compares where they end up with
 * positions worked out from wall faces and body radius. Most walks go through a helper that pairs
 * one move with one world step per frame, on a floor the fixture lays first. The tunnelling test
 * builds a fresh world for each case instead, and the floor test calls the controller directly
 * without stepping. Many expected positions rest on a radius of 0.3, the distance a centre keeps
 * from a flat face.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/CharacterController.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace lk::test {
namespace {

Quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)); }

// The fixture's name hides the base class method of the same name, which is why the tests call
// PhysicsTest::Mover in full.
class Mover : public PhysicsTest {
 protected:
  void SetUp() override { Floor(); }
  // Moves at `speed` units per second along `dir` for `frames` frames of 1/30 s.
  void Walk(CharacterController& c, const Vec3& dir, float speed, int frames) {
    for (int i = 0; i < frames; ++i) {
      c.Move(glm::normalize(dir) * speed * kDt);
      world.Step(kDt);
    }
  }
  static Vec3 Pos(const CharacterController& c) { return c.transform().position(); }
};

TEST_F(Mover, SlidesAlongAWall) {
  Box("Wall", Vec3(0, 1, 2), Vec3(20, 2, 0.2f));
  CharacterController& c = PhysicsTest::Mover("Guy", Vec3(0, 0, 0));
  Walk(c, Vec3(1, 0, 1), 4.0f, 30);
  Vec3 p = Pos(c);
  // The wall's near face is at 1.9 and the radius takes off 0.3, leaving 1.6. Unblocked, the walk
  // would have reached about 2.83 in z.
  EXPECT_NEAR(p.z, 2.0f - 0.1f - 0.3f, 1e-3f);  // touching the wall
  // Sliding keeps the along-wall part of the motion: 4 * sqrt(1/2) per second.
  EXPECT_NEAR(p.x, 4.0f * std::sqrt(0.5f), 0.05f);
  EXPECT_NEAR(p.y, 0.0f, 1e-4f);
  EXPECT_TRUE(c.collisionFlags() & kCollidedSides);
  EXPECT_TRUE(c.isGrounded());
  EXPECT_NEAR(c.velocity().x, 4.0f * std::sqrt(0.5f), 0.05f);
  EXPECT_NEAR(c.velocity().z, 0.0f, 1e-3f);
}

TEST_F(Mover, StopsInACorner) {
  Box("North", Vec3(0, 1, 2), Vec3(20, 2, 0.2f));
  Box("East", Vec3(2, 1, 0), Vec3(0.2f, 2, 20), Yaw(0));
  CharacterController& c = PhysicsTest::Mover("Guy", Vec3(0, 0, 0));
  // The first direction carries the mover into the corner. The other two start there and lean
  // harder on one wall than the other, which must not squeeze it along or through either.
  for (Vec3 dir : {Vec3(1, 0, 1), Vec3(1, 0, 3), Vec3(3, 0, 1)}) {
    Walk(c, dir, 5.0f, 30);
    Vec3 p = Pos(c);
    EXPECT_NEAR(p.x, 1.6f, 1e-3f);
    EXPECT_NEAR(p.z, 1.6f, 1e-3f);
    // One more frame while already pressed into the corner, so the velocity read next belongs to a
    // fully blocked move.
    Walk(c, dir, 5.0f, 1);
    EXPECT_NEAR(glm::length(c.velocity()), 0.0f, 1e-2f);
  }
}

TEST_F(Mover, NeverTunnelsThroughAThinWallAtTenUnitsPerSecond) {
  struct Case {
    float thickness, wallYaw, approachDegrees;
  };
  const Case cases[] = {{0.01f, 0, 0},  {0.01f, 0, 60},  {0.05f, 0, 30}, {0.2f, 0, 0},
                        {0.01f, 45, 0}, {0.01f, 30, 70}, {0.002f, 0, 0}};
  for (const Case& k : cases) {
    World w;
    GameObject& wall = w.CreateObject("Wall");
    wall.transform().SetPosition(Vec3(0, 1, 3));
    wall.transform().SetRotation(Yaw(k.wallYaw));
    // At 200 units wide the wall cannot be walked round: the steepest approach, 70 degrees, drifts
    // only about 19 units sideways in 60 frames.
    wall.AddComponent<BoxCollider>().SetSize(Vec3(200, 2, k.thickness));
    GameObject& guy = w.CreateObject("Guy");
    auto& c = guy.AddComponent<CharacterController>();
    c.SetRadius(0.3f);
    c.SetHeight(1.8f);
    c.SetCenter(Vec3(0, 0.9f, 0));
    Vec3 wallNormal = Yaw(k.wallYaw) * Vec3(0, 0, 1);
    Vec3 dir = Yaw(k.approachDegrees) * wallNormal;
    for (int i = 0; i < 60; ++i) {
      // Each move covers a third of a unit, more than any wall here is thick, so checking only the
      // end position of a move could step right over the wall.
      c.Move(dir * 10.0f * kDt);
      w.Step(kDt);
      // Signed distance from the wall's middle plane, negative on the starting side. Checking it
      // every frame catches a crossing when it happens.
      float side = glm::dot(guy.transform().position() - wall.transform().position(), wallNormal);
      ASSERT_LT(side, 0.0f) << "thickness " << k.thickness << " yaw " << k.wallYaw << " frame " << i;
    }
    float side = glm::dot(guy.transform().position() - wall.transform().position(), wallNormal);
    // The centre rests half the thickness plus the radius away, 0.305 for a wall of 0.01.
    EXPECT_NEAR(side, -(k.thickness / 2 + 0.3f), 1e-3f) << "thickness " << k.thickness;
  }
}

TEST_F(Mover, GroundedOnTheFloorAndResolvesHeightAgainstIt) {
  CharacterController& c = PhysicsTest::Mover("Guy", Vec3(0, 0, 0));
  c.Move(Vec3(0.1f, 0, 0));
  EXPECT_TRUE(c.isGrounded());
  // A move that points into the floor walks along it.
  for (int i = 0; i < 20; ++i) c.Move(Vec3(0.1f, -0.05f, 0));
  EXPECT_NEAR(Pos(c).y, 0.0f, 1e-4f);
  // One move of 0.1 and then twenty more: the downward part is lost to the floor without
  // shortening the sideways part.
  EXPECT_NEAR(Pos(c).x, 2.1f, 1e-4f);
  // Lifted clear of the floor it is not grounded, and falls only when told to.
  c.SetPositionDirect(Vec3(0, 1, 0));
  c.Move(Vec3(0.1f, 0, 0));
  EXPECT_FALSE(c.isGrounded());
  EXPECT_NEAR(Pos(c).y, 1.0f, 1e-6f);
  c.Move(Vec3(0, -3, 0));
  EXPECT_NEAR(Pos(c).y, 0.0f, 1e-4f);
  EXPECT_TRUE(c.isGrounded());
}

TEST_F(Mover, ClimbsALowStepAndIsStoppedByATallOne) {
  Box("Step", Vec3(2, 0.1f, 0), Vec3(1, 0.2f, 4));
  Box("Block", Vec3(2, 0.3f, 5), Vec3(1, 0.6f, 4));
  CharacterController& low = PhysicsTest::Mover("Low", Vec3(0, 0, 0));
  CharacterController& high = PhysicsTest::Mover("High", Vec3(0, 0, 5));
  // Twenty frames at 3 units per second make 2 units. The low walker gets the full distance and
  // ends on top at 0.2, so climbing costs it nothing; the 0.6 block stops the other at its face,
  // 1.5, less the radius.
  Walk(low, Vec3(1, 0, 0), 3.0f, 20);
  Walk(high, Vec3(1, 0, 0), 3.0f, 20);
  EXPECT_NEAR(Pos(low).x, 2.0f, 1e-3f);
  EXPECT_NEAR(Pos(low).y, 0.2f, 1e-3f);
  EXPECT_NEAR(Pos(high).x, 1.5f - 0.3f, 1e-3f);
  EXPECT_NEAR(Pos(high).y, 0.0f, 1e-4f);
}

TEST_F(Mover, OtherMoversBlockAndDisabledOnesDoNot) {
  CharacterController& a = PhysicsTest::Mover("A", Vec3(0, 0, 0));
  CharacterController& b = PhysicsTest::Mover("B", Vec3(2, 0, 0));
  Walk(a, Vec3(1, 0, 0), 3.0f, 30);
  // Two radii of 0.3 keep the centres 0.6 apart.
  EXPECT_NEAR(Pos(a).x, 2.0f - 0.6f, 1e-3f);
  EXPECT_NEAR(Pos(b).x, 2.0f, 1e-6f);  // a mover pushes nothing
  b.SetEnabled(false);
  Walk(a, Vec3(1, 0, 0), 3.0f, 30);
  EXPECT_GT(Pos(a).x, 4.0f);
  // A disabled mover does not move either.
  b.Move(Vec3(5, 0, 0));
  EXPECT_NEAR(Pos(b).x, 2.0f, 1e-6f);
  EXPECT_EQ(b.velocity(), Vec3(0.0f));
}

TEST_F(Mover, IgnoresTriggersAndItsOwnParts) {
  BoxCollider& zone = Box("Zone", Vec3(2, 1, 0), Vec3(1, 2, 4));
  zone.isTrigger = true;
  CharacterController& c = PhysicsTest::Mover("Guy", Vec3(0, 0, 0));
  GameObject& hat = world.CreateObject("Hat", &c.transform());
  // The hat's box reaches 0.55 ahead of the mover's centre and travels with it. Were it treated as
  // an obstacle, it would get in the way of the walk.
  hat.transform().SetLocalPosition(Vec3(0.3f, 1.9f, 0));
  hat.AddComponent<BoxCollider>().SetSize(Vec3(0.5f));
  Walk(c, Vec3(1, 0, 0), 3.0f, 30);
  // The full 3 units, straight through the zone that spans x from 1.5 to 2.5.
  EXPECT_NEAR(Pos(c).x, 3.0f, 1e-3f);
  EXPECT_NEAR(Pos(c).y, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace lk::test
