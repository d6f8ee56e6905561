/*
 * Drives a particle system through a stepped world and checks when it plays, emits, stops and
 * clears, where its particles go and that its randomness can be repeated. The fixture adds the
 * system to an inactive object, so a test can still change settings before activating it. Time
 * moves only through world steps, so the expected counts depend on the step length and on how many
 * steps ran before the check.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

namespace lk {
namespace {

struct Effect : ::testing::Test {
  World w;
  // Members initialise in declaration order: ps calls Add(), which needs go, which needs w.
  GameObject& go = w.CreateObject("Blood");
  ParticleSystem& ps = Add();

  ParticleSystem& Add() {
    go.SetActive(false);  // settings first, as scene data does, then wake it
    auto& p = go.AddComponent<ParticleSystem>();
    p.loop = false;
    p.duration = 1.0f;
    p.emissionRate = 0.0f;
    p.burstCount = 5;
    p.startLifetime = 0.5f;
    return p;
  }
  void Run(float seconds, float step = 0.1f) {
    // The slack absorbs rounding in the summed t, which could otherwise end just below seconds and
    // add a step.
    for (float t = 0; t < seconds - 1e-4f; t += step) w.Step(step);
  }
};

TEST_F(Effect, OneShotPlaysOnActivationStaysPlayingWhileParticlesLiveThenStops) {
  go.SetActive(true);
  EXPECT_TRUE(ps.isPlaying());
  w.Step(0.1f);
  EXPECT_EQ(ps.particleCount(), 5u);
  // This reaches 0.6 s, past the 0.5 s lifetime but inside the 1 s cycle; the next run reaches 1.1
  // s and ends it.
  Run(0.5f);
  EXPECT_EQ(ps.particleCount(), 0u);  // lifetime over
  EXPECT_TRUE(ps.isPlaying());        // the cycle still runs
  Run(0.5f);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_FALSE(ps.IsAlive());
  // Play again starts a new cycle with a new burst.
  ps.Play();
  w.Step(0.1f);
  EXPECT_EQ(ps.particleCount(), 5u);
}

TEST_F(Effect, StopActionDestroysTheEffectAtTheEndOfItsFrame) {
  ps.stopAction = ParticleStopAction::Destroy;
  // go and ps dangle once the object is destroyed, so only the handle may be asked afterwards.
  Ref<GameObject> handle(&go);
  go.SetActive(true);
  Run(1.0f);
  EXPECT_FALSE(handle.valid());
}

TEST_F(Effect, EmitsAtItsRateAndStopKeepsTheParticlesOut) {
  ps.burstCount = 0;
  ps.emissionRate = 10.0f;
  ps.loop = true;
  ps.startLifetime = 100.0f;
  go.SetActive(true);
  // Twenty steps at 10 per second give half a particle each, so the fraction must carry over
  // between steps.
  Run(1.0f, 0.05f);
  EXPECT_EQ(ps.particleCount(), 10u);
  ps.Stop();
  EXPECT_FALSE(ps.isPlaying());
  Run(0.5f);
  EXPECT_EQ(ps.particleCount(), 10u);
  ps.Stop(true, true);
  EXPECT_EQ(ps.particleCount(), 0u);
  // Hiding the object clears and stops it; showing plays it again.
  ps.Play();
  Run(0.5f);
  go.SetActive(false);
  EXPECT_EQ(ps.particleCount(), 0u);
  EXPECT_FALSE(ps.isPlaying());
}

TEST_F(Effect, ParticlesLeaveAlongForwardInsideTheConeAndSimulateInWorldSpace) {
  ps.simulationSpace = ParticleSpace::World;
  ps.shapeAngle = 10.0f;
  ps.startSpeed = 2.0f;
  go.transform().SetPosition({5, 0, 0});
  go.SetActive(true);
  w.Step(0.1f);
  ASSERT_EQ(ps.particleCount(), 5u);
  go.transform().SetPosition({100, 0, 0});  // world-space particles stay behind
  for (const auto& p : ps.particles()) {
    EXPECT_NEAR(p.position.x, 5.0f, 0.1f);
    // At speed 2 the 10 degree cone leaves z at least 1.970; the extra half degree lowers the
    // bound to 1.966 for rounding.
    EXPECT_GT(p.velocity.z, 2.0f * std::cos(glm::radians(10.5f)));
    EXPECT_EQ(ps.WorldPosition(p), p.position);
  }
}

TEST_F(Effect, NeverDrawsFromTheGamesRandomSequence) {
  ps.loop = true;
  ps.emissionRate = 50.0f;
  Rng().Seed(42);
  // This generator is never touched by the world, so equal next values show that nothing drew from
  // Rng() during the run.
  Random reference(42);
  go.SetActive(true);
  Run(1.0f);
  EXPECT_GT(ps.particleCount(), 0u);
  EXPECT_EQ(Rng().NextUInt(), reference.NextUInt());

  // And the same seed gives the same effect.
  World w2;
  GameObject& twin = w2.CreateObject("Twin");
  twin.SetActive(false);
  auto& p2 = twin.AddComponent<ParticleSystem>();
  ps.schema().CopySettings(ps, p2);
  twin.SetActive(true);
  // Clearing and replaying puts the used system at the start of a cycle, level with its fresh
  // twin.
  ps.Stop(true, true);
  ps.Play();
  w.Step(0.1f);
  w2.Step(0.1f);
  ASSERT_EQ(ps.particleCount(), p2.particleCount());
  for (size_t i = 0; i < ps.particleCount(); ++i)
    EXPECT_EQ(ps.particles()[i].velocity, p2.particles()[i].velocity);
}

}  // namespace
}  // namespace lk
