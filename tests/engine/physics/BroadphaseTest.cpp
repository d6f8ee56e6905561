// The broadphase must never change an answer: every query over a mixed arena is
// checked against the exact test run on every collider, one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <random>

#include "tests/engine/physics/PhysicsFixture.h"

namespace lk::test {
namespace {

class Broadphase : public PhysicsTest {
 protected:
  // The wanted answers come from looping over this list, so a collider that a compared query can
  // meet has to be in it. Its order matters too: walls take indices 0 to 59, balls 60 to 67,
  // movers 68 to 79 and the zone 80, and the tests index into those ranges.
  std::vector<Collider*> all;
  std::mt19937 rng{99};
  // All draws share one seeded generator, so an extra draw anywhere shifts every layout and query
  // that comes after it.
  float U(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }

  void SetUp() override {
    int obstacles = Layer("Obstacles"), characters = Layer("Characters");
    for (int i = 0; i < 60; ++i) {
      float l = U(1, 4);
      Vec3 size = i % 2 ? Vec3(l, 2, 0.2f) : Vec3(0.2f, 2, l);
      // Every fifth wall is turned, which makes its axis-aligned bounds larger than the wall
      // itself. A ray or sphere can then touch the bounds and still miss the shape.
      Quat rot = i % 5 == 0 ? glm::angleAxis(U(0, 3.14f), Vec3(0, 1, 0)) : Quat(1, 0, 0, 0);
      all.push_back(&Box("Wall", Vec3(U(-15, 15), 1, U(-15, 15)), size, rot, obstacles));
    }
    for (int i = 0; i < 8; ++i)
      all.push_back(&Sphere("Ball", Vec3(U(-15, 15), U(0, 2), U(-15, 15)), U(0.2f, 1)));
    for (int i = 0; i < 12; ++i) all.push_back(&Mover("Guy", Vec3(U(-15, 15), 0, U(-15, 15)), characters));
    BoxCollider& zone = Box("Zone", Vec3(0, 1, 0), Vec3(3, 2, 3));
    zone.isTrigger = true;
    all.push_back(&zone);
    // Two ways of being out of play, a disabled collider and an inactive object. Both stay in the
    // list, so a query that still returned either one would differ from the wanted answer.
    all[3]->SetEnabled(false);
    all[61]->gameObject().SetActive(false);
  }

  // Triggers are not filtered out here, so the zone counts as a wanted hit whenever the mask
  // admits its layer. The queries compared against this must therefore run with triggers included.
  bool Visible(const Collider* c, LayerMask mask) const {
    return c->isActiveAndEnabled() && mask.Contains(c->gameObject().layer());
  }

  // The walls move about between rounds of queries, some settling back into the
  // hierarchy, to exercise both lists and the hand-over between them.
  void Shuffle(int round) {
    // Each round moves a different seventh of the list: round 0 takes 0, 7, 14 and so on up to 77,
    // round 3 takes 3, 10 and on up to 80. The rest stay put, so moved and unmoved colliders are
    // queried together.
    for (size_t i = round % 7; i < all.size(); i += 7) {
      Transform& t = all[i]->transform();
      t.SetPosition(t.position() + Vec3(U(-1, 1), 0, U(-1, 1)));
    }
    Frames(round % 2 ? 35 : 1);
  }
};

TEST_F(Broadphase, RaysMatchTheExactTestOnEveryCollider) {
  const LayerMask masks[] = {LayerMask::DefaultQuery(), LayerMask::GetMask({"Obstacles"}),
                             LayerMask::GetMask({"Characters", "Default"})};
  int hits = 0;
  for (int round = 0; round < 4; ++round) {
    Shuffle(round);
    for (int i = 0; i < 1500; ++i) {
      Vec3 origin(U(-16, 16), U(0.1f, 1.9f), U(-16, 16));
      Vec3 dir;
      if (i % 3 == 0) {
        // Aimed at a corner of some wall, off by up to a millimetre.
        const Collider* w = all[i % 60];
        // For a turned wall this is a corner of the bounds, not of the wall. Taking the height
        // from the origin keeps the ray level, and the tiny offset puts it just to one side of the
        // edge or the other, where a wrongly skipped candidate would show.
        Bounds b = w->bounds();
        Vec3 corner(i % 2 ? b.min().x : b.max().x, origin.y, i % 4 < 2 ? b.min().z : b.max().z);
        dir = glm::normalize(corner + Vec3(U(-1e-3f, 1e-3f), 0, U(-1e-3f, 1e-3f)) - origin);
      } else {
        float yaw = U(0, 6.2832f);
        dir = Vec3(std::sin(yaw), i % 5 == 0 ? U(-0.3f, 0.3f) : 0.0f, std::cos(yaw));
      }
      LayerMask mask = masks[i % 3];
      float length = i % 4 == 0 ? PhysicsWorld::kInfinity : 10.0f;
      RaycastHit hit;
      bool got = physics.Raycast(origin, dir, length, hit, mask);
      // The direction may be longer than 1 when it has a vertical part, and the query gets it as
      // it is. Normalising here makes the reference distances world units, which the query has to
      // match.
      geom::Ray ray(origin, glm::normalize(dir));
      float best = length;
      const Collider* want = nullptr;
      for (const Collider* c : all) {
        geom::RayResult r;
        if (!Visible(c, mask) || !geom::RayShape(ray, c->WorldShape(), best, r)) continue;
        // The limit shrinks to the nearest hit so far, so a later collider can replace it only at
        // the same distance or nearer. On an exact tie the one created first wins, which keeps the
        // answer independent of the order of the loop.
        if (want && r.t == best && c->creationOrder() > want->creationOrder()) continue;
        best = r.t;
        want = c;
      }
      ASSERT_EQ(got, want != nullptr) << "round " << round << " ray " << i;
      if (got) {
        ++hits;
        EXPECT_EQ(hit.collider, want) << "round " << round << " ray " << i;
        // Compared without a tolerance: the query has to arrive at the very same float as the
        // exact test, not just one close to it.
        EXPECT_EQ(hit.distance, best) << "round " << round << " ray " << i;
      }
    }
  }
  // At least a quarter of the 6000 rays must hit something, or the comparison would mostly be of
  // misses with misses.
  EXPECT_GT(hits, 1500);
}

TEST_F(Broadphase, SpheresMatchTheExactTestOnEveryCollider) {
  std::vector<Collider*> found;
  for (int round = 0; round < 4; ++round) {
    Shuffle(round);
    for (int i = 0; i < 500; ++i) {
      Vec3 c(U(-16, 16), U(-0.5f, 2.5f), U(-16, 16));
      float r = U(0.1f, 8);
      LayerMask mask = i % 2 ? LayerMask::DefaultQuery() : LayerMask::GetMask({"Characters"});
      // The same vector is passed in every time, so results left over from the sphere before would
      // fail the comparison.
      physics.OverlapSphereNonAlloc(c, r, found, mask);
      std::vector<Collider*> want;
      for (Collider* col : all)
        if (Visible(col, mask) && geom::SphereOverlaps(c, r, col->WorldShape())) want.push_back(col);
      // Results are wanted in creation order, not merely as the same set. Without the sort,
      // colliders whose place in the list differs from their creation order could fail a correct
      // answer.
      std::sort(want.begin(), want.end(),
                [](const Collider* a, const Collider* b) { return a->creationOrder() < b->creationOrder(); });
      ASSERT_EQ(found, want) << "round " << round << " sphere " << i;
      EXPECT_EQ(physics.CheckSphere(c, r, mask), !want.empty());
    }
  }
}

// Queries right after a change, with no frame in between, must see it however it
// came: through a holder, a new holder, a burst of unrelated changes, a layer
// change, or a mover too big or too far out for the grid's cells.
TEST_F(Broadphase, MidFrameChangesReachQueriesAsTheExactTestSeesThem) {
  int characters = Layer("Characters");
  GameObject& cart = Object("Cart", Vec3(5, 0, 5));
  GameObject& sled = Object("Sled", Vec3(-5, 0, -5));
  CharacterController& rider = Mover("Rider", Vec3(5, 0, 5), characters);
  rider.transform().SetParent(&cart.transform());
  BoxCollider& load = Box("Load", Vec3(6, 1, 5), Vec3(1));
  load.transform().SetParent(&cart.transform());
  BoxCollider& slab = Box("Slab", Vec3(0, -3, 0), Vec3(60, 1, 60));  // spans far more cells than a mover
  SphereCollider& probe = Sphere("Probe", Vec3(3e8f, 0, 0), 1);      // beyond any cell index
  GameObject& clock = Object("Clock", Vec3(0));                      // moves, holds nothing
  for (Collider* c : std::initializer_list<Collider*>{&rider, &load, &slab, &probe}) all.push_back(c);
  Frames(1);

  // A failed ASSERT inside the lambda leaves only the lambda, so the later stages still run. The
  // trace names the stage that failed.
  auto expectSame = [&](const char* what) {
    SCOPED_TRACE(what);
    for (int i = 0; i < 200; ++i) {
      // Centres go down to -3 because the slab's top lies at -2.5, below anything the arena's own
      // layout reaches.
      Vec3 c(U(-16, 16), U(-3, 2.5f), U(-16, 16));
      float r = U(0.1f, 6);
      if (i % 10 == 0) c = probe.transform().position() + Vec3(U(-2, 2), 0, 0);
      LayerMask mask = i % 2 ? LayerMask::DefaultQuery() : LayerMask::GetMask({"Characters"});
      std::vector<Collider*> want;
      for (Collider* col : all)
        if (Visible(col, mask) && geom::SphereOverlaps(c, r, col->WorldShape())) want.push_back(col);
      std::sort(want.begin(), want.end(),
                [](const Collider* a, const Collider* b) { return a->creationOrder() < b->creationOrder(); });
      ASSERT_EQ(physics.OverlapSphere(c, r, mask), want) << "sphere " << i;

      float yaw = U(0, 6.2832f);
      Vec3 dir(std::sin(yaw), i % 3 == 0 ? -0.4f : 0.0f, std::cos(yaw));
      float length = i % 4 == 0 ? PhysicsWorld::kInfinity : 12.0f;
      geom::Ray ray(c, glm::normalize(dir));
      float best = length;
      const Collider* hitWant = nullptr;
      for (const Collider* col : all) {
        geom::RayResult rr;
        if (!Visible(col, mask) || !geom::RayShape(ray, col->WorldShape(), best, rr)) continue;
        if (hitWant && rr.t == best && col->creationOrder() > hitWant->creationOrder()) continue;
        best = rr.t;
        hitWant = col;
      }
      RaycastHit hit;
      ASSERT_EQ(physics.Raycast(c, dir, length, hit, mask), hitWant != nullptr) << "ray " << i;
      if (hitWant) {
        EXPECT_EQ(hit.collider, hitWant) << "ray " << i;
      }
    }
  };

  expectSame("at rest");
  // Only the cart is written to. The rider and the load have to be found at their new places
  // through their parent.
  cart.transform().SetPosition(Vec3(-8, 0, 9));
  expectSame("holder moved");
  rider.transform().SetParent(&sled.transform());
  expectSame("moved to a new holder");
  sled.transform().SetPosition(Vec3(11, 0, -2));
  expectSame("its new holder moved");
  // The one move that matters sits between two runs of 3000 moves of an object without a collider.
  // The rider, now under the sled, must still be seen to have moved.
  for (int i = 0; i < 3000; ++i) clock.transform().SetPosition(Vec3(static_cast<float>(i), 0, 0));
  sled.transform().SetPosition(Vec3(-12, 0, 3));
  for (int i = 0; i < 3000; ++i) clock.transform().SetPosition(Vec3(0, static_cast<float>(i), 0));
  expectSame("a burst of unrelated changes around a move");
  rider.gameObject().SetLayer(0);
  // Index 70 is one of the arena's own movers, without a parent, while the rider hangs under the
  // sled. Neither changes position here, so the layer alone has to reach the queries.
  all[70]->gameObject().SetLayer(0);
  expectSame("movers changed layers");
  slab.transform().SetPosition(Vec3(2, -2.5f, 1));
  probe.transform().SetPosition(Vec3(-3e8f, 1, 0));
  expectSame("a huge and a far collider moved");
  // Nothing moves for 35 frames, then the slab shifts by a small amount, so a collider that has
  // been at rest must be picked up again.
  Frames(35);
  slab.transform().SetPosition(Vec3(0, -2.8f, 0));
  expectSame("after settling");
}

TEST_F(Broadphase, SettingsWrittenThroughTheSchemaReachQueries) {
  BoxCollider& door = Box("Door", Vec3(40, 1, 0), Vec3(1));
  Frames(1);
  const Schema& s = door.schema();
  std::string err;
  // The door starts as a unit cube covering z from -0.5 to 0.5, so the line at z = 8 would miss
  // it. A depth of 20 stretches it to 10, and the line crosses it. No frame runs in between, so
  // the write itself must refresh what queries see. The door stands at x = 40, well away from the
  // arena.
  ASSERT_TRUE(s.FindField("size")->set(door, Json::array({1, 2, 20}), nullptr, err)) << err;
  EXPECT_TRUE(physics.Linecast(Vec3(38, 1, 8), Vec3(42, 1, 8)));
  ASSERT_TRUE(s.FindField("isTrigger")->set(door, true, nullptr, err));
  EXPECT_FALSE(
      physics.Linecast(Vec3(38, 1, 8), Vec3(42, 1, 8), LayerMask::DefaultQuery(), QueryTriggers::Ignore));
  EXPECT_EQ(s.FindField("center")->get(door), Json::array({0.0, 0.0, 0.0}));
}

}  // namespace
}  // namespace lk::test
