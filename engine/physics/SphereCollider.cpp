#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"

namespace lk {

LK_REGISTER_COMPONENT(SphereCollider)

geom::Shape SphereCollider::ShapeAt(const ColliderPose& pose) const {
  Vec3 s = glm::abs(pose.scale);
  return geom::MakeSphere(pose.Point(center_), radius_ * std::max({s.x, s.y, s.z}));
}

void SphereCollider::Describe(Schema& s) {
  Collider::Describe(s);
  s.Property(
      "center", [this] { return center_; }, [this](const Vec3& v) { SetCenter(v); });
  s.Property(
      "radius", [this] { return radius_; }, [this](float v) { SetRadius(v); });
}

}  // namespace lk
