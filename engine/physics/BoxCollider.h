#pragma once
// A box, oriented and scaled with its object.
#include "engine/physics/Collider.h"

namespace lk {

class BoxCollider : public Collider {
  LK_COMPONENT(BoxCollider)

 public:
  // Its destructor unregisters it only while registered, which a destroyed one is not.
  static constexpr bool kReusable = true;
  const Vec3& center() const { return center_; }
  const Vec3& size() const { return size_; }
  void SetCenter(const Vec3& c) {
    center_ = c;
    ShapeChanged();
  }
  void SetSize(const Vec3& s) {
    size_ = s;
    ShapeChanged();
  }

  geom::Shape ShapeAt(const ColliderPose& pose) const override;
  static void Describe(Schema& s);

 private:
  Vec3 center_{0.0f};
  Vec3 size_{1.0f};
};

}  // namespace lk
