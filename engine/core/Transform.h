#pragma once
// Position, rotation and scale of a scene object, relative to its parent, and the
// ordered list of its children.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Types.h"

namespace lk {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // Local values, relative to the parent.
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
  }
  void SetLocalRotation(const Quat& q) {
    localRotation_ = q;
    Touch();
  }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
  }
  Vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vec3& degrees);

  // World values.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const;
  void SetEulerAngles(const Vec3& degrees);
  void SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
  }

  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;
  void LookAt(const Vec3& worldTarget, const Vec3& up = Vec3(0, 1, 0));
  void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
  void Rotate(const Vec3& eulerDegrees);  // about local axes

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const;
  Vec3 InverseTransformDirection(const Vec3& world) const;

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Keeps the world pose when worldPositionStays, else keeps the local values.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  // Direct child by name, or a path "A/B/C" through children.
  Transform* Find(std::string_view nameOrPath) const;
  const std::vector<Transform*>& children() const { return children_; }
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  Transform* root();
  bool IsChildOf(const Transform* ancestor) const;

  // Grows whenever any transform's local pose or parent changes. Caches of world
  // poses (physics shapes) compare it to skip revalidating when nothing moved.
  static uint64_t poseEpoch() { return poseEpoch_; }
  // The latest pose epoch at which this transform or one of its holders changed: its
  // world pose is the same as at epoch E when this is not above E. Lets a cache
  // revalidate only what moved instead of recomputing every world pose.
  uint64_t worldPoseStamp() const {
    uint64_t stamp = poseStamp_;
    for (const Transform* t = parent_; t; t = t->parent_) stamp = std::max(stamp, t->poseStamp_);
    return stamp;
  }
  // The transform whose change made pose epoch `epoch`, for the last kRecentChanges
  // epochs: a cache that synced a few epochs ago revalidates what those transforms
  // hold instead of visiting every transform it knows. An entry may be a transform
  // freed since: compare it with ones known to be alive before reading it.
  static constexpr uint64_t kRecentChanges = 1024;
  static const Transform* changedAt(uint64_t epoch) { return recent_[epoch % kRecentChanges]; }

 private:
  friend class GameObject;
  friend class World;
  void DetachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  uint64_t poseStamp_ = 0;  // the epoch of this transform's last own change
  static inline uint64_t poseEpoch_ = 0;
  static inline const Transform* recent_[kRecentChanges] = {};
  void Touch() {
    poseStamp_ = ++poseEpoch_;
    recent_[poseEpoch_ % kRecentChanges] = this;
  }
};

}  // namespace lk
