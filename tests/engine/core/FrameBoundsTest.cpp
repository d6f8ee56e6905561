// No setting can make one frame endless: each loop that consumes time runs a bounded
// number of times per frame, whatever the values it is given.
#include <gtest/gtest.h>

#include <limits>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/core/TestComponents.h"

namespace lk {
namespace {

// Both members renew themselves without end: Spin waits again after each resume, and Again books
// its next call from inside the current one. Only the world's scheduling can end a frame.
struct Looper : Component {
  LK_COMPONENT(Looper)
 public:
  int resumes = 0;
  int calls = 0;
  Routine Spin(float wait) {
    for (;;) {
      ++resumes;
      co_await WaitForSeconds(wait);
    }
  }
  void Again() {
    ++calls;
    Invoke([this] { Again(); }, 0.0f);
  }
};

TEST(FrameBounds, ARoutineWaitingNothingResumesOncePerFrame) {
  // NaN belongs here because every ordered comparison with it is false, so a due-time test can go
  // either way. That is why the check below sets an upper limit, not an exact count.
  const float waits[] = {0.0f, -1.0f, std::numeric_limits<float>::denorm_min(),
                         -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  for (float wait : waits) {
    SCOPED_TRACE(wait);
    World w;
    auto& l = w.CreateObject("L").AddComponent<Looper>();
    l.StartRoutine(l.Spin(wait));
    const int started = l.resumes;  // the body runs up to its first wait at once
    for (int i = 0; i < 5; ++i) w.Step(1.0f / 60);
    EXPECT_LE(l.resumes - started, 5);
  }
}

// A call booked while delayed calls are being run has to wait for the next frame, even with zero
// delay. Five steps therefore give exactly five calls.
TEST(FrameBounds, ADelayedCallThatSchedulesItselfRunsOncePerFrame) {
  World w;
  auto& l = w.CreateObject("L").AddComponent<Looper>();
  l.Invoke([&l] { l.Again(); }, 0.0f);
  for (int i = 0; i < 5; ++i) w.Step(1.0f / 60);
  EXPECT_EQ(l.calls, 5);
}

struct BoundedEffect : ::testing::Test {
  World w;
  GameObject& go = w.CreateObject("Fx");
  // Members initialize in declaration order, so w and go must stay above ps. Add switches the
  // object off first, letting each test set its values before activation.
  ParticleSystem& ps = Add();
  ParticleSystem& Add() {
    go.SetActive(false);
    return go.AddComponent<ParticleSystem>();
  }
};

TEST_F(BoundedEffect, ACycleFarShorterThanAFrameEndsTheFrame) {
  // At 1e-12 seconds a cycle, one frame of 1/60 second spans about 17 billion cycles, too many to
  // step through singly.
  for (float duration : {1e-12f, std::numeric_limits<float>::denorm_min(), 1e-7f}) {
    SCOPED_TRACE(duration);
    ps.loop = true;
    ps.duration = duration;
    ps.burstCount = 3;
    ps.maxParticles = 50;
    go.SetActive(true);
    for (int i = 0; i < 3; ++i) w.Step(1.0f / 60);
    EXPECT_LE(ps.particleCount(), 50u);
    go.SetActive(false);
  }
  // A start delay so large that adding the cycle to it changes nothing.
  ps.startDelay = 1e9f;
  // Floats near 1e9 are 64 apart, so adding 0.001 rounds back to the same number and a loop
  // advancing by whole cycles would never move.
  ps.duration = 1e-3f;
  go.SetActive(true);
  ps.Simulate(2e9f);
  EXPECT_LE(ps.particleCount(), 50u);
}

TEST_F(BoundedEffect, HugeCountsAndRatesAreCappedNotOverflowed) {
  ps.maxParticles = std::numeric_limits<int>::max();
  ps.burstCount = std::numeric_limits<int>::max();
  // One frame at this rate asks for about 5e36 particles, far beyond an int. The long lifetime
  // below keeps particles from expiring, so the count can sit exactly at the cap.
  ps.emissionRate = 3e38f;
  ps.startLifetime = 1e30f;
  go.SetActive(true);
  w.Step(1.0f / 60);
  w.Step(1.0f / 60);
  EXPECT_EQ(ps.particleCount(), static_cast<size_t>(ParticleSystem::kMaxParticles));
  ps.Emit(std::numeric_limits<int>::max());
  EXPECT_EQ(ps.particleCount(), static_cast<size_t>(ParticleSystem::kMaxParticles));
}

TEST(FrameBounds, AnimatorWithATinyLoopOrAHugeSpeedEndsItsFrame) {
  struct Case {
    float length;
    float speed;
  };
  // At speed 3e38 one frame covers about 5e36 seconds of clip time, each second another loop with
  // its event.
  for (const Case& c : {Case{1e-9f, 1.0f}, Case{1e-30f, 1.0f}, Case{1.0f, 3e38f}, Case{1e-9f, 3e38f}}) {
    SCOPED_TRACE(testing::Message() << c.length << " at speed " << c.speed);
    std::string error;
    auto controller = AnimatorController::FromJson(
        Json::parse(R"({"states": [{"name": "Spin", "clip": {"length": )" + std::to_string(c.length) +
                    R"(, "loop": true, "events": [{"time": 0, "function": "Tick"}]}}]})"),
        error);
    if (!controller) {  // a length printed as 0 is refused by the controller itself
      EXPECT_FALSE(error.empty());
      continue;
    }
    controller->states[0].clip.length = c.length;
    controller->states[0].clip.events[0].time = 0.0f;
    World w;
    GameObject& go = w.CreateObject("A");
    auto& anim = go.AddComponent<Animator>();
    anim.controller = controller;
    anim.speed = c.speed;
    for (int i = 0; i < 3; ++i) w.Step(1.0f / 60);
    // Getting here is the result being tested; an unbounded loop would hang in Step.
    SUCCEED();
  }
}

}  // namespace
}  // namespace lk
