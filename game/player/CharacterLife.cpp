#include "game/player/CharacterLife.h"

#include "engine/animation/Animator.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "game/agents/FieldOfView.h"

namespace lk {

LK_REGISTER_COMPONENT(CharacterLife)

void CharacterLife::Describe(Schema& s) {
  s.Setting("cooldown", &CharacterLife::cooldown);
  s.ReadOnly("seen", &CharacterLife::seen_);
}

void CharacterLife::Start() {
  anim_ = GetComponent<Animator>();
  // Every character of a round is in its scene from the start, hidden ones included.
  for (FieldOfView* cone : world().FindObjectsOfType<FieldOfView>(true))
    if (&cone->gameObject() != &gameObject()) cones_.emplace_back(cone);
}

bool CharacterLife::SeenByAnyCone() const {
  const Transform* me = &transform();
  for (const Ref<FieldOfView>& ref : cones_) {
    const FieldOfView* cone = ref.get();
    if (!cone || !cone->isActiveAndEnabled()) continue;
    for (const Ref<Transform>& t : cone->visibleTargets)
      if (t.get() == me) return true;
  }
  return false;
}

void CharacterLife::Update() {
  const bool was = seen_;
  seen_ = SeenByAnyCone();
  if (!seen_ || was) return;
  Animator* anim = anim_.get();
  if (!anim || !(anim->IsInState("Idle") || anim->IsInState("Run"))) return;
  const double now = world().time().time;
  if (now - lastFlinch_ < cooldown) return;
  lastFlinch_ = now;
  anim->SetTrigger("flinch");
}

}  // namespace lk
