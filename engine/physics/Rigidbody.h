#pragma once
// A body moved by the rigid-body simulation. Its shape is the non-trigger
// colliders on its own object. A kinematic body follows its transform and pushes
// what it meets; switching kinematic off hands the object to the simulation, which
// moves it under gravity and contacts with every other collider (static colliders
// and character movers take part as immovable shapes).
//
// The simulation steps after routines each frame, in fixed steps of 1/60 s of game
// time; velocities and forces set in between apply at the next step.
#include "engine/core/Component.h"
#include "engine/math/Types.h"

namespace lk {

class PhysicsWorld;
struct RigidbodyState;

enum class ForceMode {
  Force,           // mass * distance / time^2, over the next step
  Impulse,         // mass * distance / time, at once
  VelocityChange,  // distance / time, at once, whatever the mass
};

class Rigidbody : public Component {
  LK_COMPONENT(Rigidbody)

 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  float mass = 1.0f;
  float drag = 0.0f;          // linear damping, per second
  float angularDrag = 0.05f;  // angular damping, per second
  bool useGravity = true;

  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);

  // As of the last step, or as set since.
  Vec3 velocity() const { return velocity_; }
  void SetVelocity(const Vec3& v);
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);

  static void Describe(Schema& s);
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class BulletScene;
  bool isKinematic_ = false;
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
  Vec3 pendingForce_{0.0f};
  Vec3 pendingVelocityChange_{0.0f};
  bool velocityDirty_ = false;
  bool modeDirty_ = true;
  bool wakeRequested_ = false;
  bool sleeping_ = false;
  PhysicsWorld* physics_ = nullptr;
};

}  // namespace lk
