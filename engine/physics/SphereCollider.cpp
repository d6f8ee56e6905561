/*
 * Derives a sphere's world shape from its object's pose and routes described settings through the
 * setters, so each write reports a shape change.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"

namespace lk {

LK_REGISTER_COMPONENT(SphereCollider)

geom::Shape SphereCollider::ShapeAt(const ColliderPose& pose) const {
  // Without the absolute values a mirrored axis could lose to a smaller one: scale (-3, 1, 2)
  // turns radius 0.5 into 1.5, not 1.
  Vec3 s = glm::abs(pose.scale);
  return geom::MakeSphere(pose.Point(center_), radius_ * std::max({s.x, s.y, s.z}));
}

void SphereCollider::Describe(Schema& s) {
  Collider::Describe(s);
  s.Property(
      "center", [](const SphereCollider& c) { return c.center_; },
      [](SphereCollider& c, const Vec3& v) { c.SetCenter(v); });
  s.Property(
      "radius", [](const SphereCollider& c) { return c.radius_; },
      [](SphereCollider& c, float v) { c.SetRadius(v); });
}

}  // namespace lk
