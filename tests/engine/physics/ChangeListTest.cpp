// The physics cache learns what moved from its world's change list: it must look at
// exactly the colliders on or under what moved, and never read a transform that is
// gone, whatever mix of moves, new holders, destroys and reused slots came between
// two queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/engine/physics/PhysicsFixture.h"

namespace lk::test {
namespace {

class ChangeList : public PhysicsTest {
 protected:
  std::mt19937 rng{5};
  float U(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }

  // Every sphere query against the exact test on every live collider.
  void ExpectExact(const std::vector<Collider*>& all, const char* what) {
    SCOPED_TRACE(what);
    for (int i = 0; i < 150; ++i) {
      Vec3 c(U(-12, 12), U(0, 2), U(-12, 12));
      float r = U(0.2f, 5);
      std::vector<Collider*> want;
      for (Collider* col : all)
        if (col->isActiveAndEnabled() && geom::SphereOverlaps(c, r, col->WorldShape())) want.push_back(col);
      std::sort(want.begin(), want.end(),
                [](const Collider* a, const Collider* b) { return a->creationOrder() < b->creationOrder(); });
      ASSERT_EQ(physics.OverlapSphere(c, r), want) << "sphere " << i;
    }
  }
};

TEST_F(ChangeList, OnlyWhatMovedIsRevalidated) {
  std::vector<Collider*> boxes;
  for (int i = 0; i < 40; ++i) boxes.push_back(&Box("Crate", Vec3(U(-10, 10), 1, U(-10, 10)), Vec3(1)));
  GameObject& cart = Object("Cart", Vec3(0));
  for (int i = 0; i < 3; ++i) boxes[i]->transform().SetParent(&cart.transform());
  physics.CheckSphere(Vec3(0), 1);
  EXPECT_TRUE(world.movedTransforms().empty());

  boxes[10]->transform().SetPosition(Vec3(3, 1, 3));
  boxes[11]->transform().SetPosition(Vec3(-3, 1, 3));
  physics.CheckSphere(Vec3(0), 1);
  EXPECT_EQ(physics.lastRevalidated(), 2u);

  cart.transform().SetPosition(Vec3(1, 0, 1));  // moves the three it holds
  physics.CheckSphere(Vec3(0), 1);
  EXPECT_EQ(physics.lastRevalidated(), 3u);

  physics.CheckSphere(Vec3(0), 1);  // nothing moved since
  EXPECT_EQ(physics.lastRevalidated(), 0u);
}

TEST_F(ChangeList, MovesNewHoldersDestroysAndReusedSlotsInOneFrame) {
  std::vector<Collider*> all;
  for (int i = 0; i < 30; ++i)
    all.push_back(&Box("Crate", Vec3(U(-10, 10), 1, U(-10, 10)), Vec3(U(0.5f, 2))));
  for (int i = 0; i < 6; ++i)
    all.push_back(&Mover("Guy", Vec3(U(-10, 10), 0, U(-10, 10)), Layer("Characters")));
  std::vector<GameObject*> holders;
  for (int i = 0; i < 4; ++i) holders.push_back(&Object("Holder", Vec3(U(-5, 5), 0, U(-5, 5))));
  Frames(1);
  ExpectExact(all, "at rest");

  for (int round = 0; round < 6; ++round) {
    for (int k = 0; k < 5; ++k) {
      Transform& t = all[Pick(all.size())]->transform();
      t.SetPosition(t.position() + Vec3(U(-2, 2), 0, U(-2, 2)));
    }
    all[Pick(all.size())]->transform().SetParent(&holders[Pick(holders.size())]->transform());
    holders[Pick(holders.size())]->transform().SetPosition(Vec3(U(-6, 6), 0, U(-6, 6)));
    // A moved collider is destroyed and a new one made at once: the new object can
    // take the freed memory and the freed slot.
    size_t gone = Pick(all.size());
    all[gone]->transform().SetPosition(Vec3(0, 1, 0));
    world.DestroyImmediate(&all[gone]->gameObject());
    all.erase(all.begin() + static_cast<long>(gone));
    all.push_back(&Box("New", Vec3(U(-10, 10), 1, U(-10, 10)), Vec3(1)));
    ExpectExact(all, "after the changes, before the frame ends");
    Frames(round % 2 ? 31 : 1);  // every other round some settle into the hierarchy
    ExpectExact(all, "after the frame");
  }
}

TEST_F(ChangeList, TwoWorldsSteppingKeepTheirOwnLists) {
  World other;
  PhysicsWorld& otherPhysics = *PhysicsWorld::Of(other);
  BoxCollider& here = Box("Here", Vec3(0, 1, 0), Vec3(1));
  GameObject& thereObject = other.CreateObject("There");
  auto& there = thereObject.AddComponent<BoxCollider>();
  Frames(1);
  other.Step(kDt);
  physics.CheckSphere(Vec3(0), 1);
  otherPhysics.CheckSphere(Vec3(0), 1);

  here.transform().SetPosition(Vec3(5, 1, 0));
  EXPECT_EQ(world.movedTransforms(), (std::vector<Transform*>{&here.transform()}));
  EXPECT_TRUE(other.movedTransforms().empty());
  other.Step(kDt);  // the other world's sync must not take this world's change
  EXPECT_EQ(world.movedTransforms().size(), 1u);
  EXPECT_TRUE(physics.CheckSphere(Vec3(5, 1, 0), 0.2f));
  EXPECT_FALSE(otherPhysics.CheckSphere(Vec3(5, 1, 0), 0.2f));
  EXPECT_TRUE(otherPhysics.CheckSphere(there.transform().position(), 0.2f));
}

}  // namespace
}  // namespace lk::test
