// A fan of rays from one origin tests only the colliders within its reach; it must
// answer every ray exactly as the full ray cast does, and stay right when something
// moves between its rays.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <random>

#include "tests/engine/physics/PhysicsFixture.h"

namespace lk::test {
namespace {

class RayFanTest : public PhysicsTest {
 protected:
  std::mt19937 rng{17};
  float U(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
  std::vector<Collider*> movers;

  void SetUp() override {
    int obstacles = Layer("Obstacles"), characters = Layer("Characters");
    for (int i = 0; i < 50; ++i) {
      float l = U(1, 4);
      Vec3 size = i % 2 ? Vec3(l, 2, 0.2f) : Vec3(0.2f, 2, l);
      Quat rot = i % 4 == 0 ? glm::angleAxis(U(0, 3.14f), Vec3(0, 1, 0)) : Quat(1, 0, 0, 0);
      Box("Wall", Vec3(U(-15, 15), 1, U(-15, 15)), size, rot, obstacles);
    }
    for (int i = 0; i < 10; ++i) movers.push_back(&Mover("Guy", Vec3(U(-15, 15), 0, U(-15, 15)), characters));
    Box("Zone", Vec3(0, 1, 0), Vec3(4, 2, 4)).isTrigger = true;
    Frames(1);
  }

  void ExpectSame(const FlatRayFan& fan, const Vec3& dir, float length, LayerMask mask,
                  QueryTriggers triggers, int i) {
    RaycastHit want, got;
    const bool hitWant = physics.Raycast(fan.origin, dir, length, want, mask, triggers);
    ASSERT_EQ(physics.CastFlatFan(fan, dir, length, got), hitWant) << "ray " << i;
    if (!hitWant) return;
    EXPECT_EQ(got.collider, want.collider) << "ray " << i;
    EXPECT_EQ(got.distance, want.distance) << "ray " << i;
    EXPECT_EQ(got.normal, want.normal) << "ray " << i;
  }
};

// A flat fan keeps only what a flat ray of its wedge can hit, nearest first, and
// stops early: every such ray must still get the full cast's answer. Eye heights at
// the walls' top and bottom faces (y = 0 and 2) and two walls in the very same place
// (the older one takes the hit) are among the cases.
TEST_F(RayFanTest, EveryFlatRayOfTheWedgeAnswersAsTheFullCast) {
  BoxCollider& first = Box("Twin", Vec3(0, 1, 30), Vec3(3, 2, 0.2f), Quat(1, 0, 0, 0), Layer("Obstacles"));
  Box("Twin", Vec3(0, 1, 30), Vec3(3, 2, 0.2f), Quat(1, 0, 0, 0), Layer("Obstacles"));
  for (int k = 0; k < 6; ++k) {
    Sphere("Ball", Vec3(U(-15, 15), U(0, 2), U(-15, 15)), U(0.2f, 1), Layer("Obstacles"));
    Capsule("Post", Vec3(U(-15, 15), U(0, 2), U(-15, 15)), U(0.2f, 0.6f), U(1, 3), Layer("Obstacles"));
  }
  Frames(1);
  const LayerMask masks[] = {LayerMask::GetMask({"Obstacles"}), LayerMask::DefaultQuery(),
                             LayerMask::GetMask({"Characters"})};
  const QueryTriggers rules[] = {QueryTriggers::UseGlobal, QueryTriggers::Ignore, QueryTriggers::Collide};
  const float heights[] = {0.0f, 2.0f, 1.5f, 0.5f, 2.5f};
  FlatRayFan fan;
  int i = 0;
  for (int f = 0; f < 60; ++f) {
    const Vec3 eye(U(-14, 14), heights[f % 5], U(-14, 14));
    const float reach = f % 7 == 0 ? PhysicsWorld::kInfinity : U(2, 10);
    const float from = U(-400, 400), width = f % 4 == 0 ? U(0, 360) : U(0, 120);
    physics.BeginFlatFan(eye, reach, from, from + width, fan, masks[f % 3], rules[f % 3]);
    for (int k = 0; k < 40; ++k, ++i) {
      const float yaw = (from + U(0, width)) * 0.017453292f;
      const Vec3 dir(std::sin(yaw), 0.0f, std::cos(yaw));
      const float length = k % 3 == 0 ? reach : U(0, std::isfinite(reach) ? reach : 20.0f);
      ExpectSame(fan, dir, length, masks[f % 3], rules[f % 3], i);
    }
  }
  RaycastHit hit;
  physics.BeginFlatFan(Vec3(0, 1, 28), 10, -10, 10, fan, masks[0]);
  ASSERT_TRUE(physics.CastFlatFan(fan, Vec3(0, 0, 1), 10, hit));
  EXPECT_EQ(hit.collider, &first);
}

// Rays cast all at once get the answers they get one by one: flat ones, a tilted one
// and a zero one, within the fan's reach and past it, on a fan that is current and on
// one that something moved after.
TEST_F(RayFanTest, RaysCastAtOnceAnswerAsTheFullCast) {
  const LayerMask mask = LayerMask::GetMask({"Obstacles", "Characters"});
  const Vec3 eye(1, 1, -3);
  std::vector<FlatRay> rays;
  for (int k = 0; k < 30; ++k) {
    const float yaw = U(-60, 60) * 0.017453292f;
    rays.emplace_back(Vec3(std::sin(yaw), 0.0f, std::cos(yaw)));
  }
  rays.emplace_back(Vec3(0.0f, -0.2f, 1.0f));
  rays.emplace_back(Vec3(0.0f));
  std::vector<FlatHit> answers(rays.size());
  FlatRayFan fan;
  for (const bool stale : {false, true})
    for (const float length : {12.0f, 20.0f}) {
      SCOPED_TRACE(std::string(stale ? "stale" : "current") + ", length " + std::to_string(length));
      physics.BeginFlatFan(eye, 12, -60, 60, fan, mask);
      if (stale) movers[0]->transform().SetPosition(eye + Vec3(0, -1, 4));
      physics.CastFlatFan(fan, rays, length, answers);
      for (size_t i = 0; i < rays.size(); ++i) {
        RaycastHit want;
        ASSERT_EQ(answers[i].found, physics.Raycast(eye, rays[i].direction, length, want, mask))
            << "ray " << i;
        if (!answers[i].found) continue;
        EXPECT_EQ(answers[i].hit.collider, want.collider) << "ray " << i;
        EXPECT_EQ(answers[i].hit.distance, want.distance) << "ray " << i;
        EXPECT_EQ(answers[i].hit.point, want.point) << "ray " << i;
      }
    }
}

TEST_F(RayFanTest, AChangeBetweenRaysIsSeen) {
  const LayerMask mask = LayerMask::GetMask({"Characters"});
  const Vec3 eye(0, 1, -20);
  FlatRayFan fan;
  physics.BeginFlatFan(eye, 10, -10, 10, fan, mask);
  // A character steps into the fan after it was gathered.
  movers[0]->transform().SetPosition(Vec3(0, 0, -15));
  RaycastHit hit;
  ASSERT_TRUE(physics.CastFlatFan(fan, Vec3(0, 0, 1), 10, hit));
  EXPECT_EQ(hit.collider, movers[0]);
  ExpectSame(fan, Vec3(0, 0, 1), 10, mask, QueryTriggers::UseGlobal, 0);
}

}  // namespace
}  // namespace lk::test
