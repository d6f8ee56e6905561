#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace lk::test {
namespace {

// Destroys every object that enters its volume, at once.
class Crusher : public Component {
  LK_COMPONENT(Crusher)
 public:
  std::vector<std::string> seen;
  void OnTriggerEnter(Collider& other) override {
    seen.push_back(other.name());
    world().DestroyImmediate(&other.gameObject());
  }
};

class PhysicsTrigger : public PhysicsTest {
 protected:
  // A switch on the floor: a 2 x 1 x 2 trigger volume centred at x = 5.
  BoxCollider& zone = MakeZone("Zone", Vec3(5, 0.5f, 0));
  TriggerLog& log = zone.gameObject().AddComponent<TriggerLog>();

  BoxCollider& MakeZone(const char* name, const Vec3& at) {
    BoxCollider& b = Box(name, at, Vec3(2, 1, 2));
    b.isTrigger = true;
    return b;
  }
  // Walks the mover along x to `x` at 3 units per second.
  void WalkTo(CharacterController& c, float x) {
    for (int i = 0; i < 200 && std::fabs(c.transform().position().x - x) > 1e-4f; ++i) {
      float dx = std::clamp(x - c.transform().position().x, -0.1f, 0.1f);
      c.Move(Vec3(dx, 0, 0));
      world.Step(kDt);
    }
  }
};

TEST_F(PhysicsTrigger, EnterFiresOncePerEntryAndAgainAfterReEntry) {
  CharacterController& guy = Mover("Guy", Vec3(0, 0, 0));
  Frames(2);
  EXPECT_TRUE(log.entered.empty());
  WalkTo(guy, 5.0f);
  Frames(10);  // standing inside reports nothing more
  EXPECT_EQ(log.entered, std::vector<std::string>{"Guy"});
  WalkTo(guy, 9.0f);
  EXPECT_EQ(log.entered.size(), 1u);
  WalkTo(guy, 5.5f);
  EXPECT_EQ(log.entered, (std::vector<std::string>{"Guy", "Guy"}));
}

TEST_F(PhysicsTrigger, EnabledOverAColliderAlreadyInsideReportsItOnce) {
  zone.SetEnabled(false);
  Mover("Guy", Vec3(5, 0, 0));
  Frames(3);
  EXPECT_TRUE(log.entered.empty());
  zone.SetEnabled(true);
  EXPECT_TRUE(log.entered.empty());  // on the next physics step, not at once
  Frames(1);
  EXPECT_EQ(log.entered, std::vector<std::string>{"Guy"});
  Frames(5);
  EXPECT_EQ(log.entered.size(), 1u);
  // Off and on again counts as a new entry.
  zone.SetEnabled(false);
  Frames(1);
  zone.SetEnabled(true);
  Frames(1);
  EXPECT_EQ(log.entered.size(), 2u);
}

TEST_F(PhysicsTrigger, DisabledMoverIsInvisibleToTriggers) {
  CharacterController& guy = Mover("Guy", Vec3(0, 0, 0));
  guy.SetEnabled(false);
  guy.SetPositionDirect(Vec3(5, 0, 0));
  Frames(3);
  EXPECT_TRUE(log.entered.empty());
  guy.SetEnabled(true);
  Frames(1);
  EXPECT_EQ(log.entered, std::vector<std::string>{"Guy"});
  // Hidden and shown again while standing inside: a new entry.
  guy.gameObject().SetActive(false);
  Frames(1);
  guy.gameObject().SetActive(true);
  Frames(1);
  EXPECT_EQ(log.entered.size(), 2u);
}

TEST_F(PhysicsTrigger, OnlyEnabledComponentsOfTheTriggerObjectAreCalled) {
  TriggerLog& second = zone.gameObject().AddComponent<TriggerLog>();
  TriggerLog& off = zone.gameObject().AddComponent<TriggerLog>();
  off.SetEnabled(false);
  TriggerLog& onMover = Mover("Guy", Vec3(5, 0, 0)).gameObject().AddComponent<TriggerLog>();
  Frames(1);
  EXPECT_EQ(log.entered.size(), 1u);
  EXPECT_EQ(second.entered.size(), 1u);
  EXPECT_TRUE(off.entered.empty());
  EXPECT_TRUE(onMover.entered.empty());
}

TEST_F(PhysicsTrigger, WhatDoesNotReport) {
  // A wall that never moved, resting in the volume; another trigger volume; a
  // collider on the trigger's own object.
  Box("Wall", Vec3(5, 0.5f, 0.9f), Vec3(4, 1, 0.2f));
  MakeZone("OtherZone", Vec3(5.5f, 0.5f, 0));
  zone.gameObject().AddComponent<SphereCollider>();
  Frames(3);
  EXPECT_TRUE(log.entered.empty());
  // A wall moved into the volume has moved: it reports.
  BoxCollider& crate = Box("Crate", Vec3(10, 0.5f, 0), Vec3(0.5f));
  Frames(1);
  crate.transform().SetPosition(Vec3(5, 0.5f, 0));
  Frames(1);
  EXPECT_EQ(log.entered, std::vector<std::string>{"Crate"});
}

TEST_F(PhysicsTrigger, EventsComeInCreationOrderAndSurviveCallbacksThatDestroy) {
  Crusher& crusher = zone.gameObject().AddComponent<Crusher>();
  TriggerLog& after = zone.gameObject().AddComponent<TriggerLog>();
  for (const char* n : {"C", "A", "B"}) Mover(n, Vec3(20, 0, 0));
  Frames(1);
  // Arrive in the order B, A, C in space; reports follow creation order.
  for (const char* n : {"B", "A", "C"})
    world.Find(n)->GetComponent<CharacterController>()->SetPositionDirect(Vec3(5, 0, 0));
  Frames(1);
  EXPECT_EQ(crusher.seen, (std::vector<std::string>{"C", "A", "B"}));
  // Components before the crusher hear every entry; those after it none, as the
  // entering object is gone by then.
  EXPECT_EQ(log.entered, (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_TRUE(after.entered.empty());
  Frames(2);
  EXPECT_EQ(crusher.seen.size(), 3u);
}

TEST_F(PhysicsTrigger, FallingBodyEntersAVolume) {
  Floor();
  BoxCollider& crate = Box("Crate", Vec3(5, 4, 0), Vec3(0.5f));
  crate.gameObject().AddComponent<Rigidbody>();
  for (int i = 0; i < 90 && log.entered.empty(); ++i) Frames(1);
  EXPECT_EQ(log.entered, std::vector<std::string>{"Crate"});
}

}  // namespace
}  // namespace lk::test
