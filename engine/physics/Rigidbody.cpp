/*
 * Keeps a body's settings and collects what game code asks of it between simulation steps. The
 * setters move nothing themselves: they store values, add up forces and raise flags for the next
 * step. Awake registers the body with its world's physics, when there is one.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace lk {

LK_REGISTER_COMPONENT(Rigidbody)

Rigidbody::~Rigidbody() {
  if (physics_) physics_->Unregister(this);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  modeDirty_ = true;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  velocity_ = v;
  velocityDirty_ = true;
  wakeRequested_ = true;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      pendingForce_ += force;
      break;
    case ForceMode::Impulse:
      // The impulse is divided by the mass as it is now, so 10 on a mass of 2 adds 5 to the
      // velocity. A mass of zero or less adds nothing, which avoids dividing by zero.
      pendingVelocityChange_ += mass > 0.0f ? force / mass : Vec3(0.0f);
      break;
    case ForceMode::VelocityChange:
      pendingVelocityChange_ += force;
      break;
  }
  wakeRequested_ = true;
}

void Rigidbody::Describe(Schema& s) {
  s.Setting("mass", &Rigidbody::mass);
  s.Setting("drag", &Rigidbody::drag);
  s.Setting("angularDrag", &Rigidbody::angularDrag);
  s.Setting("useGravity", &Rigidbody::useGravity);
  s.Property(
      "isKinematic", [](const Rigidbody& c) { return c.isKinematic_; },
      [](Rigidbody& c, bool v) { c.SetKinematic(v); });
  s.ReadOnly("velocity", &Rigidbody::velocity_);
}

void Rigidbody::Awake() {
  if (PhysicsWorld* pw = PhysicsWorld::Of(world())) pw->Register(this);
}

void Rigidbody::OnDestroy() {
  if (physics_) physics_->Unregister(this);
}

}  // namespace lk
