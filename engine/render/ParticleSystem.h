#pragma once
// A small CPU particle effect: points that leave the object in a cone around its
// forward axis, fly straight (with optional gravity) and die after their lifetime.
// Good enough to draw billboards; no curves, no collisions.
//
// Play state:
//   - Play() starts a stopped system from time 0 (it does nothing while playing);
//     it emits a burst of `burstCount` at the start of each cycle and `emissionRate`
//     particles per second for `duration` seconds, again and again when `loop`;
//   - a non-looping system stops emitting after `duration`; it is still playing until
//     its last particle dies, then it stops and runs its `stopAction`;
//   - Stop() ends emission at once (isPlaying false); the particles already out live
//     on unless asked to clear. Clear() removes the particles only.
//   - playOnAwake plays whenever the object becomes active; deactivating stops and
//     clears it.
// It advances in its own Update by game time. Its random numbers come from a
// generator of its own, so effects never shift the game's random sequence.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumField.h"
#include "engine/core/Random.h"
#include "engine/render/Color.h"

namespace lk {

enum class ParticleStopAction { None, Disable, Destroy };
LK_ENUM_NAMES(ParticleStopAction, "none", "disable", "destroy")
enum class ParticleSpace { Local, World };
LK_ENUM_NAMES(ParticleSpace, "local", "world")

class ParticleSystem : public Component {
  LK_COMPONENT(ParticleSystem)
 public:
  struct Particle {
    Vec3 position{0.0f};  // in the simulation space
    Vec3 velocity{0.0f};
    Color color;
    float size = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
  };

  bool playOnAwake = true;
  float duration = 5.0f;
  bool loop = true;
  float startDelay = 0.0f;
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  Color startColor = Color::White();
  float gravityModifier = 0.0f;  // times 9.81 down
  float emissionRate = 10.0f;    // per second
  int burstCount = 0;
  int maxParticles = 1000;
  float shapeAngle = 25.0f;  // half-angle of the emission cone, degrees
  ParticleSpace simulationSpace = ParticleSpace::Local;
  ParticleStopAction stopAction = ParticleStopAction::None;
  // Alpha falls linearly to 0 over each particle's life.
  bool fadeOut = false;
  uint32_t randomSeed = 1;

  // Whatever maxParticles says, one system holds at most this many particles, and a
  // looping cycle bursts at most kMaxCyclesPerStep times in one step.
  static constexpr int kMaxParticles = 100000;
  static constexpr int kMaxCyclesPerStep = 16;

  // Room for the particles of a typical system from the start (OnEnable makes room for
  // the system's own maximum), so that a burst mid-round takes no memory.
  static constexpr bool kReusable = true;
  ParticleSystem() { particles_.reserve(64); }
  // Made in the place of another, with its particle storage.
  explicit ParticleSystem(std::vector<Particle> kept) : particles_(std::move(kept)) {}
  std::vector<Particle> TakeBuffers() {
    std::vector<Particle> kept = std::move(particles_);
    kept.clear();
    return kept;
  }

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  // Emits now, in or out of play.
  void Emit(int count);
  // Advances by dt seconds (the per-frame step calls this with the frame's game time).
  void Simulate(float dt);

  bool isPlaying() const { return playing_; }
  // Playing or still showing particles.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  // Seconds since the current cycle began (the start delay included).
  float time() const { return time_; }
  size_t particleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // A particle's position in world space, whatever the simulation space.
  Vec3 WorldPosition(const Particle& p) const;

  static void Describe(Schema& s);
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  template <class F>
  void ForEachSystem(bool withChildren, F f);
  void Spawn();

  std::vector<Particle> particles_;
  Random rng_{1};
  bool playing_ = false;
  bool burstDone_ = false;
  float time_ = 0.0f;
  float emitCarry_ = 0.0f;
};

}  // namespace lk
