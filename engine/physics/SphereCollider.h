#pragma once
// A sphere; its radius grows with the largest axis of its object's scale.
#include "engine/physics/Collider.h"

namespace lk {

class SphereCollider : public Collider {
  LK_COMPONENT(SphereCollider)

 public:
  const Vec3& center() const { return center_; }
  float radius() const { return radius_; }
  void SetCenter(const Vec3& c) {
    center_ = c;
    ShapeChanged();
  }
  void SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
  }

  geom::Shape ShapeAt(const ColliderPose& pose) const override;
  static void Describe(Schema& s);

 private:
  Vec3 center_{0.0f};
  float radius_ = 0.5f;
};

}  // namespace lk
