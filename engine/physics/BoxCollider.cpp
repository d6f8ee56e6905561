/*
 * Turns a stored centre and size into an oriented box for a given pose, and exposes both as
 * properties.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"

namespace lk {

LK_REGISTER_COMPONENT(BoxCollider)

geom::Shape BoxCollider::ShapeAt(const ColliderPose& pose) const {
  // abs keeps half extents positive under a mirrored scale: size 2 at scale -3 gives 3.
  return geom::MakeBox(pose.Point(center_), pose.rotation, glm::abs(size_ * pose.scale) * 0.5f);
}

void BoxCollider::Describe(Schema& s) {
  Collider::Describe(s);
  // Writes go through the setters so that ShapeChanged runs.
  s.Property(
      "center", [](const BoxCollider& c) { return c.center_; },
      [](BoxCollider& c, const Vec3& v) { c.SetCenter(v); });
  s.Property(
      "size", [](const BoxCollider& c) { return c.size_; },
      [](BoxCollider& c, const Vec3& v) { c.SetSize(v); });
}

}  // namespace lk
