/*
 * Links a collider to its world's physics and answers queries about that collider alone. Awake
 * registers it, and OnDestroy or the destructor unregisters it while physics_ is set. The queries
 * here rebuild the shape from the current transform on each call, so they do not depend on
 * registration.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace lk {

Collider::Collider() : creationOrder_(++nextCreationOrder_) {}

Collider::~Collider() {
  if (physics_) physics_->Unregister(this);
}

geom::Shape Collider::WorldShape() const { return ShapeAt(ColliderPose::Of(transform())); }

Bounds Collider::bounds() const {
  geom::Aabb box = WorldShape().WorldAabb();
  return Bounds::FromMinMax(box.min, box.max);
}

bool Collider::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) const {
  float len = glm::length(direction);
  // Written as negations so that NaN fails too; a zero direction could not be normalised below.
  if (!(len > 0.0f) || !(maxDistance >= 0.0f)) return false;
  // With a unit direction r.t is a world distance, whatever the length passed in.
  geom::Ray ray(origin, direction / len);
  geom::RayResult r;
  if (!geom::RayShape(ray, WorldShape(), maxDistance, r)) return false;
  hit.collider = const_cast<Collider*>(this);
  hit.distance = r.t;
  hit.point = origin + ray.dir * r.t;
  hit.normal = r.normal;
  return true;
}

Vec3 Collider::ClosestPoint(const Vec3& point) const { return geom::ClosestPoint(WorldShape(), point); }

void Collider::Describe(Schema& s) { s.Setting("isTrigger", &Collider::isTrigger); }

void Collider::ShapeChanged() {
  // Counted even while unregistered, when there is no physics world to notify.
  ++shapeVersion_;
  if (physics_) physics_->NoteShapeChanged();
}

void Collider::Awake() {
  if (PhysicsWorld* pw = PhysicsWorld::Of(world())) pw->Register(this);
}

void Collider::OnDestroy() {
  if (physics_) physics_->Unregister(this);
}

ColliderPose ColliderPose::Of(const Transform& t) {
  ColliderPose p;
  p.position = t.position();
  p.rotation = t.rotation();
  p.scale = t.lossyScale();
  return p;
}

}  // namespace lk
