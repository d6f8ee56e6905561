#pragma once
// Position, rotation and scale of a scene object, relative to its parent, and the
// ordered list of its children.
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
  Transform* root();
  bool IsChildOf(const Transform* ancestor) const;

  // Whether this transform's local pose or parent changed since its world's change
  // list was last cleared (World::movedTransforms).
  bool inChangeList() const { return changeSlot_ != kNotListed; }

  // Marks this transform as one the interface lays out: from now on its changes are
  // also noted in its world's layout list (World::layoutMoves), and a parent change of
  // it, or of a child of it, counts in layoutParentChanges().
  void WatchForLayout() { layoutWatched_ = true; }
  bool watchedForLayout() const { return layoutWatched_; }
  // Parent changes of watched transforms and of their children, in every world.
  static uint64_t layoutParentChanges() { return layoutParentChanges_; }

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
  static constexpr uint32_t kNotListed = UINT32_MAX;
  uint32_t changeSlot_ = kNotListed;  // index in the world's change list
  uint32_t layoutSlot_ = kNotListed;  // index in the world's layout list
  bool layoutWatched_ = false;
  // The last eulerAngles() and the world rotation, bit for bit, they were computed from.
  mutable bool hasEuler_ = false;
  mutable Quat eulerOf_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable Vec3 euler_{0.0f};
  static inline uint64_t layoutParentChanges_ = 0;
  void Touch() {
    if (changeSlot_ == kNotListed) NoteChanged();
    if (layoutWatched_ && layoutSlot_ == kNotListed) NoteLayoutChanged();
  }
  void NoteChanged();
  void NoteLayoutChanged();
  // Counts a parent change of this transform when the layout watches it or its parent.
  void CountParentChange() {
    if (layoutWatched_ || (parent_ && parent_->layoutWatched_)) ++layoutParentChanges_;
  }
};

}  // namespace lk
