/*
 * Checks that world and local poses stay consistent as objects move, turn and change parents. Each
 * test builds a small hierarchy in a fresh World, changes one transform and reads the result from
 * another, so a stale world value would show.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/math/MathUtil.h"

namespace lk {
namespace {

// Compares with a tolerance because rotations in float leave small errors.
void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, ChildFollowsParentPoseRotationAndScale) {
  World w;
  GameObject& parent = w.CreateObject("P");
  GameObject& child = w.CreateObject("C", &parent.transform());
  parent.transform().SetPosition(Vec3(10, 0, 0));
  parent.transform().SetEulerAngles(Vec3(0, 90, 0));
  parent.transform().SetLocalScale(Vec3(2));
  child.transform().SetLocalPosition(Vec3(0, 0, 1));
  // Yaw 90 turns +z onto +x; the scale doubles the offset.
  ExpectNear(child.transform().position(), Vec3(12, 0, 0));
  ExpectNear(child.transform().forward(), Vec3(1, 0, 0));
  ExpectNear(child.transform().lossyScale(), Vec3(2));
  // Setting a world position has to undo the parent: the offset (0, 0, -4) turned back by yaw 90
  // is (4, 0, 0), and halving it for scale 2 gives (2, 0, 0).
  child.transform().SetPosition(Vec3(10, 0, -4));
  ExpectNear(child.transform().localPosition(), Vec3(2, 0, 0));
}

// The angles follow the world rotation, whatever changed it: the object's own turn, its
// parent's, or a new parent.
TEST(Transform, EulerAnglesFollowEveryChangeOfTheWorldRotation) {
  World w;
  GameObject& parent = w.CreateObject("P");
  GameObject& other = w.CreateObject("O");
  GameObject& child = w.CreateObject("C", &parent.transform());
  other.transform().SetEulerAngles(Vec3(0, 10, 0));
  child.transform().SetLocalRotation(Euler(Vec3(0, 30, 0)));
  ExpectNear(child.transform().eulerAngles(), Vec3(0, 30, 0));
  child.transform().SetLocalRotation(Euler(Vec3(20, 30, 0)));
  ExpectNear(child.transform().eulerAngles(), Vec3(20, 30, 0));
  child.transform().SetLocalRotation(Euler(Vec3(0, 30, 0)));
  // Only the parent turns here, yet the child's angle becomes 45 + 30 = 75.
  parent.transform().SetEulerAngles(Vec3(0, 45, 0));
  ExpectNear(child.transform().eulerAngles(), Vec3(0, 75, 0));
  // Passing false keeps the local rotation of 30, so under a parent at 10 the world yaw becomes 40
  // instead of staying at 75.
  child.transform().SetParent(&other.transform(), false);
  ExpectNear(child.transform().eulerAngles(), Vec3(0, 40, 0));
}

TEST(Transform, ReparentKeepsWorldPoseUnlessAskedNotTo) {
  World w;
  GameObject& a = w.CreateObject("A");
  GameObject& b = w.CreateObject("B");
  a.transform().SetPosition(Vec3(5, 0, 0));
  b.transform().SetPosition(Vec3(1, 1, 1));
  b.transform().SetParent(&a.transform());
  ExpectNear(b.transform().position(), Vec3(1, 1, 1));
  ExpectNear(b.transform().localPosition(), Vec3(-4, 1, 1));
  // With false the local position (-4, 1, 1) is kept and, with no parent left, becomes the world
  // position.
  b.transform().SetParent(nullptr, false);
  ExpectNear(b.transform().position(), Vec3(-4, 1, 1));
  // A parent cannot become its own descendant's child.
  b.transform().SetParent(&a.transform());
  // Here b is already a child of a, so the request is refused and a stays a root.
  a.transform().SetParent(&b.transform());
  EXPECT_EQ(a.transform().parent(), nullptr);
}

}  // namespace
}  // namespace lk
