/*
 * Works out world poses on demand by walking up the parent chain, so a moved ancestor leaves
 * nothing stale below it; the one cached result is the Euler triple. World setters convert into
 * the parent's space, store a local value and call Touch, which lists the transform with its world
 * once until that list is cleared. SetParent and DetachFromParent keep parent pointers and child
 * lists in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"

namespace lk {

void Transform::NoteChanged() { owner_->world().NoteMoved(*this); }
void Transform::NoteLayoutChanged() { owner_->world().NoteLayoutMoved(*this); }

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

void Transform::SetRotation(const Quat& q) {
  // Normalised because rounding in the inverse and the product would otherwise drift from unit
  // length; a root stores q as given.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
  Touch();
}

Vec3 Transform::eulerAngles() const {
  const Quat q = rotation();
  // The cached angles are tied to the rotation's bits, so a turn of any ancestor is noticed here
  // without a notification.
  if (!hasEuler_ || std::memcmp(&q, &eulerOf_, sizeof q) != 0) {
    euler_ = EulerAngles(q);
    eulerOf_ = q;
    hasEuler_ = true;
  }
  return euler_;
}
void Transform::SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }

Vec3 Transform::forward() const { return rotation() * Vec3(0, 0, 1); }
Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }
Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }

void Transform::LookAt(const Vec3& worldTarget, const Vec3& upDir) {
  Vec3 d = worldTarget - position();
  // A target closer than 1e-6 units gives no usable direction, so the rotation stays as it is.
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(LookRotation(d, upDir));
}

void Transform::Rotate(const Vec3& eulerDegrees) {
  localRotation_ = glm::normalize(localRotation_ * Euler(eulerDegrees));
  Touch();
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 local = TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::TransformPoint(const Vec3& local) const {
  Vec3 p = localRotation_ * (localScale_ * local) + localPosition_;
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  // Undoes TransformPoint in reverse: ancestors first, then offset, rotation and scale. Unrotated
  // at x = 10 with scale 2, world x 14 gives (14 - 10) / 2 = 2; an axis of scale 0 gives 0.
  p = glm::inverse(localRotation_) * (p - localPosition_);
  auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return Vec3(safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z));
}

Vec3 Transform::InverseTransformDirection(const Vec3& world) const {
  return glm::inverse(rotation()) * world;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  // Counted before the link is cut, because the count looks at the old parent's layout flag.
  CountParentChange();
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
  Touch();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && (newParent == this || newParent->IsChildOf(this))) return;  // would make a cycle
  // Read while the old parent is still attached, since these values depend on it.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  DetachFromParent();
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  CountParentChange();
  Touch();
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    // Under a parent scale of 0 the world scale is kept as the local one. World scale 6 under
    // parent scale 2 becomes 3.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
    localScale_ = Vec3(safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z));
  }
  owner_->OnParentChanged();
}

// "A/B" takes the first child named A, then its first child named B, without going back to try
// another A. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_) {
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// The walk starts at this transform, so it counts as its own child; SetParent relies on that walk
// to refuse cycles.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

}  // namespace lk
