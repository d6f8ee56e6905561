#pragma once
// A capsule along one local axis of its object (direction 0 = x, 1 = y, 2 = z).
// The height, end to end, scales with that axis; the radius with the larger of the
// other two.
#include "engine/physics/Collider.h"

namespace lk {

class CapsuleCollider : public Collider {
  LK_COMPONENT(CapsuleCollider)

 public:
  const Vec3& center() const { return center_; }
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }
  void SetCenter(const Vec3& c) {
    center_ = c;
    ShapeChanged();
  }
  void SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
  }
  void SetHeight(float h) {
    height_ = h;
    ShapeChanged();
  }
  // Out-of-range values are clamped to 0..2.
  void SetDirection(int axis);

  geom::Shape ShapeAt(const ColliderPose& pose) const override;
  static void Describe(Schema& s);

 private:
  Vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace lk
