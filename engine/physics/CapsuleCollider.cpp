/*
 * Builds a world-space capsule from the local settings and a pose; the schema writes those
 * settings through the setters, so loading or editing a value also reports a shape change.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"

namespace lk {

LK_REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::SetDirection(int axis) {
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}

geom::Shape CapsuleCollider::ShapeAt(const ColliderPose& pose) const {
  Vec3 s = glm::abs(pose.scale);
  int ax = direction_;
  float r = radius_ * std::max(s[(ax + 1) % 3], s[(ax + 2) % 3]);
  // With direction 1, radius 0.5, height 2 and scale (1, 2, 3), r is 1.5 and half is 2, so the
  // segment's ends lie 0.5 either side of the centre. Too small a height gives half = r: both ends
  // meet and the capsule is a sphere.
  float half = std::max(height_ * s[ax] * 0.5f, r);
  Vec3 axis(0.0f);
  axis[ax] = 1.0f;
  Vec3 c = pose.Point(center_);
  Vec3 w = pose.rotation * axis * (half - r);
  return geom::MakeCapsule(c - w, c + w, r);
}

void CapsuleCollider::Describe(Schema& s) {
  Collider::Describe(s);
  s.Property(
      "center", [](const CapsuleCollider& c) { return c.center_; },
      [](CapsuleCollider& c, const Vec3& v) { c.SetCenter(v); });
  s.Property(
      "radius", [](const CapsuleCollider& c) { return c.radius_; },
      [](CapsuleCollider& c, float v) { c.SetRadius(v); });
  s.Property(
      "height", [](const CapsuleCollider& c) { return c.height_; },
      [](CapsuleCollider& c, float v) { c.SetHeight(v); });
  s.Property(
      "direction", [](const CapsuleCollider& c) { return c.direction_; },
      [](CapsuleCollider& c, int v) { c.SetDirection(v); });
}

}  // namespace lk
