#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace lk {

LK_REGISTER_COMPONENT(CharacterController)

namespace {
// Sub-steps of a move are at most this fraction of the radius: the capsule can
// then never get past the middle of anything it overlaps, so the push out always
// goes back the way it came.
constexpr float kStepFraction = 0.5f;
constexpr int kMaxMoveSteps = 1024;
constexpr int kResolveIterations = 4;
// Room for this many nearby solids from the first move: the list rarely grows later.
constexpr size_t kNearRoom = 32;
}  // namespace

geom::Shape CharacterController::ShapeAt(const ColliderPose& pose) const {
  Vec3 s = glm::abs(pose.scale);
  float r = radius_ * std::max(s.x, s.z);
  float half = std::max(height_ * s.y * 0.5f, r);
  Vec3 c = pose.Point(center_);
  Vec3 w(0.0f, half - r, 0.0f);
  return geom::MakeCapsule(c - w, c + w, r);
}

uint8_t CharacterController::Move(const Vec3& displacement) {
  flags_ = kCollidedNone;
  velocity_ = Vec3(0.0f);
  PhysicsWorld* physics = isActiveAndEnabled() ? PhysicsWorld::Of(world()) : nullptr;
  if (!physics) {
    grounded_ = false;
    return flags_;
  }
  Transform& t = transform();
  ColliderPose pose = ColliderPose::Of(t);
  const Vec3 start = pose.position;
  Vec3 motion = displacement;
  float len = glm::length(motion);
  if (!(len >= minMoveDistance) || !std::isfinite(len)) {
    motion = Vec3(0.0f);
    len = 0.0f;
  }

  geom::Shape capsule = ShapeAt(pose);
  const Vec3 offA = capsule.a - start, offB = capsule.b - start;
  const float r = capsule.radius;
  const float bottom = std::min(offA.y, offB.y) - r;
  const float skin = std::max(skinWidth, 0.0f);
  const float walkable = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f))) - 1e-4f;
  float maxStep = std::max(r * kStepFraction, 1e-3f);
  int steps = std::clamp(static_cast<int>(std::ceil(len / maxStep)), 1, kMaxMoveSteps);
  Vec3 delta = motion / static_cast<float>(steps);

  std::vector<Collider*>& near = near_;
  if (near.capacity() < kNearRoom) near.reserve(kNearRoom);
  Vec3 pos = start;
  for (int step = 0; step < steps; ++step) {
    pos += delta;
    Vec3 a = pos + offA, b = pos + offB;
    geom::Aabb box{glm::min(a, b) - Vec3(r + skin), glm::max(a, b) + Vec3(r + skin)};
    near.clear();
    physics->CollectSolids(box, near);
    std::sort(near.begin(), near.end(),
              [](const Collider* x, const Collider* y) { return x->creationOrder() < y->creationOrder(); });
    for (int iter = 0; iter < kResolveIterations; ++iter) {
      bool pushed = false;
      for (Collider* c : near) {
        if (c == this || &c->gameObject() == &gameObject() || c->transform().IsChildOf(&t)) continue;
        const geom::Shape* shape = physics->ShapeOf(c);
        if (!shape) continue;
        geom::Contact k = geom::CapsuleContact(pos + offA, pos + offB, r, *shape);
        if (k.depth <= -skin) continue;
        bool floor = k.normal.y >= walkable;
        if (iter == 0 || k.depth > 0.0f)
          flags_ |= floor ? kCollidedBelow : (k.normal.y <= -0.7f ? kCollidedAbove : kCollidedSides);
        if (k.depth <= 1e-6f) continue;
        Vec3 push = k.normal * k.depth;
        if (!floor) {
          float feet = pos.y + bottom;
          float top = shape->WorldAabb().max.y;
          if (top > feet && top - feet <= stepOffset) {
            // Low enough to step onto: stand on its top.
            push = Vec3(0.0f, top - feet, 0.0f);
          } else {
            // A wall: push out sideways only, so walls never lift the mover.
            Vec3 flat(k.normal.x, 0.0f, k.normal.z);
            float l = glm::length(flat);
            if (l > 0.1f) push = flat / l * (k.depth / l);
          }
        }
        pos += push;
        pushed = true;
      }
      if (!pushed) break;
    }
  }

  // A root that ends where it began keeps its position bit for bit: writing it back
  // would only list the transform as moved, and every query after would look again.
  if (t.parent() || std::memcmp(&pos, &start, sizeof pos) != 0) t.SetPosition(pos);
  float dt = world().time().deltaTime;
  velocity_ = dt > 0.0f ? (pos - start) / dt : Vec3(0.0f);
  grounded_ = isGrounded();
  return flags_;
}

void CharacterController::SetPositionDirect(const Vec3& position) { transform().SetPosition(position); }

void CharacterController::Describe(Schema& s) {
  Collider::Describe(s);
  s.Property(
      "center", [](const CharacterController& c) { return c.center_; },
      [](CharacterController& c, const Vec3& v) { c.SetCenter(v); });
  s.Property(
      "radius", [](const CharacterController& c) { return c.radius_; },
      [](CharacterController& c, float v) { c.SetRadius(v); });
  s.Property(
      "height", [](const CharacterController& c) { return c.height_; },
      [](CharacterController& c, float v) { c.SetHeight(v); });
  s.Setting("skinWidth", &CharacterController::skinWidth);
  s.Setting("stepOffset", &CharacterController::stepOffset);
  s.Setting("slopeLimit", &CharacterController::slopeLimit);
  s.Setting("minMoveDistance", &CharacterController::minMoveDistance);
  s.ReadOnly("isGrounded", &CharacterController::grounded_);
  s.ReadOnly("velocity", &CharacterController::velocity_);
}

}  // namespace lk
