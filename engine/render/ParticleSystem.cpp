/*
 * Runs a particle emitter frame by frame. Update hands the frame time to Simulate, which first
 * ages and moves the living particles and then, while playing, works out how many are due and has
 * Emit spawn them up to the cap. Stopping only ends the births, so living particles still run out
 * their time unless they are cleared. Enabling adds the system to the render scene; disabling
 * removes it and drops its particles.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/render/RenderScene.h"

namespace lk {

LK_REGISTER_COMPONENT(ParticleSystem)

template <class F>
void ParticleSystem::ForEachSystem(bool withChildren, F f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>()) f(*p);
  // An inactive holder still answers for itself.
  if (!gameObject().activeInHierarchy()) f(*this);
}

void ParticleSystem::Play(bool withChildren) {
  ForEachSystem(withChildren, [](ParticleSystem& p) {
    // A system already playing is left alone, so Play does not restart it. Otherwise the clock and
    // the generator start over, and the same randomSeed gives the same sequence of draws.
    if (p.playing_) return;
    p.playing_ = true;
    p.time_ = 0.0f;
    p.emitCarry_ = 0.0f;
    p.burstDone_ = false;
    p.rng_.Seed(p.randomSeed);
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForEachSystem(withChildren, [clear](ParticleSystem& p) {
    p.playing_ = false;
    if (clear) p.particles_.clear();
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEachSystem(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == ParticleSpace::World ? p.position : transform().TransformPoint(p.position);
}

void ParticleSystem::Spawn() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  // Directions fill a cone around +z, shapeAngle being its half angle. Swapping the two draws
  // would change what a given seed produces.
  float tilt = glm::radians(rng_.Range(0.0f, shapeAngle));
  float around = glm::radians(rng_.Range(0.0f, 360.0f));
  Vec3 dir(std::sin(tilt) * std::cos(around), std::sin(tilt) * std::sin(around), std::cos(tilt));
  Particle p;
  p.color = startColor;
  p.size = startSize;
  p.lifetime = startLifetime;
  if (simulationSpace == ParticleSpace::World) {
    p.position = transform().position();
    p.velocity = transform().rotation() * dir * startSpeed;
  } else {
    p.velocity = dir * startSpeed;
  }
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  // The count may come from any setting or script; what does not fit is not even tried.
  const int room = std::min(maxParticles, kMaxParticles) - static_cast<int>(particles_.size());
  // room is negative when maxParticles was lowered below the living count, and then the loop does
  // not run.
  count = std::min(count, room);
  for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0.0f) dt = 0.0f;
  // Existing particles age and move first; the ones born this step start fresh.
  const Vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle takes the dead one's place and i stays put, so it is processed next.
      // Removal is cheap but does not keep the order.
      particles_[i] = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    if (fadeOut) p.color.a = startColor.a * (1.0f - p.age / p.lifetime);
    ++i;
  }
  // A stopped system ends here, so stopAction does not run for it, even once its last particle has
  // died.
  if (!playing_) return;

  const float before = time_;
  time_ += dt;
  const float cycle = duration > 0.0f ? duration : 0.0f;
  // Only the part of the step inside the emitting time counts. With startDelay 1, a step from 0.75
  // to 1.5 emits for 0.5 seconds; at a rate of 5 that is 2.5, so 2 are born and 0.5 is carried
  // over.
  const float emitFrom = std::max(before, startDelay);
  const float emitTo = loop ? time_ : std::min(time_, startDelay + cycle);
  if (time_ >= startDelay && !burstDone_) {
    burstDone_ = true;
    Emit(burstCount);
  }
  if (emitTo > emitFrom && emissionRate > 0.0f) {
    emitCarry_ += (emitTo - emitFrom) * emissionRate;
    // More than the cap can never be born in one step (and would not fit an int).
    if (!(emitCarry_ < static_cast<float>(kMaxParticles))) emitCarry_ = static_cast<float>(kMaxParticles);
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
  }
  if (loop && cycle > 0.0f) {
    // A new cycle bursts again. A cycle shorter than a step would repeat without end (or,
    // below the float step of time_, never move time_ at all): past a few cycles the rest
    // of the step is skipped in one go.
    for (int cycles = 0; time_ >= startDelay + cycle; ++cycles) {
      if (cycles == kMaxCyclesPerStep) {
        time_ = startDelay + std::fmod(time_ - startDelay, cycle);
        break;
      }
      // Lands at or after startDelay, so the delay is waited out only once and the overshoot is
      // kept: delay 1, cycle 2 and time 3.25 give 1.25.
      time_ -= cycle;
      Emit(burstCount);
    }
  }
  // Particles can outlive the duration, so a system that does not loop is finished only when the
  // last one is gone.
  if (!loop && time_ >= startDelay + cycle && particles_.empty()) {
    playing_ = false;
    switch (stopAction) {
      case ParticleStopAction::None:
        break;
      case ParticleStopAction::Disable:
        gameObject().SetActive(false);
        break;
      case ParticleStopAction::Destroy:
        world().Destroy(&gameObject());
        break;
    }
  }
}

void ParticleSystem::Update() { Simulate(world().time().deltaTime); }

void ParticleSystem::OnEnable() {
  // A negative maxParticles would turn into a huge size_t without the clamp. Above 1024 the array
  // grows as needed.
  particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 1024)));
  if (auto* rs = RenderScene::Of(world())) rs->Add(this);
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  if (auto* rs = RenderScene::Of(world())) rs->Remove(this);
  // Play ignores a system that is playing, so without this reset enabling it again would resume
  // the old clock without a new first burst.
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::Describe(Schema& s) {
  s.Setting("playOnAwake", &ParticleSystem::playOnAwake);
  s.Setting("duration", &ParticleSystem::duration);
  s.Setting("loop", &ParticleSystem::loop);
  s.Setting("startDelay", &ParticleSystem::startDelay);
  s.Setting("startLifetime", &ParticleSystem::startLifetime);
  s.Setting("startSpeed", &ParticleSystem::startSpeed);
  s.Setting("startSize", &ParticleSystem::startSize);
  s.Setting("startColor", &ParticleSystem::startColor);
  s.Setting("gravityModifier", &ParticleSystem::gravityModifier);
  s.Setting("emissionRate", &ParticleSystem::emissionRate);
  s.Setting("burstCount", &ParticleSystem::burstCount);
  s.Setting("maxParticles", &ParticleSystem::maxParticles);
  s.Setting("shapeAngle", &ParticleSystem::shapeAngle);
  s.Setting("simulationSpace", &ParticleSystem::simulationSpace);
  s.Setting("stopAction", &ParticleSystem::stopAction);
  s.Setting("fadeOut", &ParticleSystem::fadeOut);
  s.Setting("randomSeed", &ParticleSystem::randomSeed);
  s.Operation("Play", [](ParticleSystem& p) { p.Play(); });
  s.Operation("Stop", [](ParticleSystem& p) { p.Stop(); });
  s.Operation("Clear", [](ParticleSystem& p) { p.Clear(); });
}

}  // namespace lk
