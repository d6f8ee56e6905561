#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"

namespace lk {

LK_REGISTER_SYSTEM(AnimationSystem)

AnimationSystem::AnimationSystem() {
  // Animators that start inactive join when first shown, mid-round: room for them now.
  animators_.reserve(256);
  snapshot_.reserve(256);
}

void AnimationSystem::Add(Animator* a) {
  if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimationSystem::Remove(Animator* a) {
  auto it = std::find(animators_.begin(), animators_.end(), a);
  if (it != animators_.end()) animators_.erase(it);
}

void AnimationSystem::AfterRoutines(World& world, float dt) {
  // Events may enable, disable or create animators: walk a copy and skip the ones
  // that left the list meanwhile (destroyed components stay allocated until the
  // end of the frame, so the pointers are still safe to compare).
  // The copy's storage is kept between frames (and taken out while in use).
  std::vector<Animator*> snapshot = std::move(snapshot_);
  snapshot.assign(animators_.begin(), animators_.end());
  for (Animator* a : snapshot) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) continue;
    a->Evaluate(a->unscaledTime ? world.time().unscaledDeltaTime : dt);
  }
  snapshot_ = std::move(snapshot);
}

}  // namespace lk
