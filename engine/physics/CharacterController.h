#pragma once
// The capsule character mover. The capsule stands upright whatever the object's
// rotation; its radius scales with the larger horizontal scale axis and its height
// with the vertical one. It is a collider like the others: queries and trigger
// volumes see it, and disabling the component hides it from both.
//
// Move(displacement) collides and slides against every enabled non-trigger
// collider (walls, floors, other movers) except those of its own object and its
// children: the motion is cut into sub-steps of at most half the radius, and after
// each one the capsule is pushed out of whatever it overlaps. A fast mover
// therefore never passes through a wall, however thin. Surfaces no steeper than
// slopeLimit are floors: the capsule is pushed out along their normal, so it walks
// up gentle slopes. Anything steeper is a wall, pushed out of sideways only, unless
// its top is no more than stepOffset above the capsule's bottom: then the capsule
// steps up onto it. Contacts within skinWidth count for the collision flags and
// for isGrounded without pushing. Move applies no gravity (stepping off a ledge
// leaves the mover at its height), and a disabled mover does not move.
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace lk {

enum CollisionFlags : uint8_t {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4,
};

class CharacterController final : public Collider {
  LK_COMPONENT(CharacterController)

 public:
  const Vec3& center() const { return center_; }
  float radius() const { return radius_; }
  float height() const { return height_; }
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

  float skinWidth = 0.08f;
  float stepOffset = 0.3f;
  float slopeLimit = 45.0f;  // degrees from up
  // Moves shorter than this are ignored.
  float minMoveDistance = 0.0f;

  // Returns the collision flags of this move.
  uint8_t Move(const Vec3& displacement);
  // Places the capsule without collision (teleports, the automation runner).
  void SetPositionDirect(const Vec3& position);

  bool isGrounded() const { return (flags_ & kCollidedBelow) != 0; }
  uint8_t collisionFlags() const { return flags_; }
  // Of the last move, per second of game time.
  Vec3 velocity() const { return velocity_; }

  geom::Shape ShapeAt(const ColliderPose& pose) const override;
  static void Describe(Schema& s);

 private:
  Vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  uint8_t flags_ = kCollidedNone;
  Vec3 velocity_{0.0f};
  bool grounded_ = false;
  std::vector<Collider*> near_;  // what a sub-step may touch; kept between moves
};

}  // namespace lk
