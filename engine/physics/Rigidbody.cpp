#include "engine/physics/Rigidbody.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace lk {

LK_REGISTER_COMPONENT(Rigidbody)

Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic_(other.isKinematic_) {}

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

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  angularVelocity_ = w;
  velocityDirty_ = true;
  wakeRequested_ = true;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      pendingForce_ += force;
      break;
    case ForceMode::Impulse:
      pendingVelocityChange_ += mass > 0.0f ? force / mass : Vec3(0.0f);
      break;
    case ForceMode::VelocityChange:
      pendingVelocityChange_ += force;
      break;
  }
  wakeRequested_ = true;
}

void Rigidbody::Describe(Schema& s) {
  s.Field("mass", mass);
  s.Field("drag", drag);
  s.Field("angularDrag", angularDrag);
  s.Field("useGravity", useGravity);
  s.Property(
      "isKinematic", [this] { return isKinematic_; }, [this](bool v) { SetKinematic(v); });
  s.ReadOnly("velocity", velocity_);
}

void Rigidbody::Awake() {
  if (PhysicsWorld* pw = PhysicsWorld::Of(world())) pw->Register(this);
}

void Rigidbody::OnDestroy() {
  if (physics_) physics_->Unregister(this);
}

}  // namespace lk
