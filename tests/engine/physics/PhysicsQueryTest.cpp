/*
 * Exercises the scene queries of PhysicsWorld (rays, lines and spheres) against colliders placed
 * by the shared fixture, with expected distances worked out from sizes and positions. Several
 * tests change a collider and query again without stepping the world, because answers must follow
 * the current pose, layer and enabled state. Others step 40 frames so that moved colliders go from
 * the moving set back to the static hierarchy, and then expect the same answers from there. The
 * last tests cover bounds, scaling and unusable arguments.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "tests/engine/physics/PhysicsFixture.h"

namespace lk::test {
namespace {

Quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)); }

using PhysicsQuery = PhysicsTest;

TEST_F(PhysicsQuery, WallBetweenTwoPointsBlocksTheRayAndOneBeyondDoesNot) {
  Box("Between", Vec3(0, 1, 5), Vec3(4, 2, 0.2f));
  Box("Beyond", Vec3(0, 1, 12), Vec3(4, 2, 0.2f));
  Vec3 eye(0, 1, 0), target(0, 1, 10);
  RaycastHit hit;
  // The direction is 10 long and the limit is also 10: the limit counts world units, not multiples
  // of the direction. The near wall's front face is at 5 - 0.1 = 4.9.
  ASSERT_TRUE(physics.Raycast(eye, target - eye, glm::length(target - eye), hit));
  EXPECT_EQ(hit.collider->name(), "Between");
  EXPECT_NEAR(hit.distance, 4.9f, 1e-5f);
  EXPECT_NEAR(hit.point.z, 4.9f, 1e-5f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-6f);

  // Only the far wall: the sight line stops at the target, short of it.
  world.DestroyImmediate(&hit.collider->gameObject());
  EXPECT_FALSE(physics.Raycast(eye, target - eye, glm::length(target - eye)));
  EXPECT_FALSE(physics.Linecast(eye, target));
  // The same ray with a longer limit reaches the far wall at 11.9, which shows that only the
  // length kept it out before.
  EXPECT_TRUE(physics.Raycast(eye, target - eye, 20.0f));
}

TEST_F(PhysicsQuery, ClosestHitAcrossStaticAndMovingColliders) {
  // Created from far to near, so a result in creation order would fail. At y = 1 the ray meets the
  // mover's straight side at 3 - 0.3 = 2.7, the ball at 5.5 and the box at 7.5.
  Box("Far", Vec3(0, 1, 8), Vec3(4, 2, 1));
  Sphere("Ball", Vec3(0, 1, 6), 0.5f);
  CharacterController& mover = Mover("Mover", Vec3(0, 0, 3));
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), 20.0f, hit));
  EXPECT_EQ(hit.collider, &mover);
  EXPECT_NEAR(hit.distance, 2.7f, 1e-5f);

  std::vector<RaycastHit> all = physics.RaycastAll(Vec3(0, 1, 0), Vec3(0, 0, 1), 20.0f);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider->name(), "Mover");
  EXPECT_EQ(all[1].collider->name(), "Ball");
  EXPECT_EQ(all[2].collider->name(), "Far");
  EXPECT_NEAR(all[1].distance, 5.5f, 1e-5f);
  EXPECT_NEAR(all[2].distance, 7.5f, 1e-5f);
}

TEST_F(PhysicsQuery, RayFromInsideAColliderSeesOutOfIt) {
  Box("Around", Vec3(0, 0, 0), Vec3(2, 2, 2));
  Box("Next", Vec3(0, 0, 5), Vec3(2, 2, 2));
  RaycastHit hit;
  // The ray starts at the centre of the first box, which is not reported, neither at distance 0
  // nor at its exit.
  ASSERT_TRUE(physics.Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 10.0f, hit));
  EXPECT_EQ(hit.collider->name(), "Next");
}

TEST_F(PhysicsQuery, DisabledOrInactiveColliderIsInvisibleToEveryQuery) {
  enum class Hide { Disable, DeactivateObject, DeactivateParent };
  for (Hide how : {Hide::Disable, Hide::DeactivateObject, Hide::DeactivateParent}) {
    // A fresh world for each way of hiding keeps one pass from affecting the next.
    World w;
    PhysicsWorld& pw = *PhysicsWorld::Of(w);
    GameObject& parent = w.CreateObject("Parent");
    GameObject& wall = w.CreateObject("Wall", &parent.transform());
    wall.transform().SetPosition(Vec3(0, 1, 5));
    auto& box = wall.AddComponent<BoxCollider>();
    box.SetSize(Vec3(4, 2, 1));
    // Asks six queries that see the wall when it is visible. Its front face is at z = 4.5, and the
    // sphere at z = 3 with radius 2 reaches z = 5. The vectors compared below must have as many
    // entries as this one.
    auto seenBy = [&] {
      RaycastHit hit;
      std::vector<Collider*> found;
      return std::vector<bool>{pw.Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), 10.0f, hit),
                               !pw.RaycastAll(Vec3(0, 1, 0), Vec3(0, 0, 1), 10.0f).empty(),
                               pw.Linecast(Vec3(0, 1, 0), Vec3(0, 1, 10)),
                               !pw.OverlapSphere(Vec3(0, 1, 3), 2.0f).empty(),
                               pw.OverlapSphereNonAlloc(Vec3(0, 1, 3), 2.0f, found) > 0,
                               pw.CheckSphere(Vec3(0, 1, 3), 2.0f)};
    };
    EXPECT_EQ(seenBy(), std::vector<bool>(6, true));
    switch (how) {
      case Hide::Disable:
        box.SetEnabled(false);
        break;
      case Hide::DeactivateObject:
        wall.SetActive(false);
        break;
      case Hide::DeactivateParent:
        parent.SetActive(false);
        break;
    }
    EXPECT_EQ(seenBy(), std::vector<bool>(6, false)) << static_cast<int>(how);
    // Turning on all three is simpler than undoing the one that was turned off, and the wall must
    // come back whichever it was.
    box.SetEnabled(true);
    wall.SetActive(true);
    parent.SetActive(true);
    EXPECT_EQ(seenBy(), std::vector<bool>(6, true)) << static_cast<int>(how);
  }
}

TEST_F(PhysicsQuery, OverlapSphereListsCollidersInCreationOrder) {
  // Positions scattered against creation order, statics and movers mixed, plus a
  // copy made last: the result must not follow space, hierarchy or kind.
  Box("A", Vec3(3, 0, 3), Vec3(1));
  Mover("B", Vec3(-2, 0, 1));
  Sphere("C", Vec3(0, 0, -3), 0.5f);
  Box("D", Vec3(-3, 0, -3), Vec3(1));
  Capsule("E", Vec3(1, 0, 0), 0.3f, 2.0f);
  Box("F", Vec3(0.5f, 0, 2), Vec3(1));
  // The copy is made from the first object but created last, so it must come last.
  GameObject* copyOfA = world.Instantiate(*world.Find("A"), Vec3(-1, 0, 2), Quat(1, 0, 0, 0));
  copyOfA->SetName("A2");
  // Moving these two puts them among the moving colliders while the others stay put, so the result
  // has to merge both sets in creation order.
  for (const char* n : {"B", "E"}) world.Find(n)->transform().Translate(Vec3(0.1f, 0, 0));
  std::vector<std::string> expected{"A", "B", "C", "D", "E", "F", "A2"};
  EXPECT_EQ(Names(physics.OverlapSphere(Vec3(0), 10.0f)), expected);
  Frames(40);  // moved colliders settle back into the hierarchy
  EXPECT_EQ(Names(physics.OverlapSphere(Vec3(0), 10.0f)), expected);
  // F begins at x = 0, 1.0 from the sphere's centre, and B's surface is about 1.08 away, so both
  // are within 1.2. The copy contains the centre.
  EXPECT_EQ(Names(physics.OverlapSphere(Vec3(-1, 0, 2), 1.2f)), (std::vector<std::string>{"B", "F", "A2"}));
}

TEST_F(PhysicsQuery, OverlapSphereIsExactAtTheSurface) {
  Box("Turned", Vec3(0), Vec3(2, 2, 2), Yaw(45));
  Capsule("Upright", Vec3(10, 0, 0), 0.5f, 3.0f);
  const float edge = std::sqrt(2.0f);  // the turned box reaches this far along x
  struct Case {
    Vec3 center;
    float radius;
    bool box, capsule;
  };
  // The turned box covers |x| + |z| <= 1.414, so the point (1.2, 1.2) is about 0.70 from it,
  // beyond the radius of 0.3. The capsule's tips are at y = 1.5 and -1.5: a sphere of radius 1 at
  // y = 2.5 just touches. In the last two rows the gap to its side is 1.4 - 0.5 = 0.9.
  const Case cases[] = {
      {{edge + 1.0f - 1e-3f, 0, 0}, 1.0f, true, false},
      {{edge + 1.0f + 1e-3f, 0, 0}, 1.0f, false, false},
      // Inside the box's bounds but clear of the turned box itself.
      {{1.2f, 0, 1.2f}, 0.3f, false, false},
      {{10, 2.5f - 1e-3f, 0}, 1.0f, false, true},  // above the capsule's top cap
      {{10, 2.5f + 1e-3f, 0}, 1.0f, false, false},
      {{10.0f + 1.4f, 1.0f, 0}, 0.9f - 1e-3f, false, false},
      {{10.0f + 1.4f, 1.0f, 0}, 0.9f + 1e-3f, false, true},
  };
  for (const Case& c : cases) {
    auto found = Names(physics.OverlapSphere(c.center, c.radius));
    // Counting, rather than looking for the name, also catches a collider listed twice.
    EXPECT_EQ(std::count(found.begin(), found.end(), "Turned"), c.box ? 1 : 0)
        << c.center.x << "," << c.center.y;
    EXPECT_EQ(std::count(found.begin(), found.end(), "Upright"), c.capsule ? 1 : 0)
        << c.center.x << "," << c.center.y;
  }
}

TEST_F(PhysicsQuery, LayerMasksAndTriggerFilter) {
  int obstacles = Layer("Obstacles"), characters = Layer("Characters");
  Box("Wall", Vec3(0, 1, 5), Vec3(4, 2, 0.2f), Quat(1, 0, 0, 0), obstacles);
  Mover("Guy", Vec3(0, 0, 3), characters);
  BoxCollider& zone = Box("Zone", Vec3(0, 1, 2), Vec3(1, 1, 1));
  zone.isTrigger = true;
  Box("Hidden", Vec3(0, 1, 1), Vec3(1, 1, 0.2f), Quat(1, 0, 0, 0), Layers::kIgnoreRaycast);

  // Names the nearest collider that passes both filters, or gives an empty string. Along the ray
  // the fronts are Hidden at 0.9, Zone at 1.5, Guy at 2.7 and Wall at 4.9, so each answer shows
  // what was filtered out before it.
  auto first = [&](LayerMask m, QueryTriggers q) {
    RaycastHit hit;
    return physics.Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), 10.0f, hit, m, q) ? hit.collider->name() : "";
  };
  EXPECT_EQ(first(LayerMask::DefaultQuery(), QueryTriggers::UseGlobal), "Zone");
  EXPECT_EQ(first(LayerMask::DefaultQuery(), QueryTriggers::Ignore), "Guy");
  EXPECT_EQ(first(LayerMask::Everything(), QueryTriggers::Ignore), "Hidden");
  EXPECT_EQ(first(LayerMask::Of(obstacles), QueryTriggers::Collide), "Wall");
  EXPECT_EQ(first(LayerMask::Of(Layer("DeadBodies")), QueryTriggers::Collide), "");
  // UseGlobal follows this switch, while Collide and Ignore override it: the same mask now gives
  // Guy with one and still Zone with the other.
  physics.queriesHitTriggers = false;
  EXPECT_EQ(first(LayerMask::DefaultQuery(), QueryTriggers::UseGlobal), "Guy");
  EXPECT_EQ(first(LayerMask::DefaultQuery(), QueryTriggers::Collide), "Zone");

  // Layers are read at query time.
  world.Find("Guy")->SetLayer(Layer("DeadBodies"));
  EXPECT_EQ(Names(physics.OverlapSphere(Vec3(0, 1, 3), 0.5f, LayerMask::Of(characters))).size(), 0u);
  EXPECT_EQ(Names(physics.OverlapSphere(Vec3(0, 1, 3), 0.5f, LayerMask::GetMask({"DeadBodies"}))),
            std::vector<std::string>{"Guy"});
}

TEST_F(PhysicsQuery, CollidersAreAnsweredAtTheirCurrentPoseMidFrame) {
  BoxCollider& door = Box("Door", Vec3(0, 1, 5), Vec3(2, 2, 0.2f));
  Box("Other", Vec3(20, 1, 20), Vec3(1));
  Frames(1);
  EXPECT_TRUE(physics.Linecast(Vec3(0, 1, 0), Vec3(0, 1, 10)));
  // Read after the first query, so builds caused by the initial placement are already counted and
  // a later rise comes from the door.
  size_t builds = physics.bvhBuilds();

  // Moved without a frame in between: the next query must see the new pose.
  door.transform().SetPosition(Vec3(3, 1, 5));
  EXPECT_FALSE(physics.Linecast(Vec3(0, 1, 0), Vec3(0, 1, 10)));
  EXPECT_TRUE(physics.Linecast(Vec3(3, 1, 0), Vec3(3, 1, 10)));
  // The door covered x = 2 to 4. At width 8 it covers -1 to 7 and blocks x = 0 again; turned by 90
  // degrees, its long side runs along z and x = 0 is free.
  door.SetSize(Vec3(8, 2, 0.2f));
  EXPECT_TRUE(physics.Linecast(Vec3(0, 1, 0), Vec3(0, 1, 10)));
  door.transform().SetRotation(Yaw(90));
  EXPECT_FALSE(physics.Linecast(Vec3(0, 1, 0), Vec3(0, 1, 10)));
  // Three changes to the door count as one moving collider, and the untouched box is not counted.
  EXPECT_EQ(physics.movingCount(), 1u);

  // Parent moves carry the collider too: the door now runs along z at x = 3, and
  // moves to x = 0 with its holder.
  GameObject& holder = world.CreateObject("Holder");
  door.transform().SetParent(&holder.transform());
  holder.transform().SetPosition(Vec3(-3, 0, 0));
  // The door is only 0.2 thick along x now, so these lines run along x to cross it: the first
  // passes x = 0, the second x = 3.
  const Vec3 acrossNew[2] = {Vec3(-2, 1, 5), Vec3(2, 1, 5)}, acrossOld[2] = {Vec3(1, 1, 5), Vec3(5, 1, 5)};
  EXPECT_TRUE(physics.Linecast(acrossNew[0], acrossNew[1]));
  EXPECT_FALSE(physics.Linecast(acrossOld[0], acrossOld[1]));

  // Still for long enough, it settles back into the hierarchy and stays exact.
  Frames(40);
  EXPECT_EQ(physics.movingCount(), 0u);
  // Settling puts the door into a rebuilt hierarchy. The lines below repeat the earlier checks
  // against it, where a stale pose would show.
  EXPECT_GT(physics.bvhBuilds(), builds);
  EXPECT_TRUE(physics.Linecast(acrossNew[0], acrossNew[1]));
  EXPECT_FALSE(physics.Linecast(acrossOld[0], acrossOld[1]));
}

TEST_F(PhysicsQuery, DestroyedColliderLeavesAtTheEndOfTheFrame) {
  BoxCollider& wall = Box("Wall", Vec3(0, 1, 5), Vec3(4, 2, 1));
  world.Destroy(&wall.gameObject());
  EXPECT_TRUE(physics.Linecast(Vec3(0, 1, 0), Vec3(0, 1, 10)));  // still there this frame
  Frames(1);
  EXPECT_FALSE(physics.Linecast(Vec3(0, 1, 0), Vec3(0, 1, 10)));
  // The collider must be gone from both sets, not just skipped by the query.
  EXPECT_EQ(physics.staticCount() + physics.movingCount(), 0u);
}

TEST_F(PhysicsQuery, BoxBoundsFollowRotationScaleAndParent) {
  GameObject& parent = Object("Parent", Vec3(10, 0, 0));
  parent.transform().SetLocalScale(Vec3(2, 1, 1));
  GameObject& child = world.CreateObject("Field", &parent.transform());
  child.transform().SetLocalPosition(Vec3(1, 0, 0));
  auto& box = child.AddComponent<BoxCollider>();
  box.SetSize(Vec3(4, 2, 6));
  box.SetCenter(Vec3(0, 1, 0));
  // The parent's scale stretches both offset and size along x: the centre is 10 + 2 * 1 = 12 and
  // the half width 2 * 2 = 4, so the box covers x from 8 to 16.
  Bounds b = box.bounds();
  EXPECT_NEAR(b.center.x, 12.0f, 1e-5f);
  EXPECT_NEAR(b.center.y, 1.0f, 1e-5f);
  EXPECT_NEAR(b.extents.x, 4.0f, 1e-5f);
  EXPECT_NEAR(b.extents.z, 3.0f, 1e-5f);
  EXPECT_TRUE(b.Contains(Vec3(15.9f, 0.1f, 2.9f)));
  EXPECT_FALSE(b.Contains(Vec3(16.1f, 0.1f, 0)));

  // Back to uniform scale before turning, since a turned child under an unevenly scaled parent
  // would be sheared and no longer a box.
  parent.transform().SetLocalScale(Vec3(1));
  child.transform().SetLocalRotation(Yaw(90));
  b = box.bounds();
  EXPECT_NEAR(b.extents.x, 3.0f, 1e-5f);
  EXPECT_NEAR(b.extents.z, 2.0f, 1e-5f);
  child.transform().SetLocalRotation(Yaw(45));
  // At 45 degrees both half sizes, 2 and 3, add their projection on x: 5 * 0.707 = 3.54.
  EXPECT_NEAR(box.bounds().extents.x, (2.0f + 3.0f) * std::sqrt(0.5f), 1e-5f);
  // Bounds are a property of the shape, reported for a disabled collider too.
  box.SetEnabled(false);
  EXPECT_NEAR(box.bounds().center.x, 11.0f, 1e-5f);
}

TEST_F(PhysicsQuery, ShapeSettingsScaleWithTheirObject) {
  SphereCollider& ball = Sphere("Ball", Vec3(0), 0.5f);
  ball.transform().SetLocalScale(Vec3(1, 3, -2));
  EXPECT_NEAR(ball.bounds().extents.x, 1.5f, 1e-6f);  // the largest axis, sign ignored
  CapsuleCollider& pill = Capsule("Pill", Vec3(0, 0, 10), 0.5f, 2.0f);
  // Direction 0 lays the capsule along x. Scaling x by 2 makes its length 4, so it reaches 2.0,
  // while the radius follows the other two axes and stays 0.5.
  pill.SetDirection(0);
  pill.transform().SetLocalScale(Vec3(2, 1, 1));
  Bounds b = pill.bounds();
  EXPECT_NEAR(b.extents.x, 2.0f, 1e-6f);
  EXPECT_NEAR(b.extents.y, 0.5f, 1e-6f);
  // Scaled, the height is 0.4, less than the diameter of 1.0, so the radius alone decides the
  // extent.
  pill.SetHeight(0.2f);  // shorter than its width: a sphere
  EXPECT_NEAR(pill.bounds().extents.x, 0.5f, 1e-6f);
}

TEST_F(PhysicsQuery, BadQueryArgumentsFindNothing) {
  Box("Wall", Vec3(0, 0, 5), Vec3(4));
  RaycastHit hit;
  // A zero direction cannot be normalised: its length would be the divisor.
  EXPECT_FALSE(physics.Raycast(Vec3(0), Vec3(0), 10.0f, hit));
  EXPECT_FALSE(physics.Raycast(Vec3(0), Vec3(0, 0, 1), -1.0f, hit));
  // Comparisons with NaN are false, so a check that only rejects limits below zero would let this
  // one through.
  EXPECT_FALSE(physics.Raycast(Vec3(0), Vec3(0, 0, 1), std::nanf(""), hit));
  // The centre lies inside the wall, and squaring the radius would hide its sign, so a negative
  // radius has to be turned away explicitly.
  EXPECT_TRUE(physics.OverlapSphere(Vec3(0, 0, 5), -1.0f).empty());
  EXPECT_TRUE(physics.Raycast(Vec3(0), Vec3(0, 0, 7), PhysicsWorld::kInfinity, hit));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-6f);  // direction length does not matter
}

}  // namespace
}  // namespace lk::test
