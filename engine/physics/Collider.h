#pragma once
// Base of every collider: a solid or trigger volume on its object's layer that
// follows the object's world transform. Queries, triggers, the character mover and
// the rigid-body mirror all read colliders through PhysicsWorld.
//
// A collider takes part from its creation callback (Awake) until it is destroyed;
// while its object is inactive or the component is disabled every query and
// trigger skips it.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Geometry.h"

namespace lk {

class PhysicsWorld;
struct RaycastHit;

// The world pose a collider's shape is built from. Scale is the lossy world scale,
// as for every engine collider: a skewed hierarchy is approximated by it.
struct ColliderPose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};
  static ColliderPose Of(const Transform& t);
  Vec3 Point(const Vec3& local) const { return position + rotation * (scale * local); }
  bool operator==(const ColliderPose&) const = default;
};

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  // A trigger volume reports colliders that enter it and does not block movement.
  bool isTrigger = false;

  // The engine's query order: results of OverlapSphere and trigger events come in
  // this order, the order the colliders were created in (copies included).
  uint64_t creationOrder() const { return creationOrder_; }

  // The world-space shape at the current pose of the object.
  geom::Shape WorldShape() const;
  // The world-space shape the collider would have at this pose of its object.
  virtual geom::Shape ShapeAt(const ColliderPose& pose) const = 0;
  // World-space axis-aligned bounds at the current pose, disabled or not.
  Bounds bounds() const;
  // This collider alone, whatever its layer, trigger or enabled flag.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) const;
  Vec3 ClosestPoint(const Vec3& point) const;

  static void Describe(Schema& s);
  void Awake() override;
  void OnDestroy() override;

  // Bumped by every change to a shape setting; the physics cache of its world
  // compares it to know the cached shape is current.
  uint64_t shapeVersion() const { return shapeVersion_; }

 protected:
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  static inline uint64_t nextCreationOrder_ = 0;
  uint64_t creationOrder_;
  uint64_t shapeVersion_ = 0;
  PhysicsWorld* physics_ = nullptr;  // set while registered
  int proxy_ = -1;
};

}  // namespace lk
