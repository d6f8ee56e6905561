#pragma once
// Advances every live Animator once per frame, after the waiting routines and physics
// (step 5 of the frame), in the order they became live.
#include <vector>

#include "engine/core/World.h"

namespace lk {

class Animator;

class AnimationSystem : public WorldSystem {
 public:
  AnimationSystem();
  static AnimationSystem* Of(World& w) { return w.GetSystem<AnimationSystem>(); }

  // After physics, so triggers set by trigger contacts are seen in the same frame.
  void AfterRoutines(World& world, float dt) override;

  void Add(Animator* a);
  void Remove(Animator* a);
  const std::vector<Animator*>& animators() const { return animators_; }

 private:
  std::vector<Animator*> animators_;
  std::vector<Animator*> snapshot_;  // the walk's copy of animators_, kept between frames
};

}  // namespace lk
