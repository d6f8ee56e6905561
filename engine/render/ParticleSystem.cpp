#include "engine/render/ParticleSystem.h"

#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/render/RenderScene.h"

namespace lk {

LK_REGISTER_COMPONENT(ParticleSystem)

ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o),
      playOnAwake(o.playOnAwake),
      duration(o.duration),
      loop(o.loop),
      startDelay(o.startDelay),
      startLifetime(o.startLifetime),
      startSpeed(o.startSpeed),
      startSize(o.startSize),
      startColor(o.startColor),
      gravityModifier(o.gravityModifier),
      emissionRate(o.emissionRate),
      burstCount(o.burstCount),
      maxParticles(o.maxParticles),
      shapeAngle(o.shapeAngle),
      simulationSpace(o.simulationSpace),
      stopAction(o.stopAction),
      fadeOut(o.fadeOut),
      randomSeed(o.randomSeed) {}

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

bool ParticleSystem::isEmitting() const {
  if (!playing_ || time_ < startDelay) return false;
  return loop || time_ < startDelay + duration;
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == ParticleSpace::World ? p.position : transform().TransformPoint(p.position);
}

void ParticleSystem::Spawn() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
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
      particles_[i] = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    if (fadeOut) p.color.a = startColor.a * (1.0f - p.age / p.lifetime);
    ++i;
  }
  if (!playing_) return;

  const float before = time_;
  time_ += dt;
  const float cycle = duration > 0.0f ? duration : 0.0f;
  const float emitFrom = std::max(before, startDelay);
  const float emitTo = loop ? time_ : std::min(time_, startDelay + cycle);
  if (time_ >= startDelay && !burstDone_) {
    burstDone_ = true;
    Emit(burstCount);
  }
  if (emitTo > emitFrom && emissionRate > 0.0f) {
    emitCarry_ += (emitTo - emitFrom) * emissionRate;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
  }
  if (loop && cycle > 0.0f) {
    // A new cycle bursts again.
    while (time_ >= startDelay + cycle) {
      time_ -= cycle;
      Emit(burstCount);
    }
  }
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
  if (auto* rs = RenderScene::Of(world())) rs->Add(this);
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  if (auto* rs = RenderScene::Of(world())) rs->Remove(this);
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::Describe(Schema& s) {
  s.Field("playOnAwake", playOnAwake);
  s.Field("duration", duration);
  s.Field("loop", loop);
  s.Field("startDelay", startDelay);
  s.Field("startLifetime", startLifetime);
  s.Field("startSpeed", startSpeed);
  s.Field("startSize", startSize);
  s.Field("startColor", startColor);
  s.Field("gravityModifier", gravityModifier);
  s.Field("emissionRate", emissionRate);
  s.Field("burstCount", burstCount);
  s.Field("maxParticles", maxParticles);
  s.Field("shapeAngle", shapeAngle);
  s.Field("simulationSpace", simulationSpace);
  s.Field("stopAction", stopAction);
  s.Field("fadeOut", fadeOut);
  s.Field("randomSeed", randomSeed);
  s.Operation("Play", [this] { Play(); });
  s.Operation("Stop", [this] { Stop(); });
  s.Operation("Clear", [this] { Clear(); });
}

}  // namespace lk
