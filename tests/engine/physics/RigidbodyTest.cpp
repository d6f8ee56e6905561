/*
 * Drops unit crates into a simulated world and checks where they end up. Each test starts from a
 * floor, places a kinematic crate with Crate, sets whatever must hold before the fall, switches
 * kinematic off and lets Seconds step the world. Results are read from the crate's transform and
 * velocity, with tolerances because the solver settles near a pose, not exactly on it.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace lk::test {
namespace {

class Body : public PhysicsTest {
 protected:
  static constexpr float kStep = 1.0f / 60.0f;
  void SetUp() override { Floor(); }
  // The crate is a unit cube, so its centre rests 0.5 above whatever it lands on. It starts
  // kinematic, which lets a test change its settings or wait before the fall begins.
  Rigidbody& Crate(const Vec3& at, const Quat& rot = Quat(1, 0, 0, 0)) {
    BoxCollider& box = Box("Crate", at, Vec3(1), rot);
    Rigidbody& rb = box.gameObject().AddComponent<Rigidbody>();
    rb.SetKinematic(true);
    return rb;
  }
  void Seconds(float s) {
    // The cast drops any part of a step. In float arithmetic 1 / kStep comes out just under 60, so
    // Seconds(1) makes 59 steps; the 0.05 tolerances on distances travelled cover that.
    for (int i = 0; i < static_cast<int>(s / kStep); ++i) world.Step(kStep);
  }
  // Height of the lowest corner of a unit cube at the object's pose.
  static float LowestCorner(const Transform& t) {
    float low = 1e9f;
    for (int i = 0; i < 8; ++i) {
      // The three low bits of i choose the sign on x, y and z: i = 5 gives (0.5, -0.5, 0.5).
      Vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
      low = std::min(low, t.TransformPoint(corner).y);
    }
    return low;
  }
};

TEST_F(Body, KinematicStaysWhereItIsPut) {
  Rigidbody& rb = Crate(Vec3(0, 3, 0));
  Seconds(1);
  EXPECT_EQ(rb.transform().position(), Vec3(0, 3, 0));
  rb.transform().SetPosition(Vec3(1, 2, 0));
  Seconds(0.5f);
  EXPECT_EQ(rb.transform().position(), Vec3(1, 2, 0));
}

TEST_F(Body, SwitchedFromKinematicFallsAndComesToRestOnTheFloor) {
  Rigidbody& rb = Crate(Vec3(0, 3, 0));
  Seconds(0.5f);
  rb.SetKinematic(false);
  Seconds(0.3f);
  EXPECT_LT(rb.transform().position().y, 2.7f);
  EXPECT_LT(rb.velocity().y, -1.0f);
  Seconds(3);
  EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(rb.transform().position().x, 0.0f, 0.01f);
  EXPECT_LT(glm::length(rb.velocity()), 0.05f);
}

TEST_F(Body, TumblesOntoAFaceWhenDroppedOnAnEdge) {
  Quat tilted = glm::angleAxis(glm::radians(30.0f), Vec3(0, 0, 1));
  Rigidbody& rb = Crate(Vec3(0, 2, 0), tilted);
  rb.SetKinematic(false);
  Seconds(5);
  const Transform& t = rb.transform();
  // Resting on a face: its lowest corners touch the floor and one of its axes is upright.
  EXPECT_NEAR(LowestCorner(t), 0.0f, 0.03f);
  // Which face it lands on is left open, and the upright axis may point down, hence the largest
  // absolute value. 0.999 allows a lean of about 2.5 degrees.
  float upright = std::max({std::fabs(t.up().y), std::fabs(t.right().y), std::fabs(t.forward().y)});
  EXPECT_GT(upright, 0.999f);
  EXPECT_LT(glm::length(rb.velocity()), 0.05f);
}

TEST_F(Body, LandsOnAThinWallTopAndOnAMover) {
  Box("Ledge", Vec3(4, 1, 0), Vec3(2, 2, 0.05f));  // thinner than the default margin
  Rigidbody& onLedge = Crate(Vec3(4, 3, 0));
  Mover("Guy", Vec3(-4, 0, 0));
  Rigidbody& onGuy = Crate(Vec3(-4, 3.5f, 0));
  onLedge.SetKinematic(false);
  onGuy.SetKinematic(false);
  Seconds(1.0f);
  // The ledge top is at y = 2, so a resting centre is near 2.5; a crate that fell through would be
  // at 0.5.
  EXPECT_GT(onLedge.transform().position().y, 1.9f);
  EXPECT_GT(onGuy.transform().position().y, 1.9f);
}

TEST_F(Body, GravitySwitchAndVelocity) {
  Rigidbody& rb = Crate(Vec3(0, 5, 0));
  rb.useGravity = false;
  rb.SetKinematic(false);
  rb.SetVelocity(Vec3(1, 0, 0));
  Seconds(1);
  EXPECT_NEAR(rb.transform().position().y, 5.0f, 1e-3f);
  EXPECT_NEAR(rb.transform().position().x, 1.0f, 0.05f);
  rb.AddForce(Vec3(0, 2, 0), ForceMode::VelocityChange);
  Seconds(0.5f);
  EXPECT_NEAR(rb.transform().position().y, 6.0f, 0.05f);
}

TEST_F(Body, MovedByScriptWhileSimulatedTakesTheNewPose) {
  Rigidbody& rb = Crate(Vec3(0, 3, 0));
  rb.SetKinematic(false);
  Seconds(2);
  rb.transform().SetPosition(Vec3(5, 4, 0));
  Seconds(2);
  EXPECT_NEAR(rb.transform().position().x, 5.0f, 0.01f);
  EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.03f);
}

TEST_F(Body, CollidersOfABodyAreMovingCollidersForQueries) {
  Rigidbody& rb = Crate(Vec3(0, 3, 0));
  rb.SetKinematic(false);
  Seconds(2);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f, hit));
  EXPECT_EQ(hit.collider->name(), "Crate");
  EXPECT_NEAR(hit.point.y, 1.0f, 0.03f);
  EXPECT_EQ(physics.movingCount(), 1u);
}

}  // namespace
}  // namespace lk::test
