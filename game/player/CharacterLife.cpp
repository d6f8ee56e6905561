#include "game/player/CharacterLife.h"

#include <algorithm>
#include <utility>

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

namespace {

// Which cone lists which character, as of a given count of list changes: a character no
// entry names is in no cone's list. One index serves every character of a frame, so a
// crowd costs the lists' length rather than characters times cones.
struct Sightings {
  uint32_t world = 0;
  uint64_t version = 0;
  bool built = false;
  std::vector<std::pair<const Transform*, const FieldOfView*>> entries;  // sorted
  std::vector<FieldOfView*> cones;                                       // reused by each build
};

Sightings& SightingsOf(World& world) {
  static Sightings s;
  const uint64_t version = FieldOfView::TargetsVersion();
  if (s.built && s.world == world.number() && s.version == version) return s;
  s.world = world.number();
  s.version = version;
  s.built = true;
  s.entries.clear();
  world.FindObjectsOfType<FieldOfView>(s.cones, true);
  // Room for a crowd in every cone from the first build on, so a round's builds take
  // nothing from the heap.
  const size_t room = s.cones.size() * std::min<size_t>(2 * s.cones.size(), 16);
  if (s.entries.capacity() < room) s.entries.reserve(room);
  for (const FieldOfView* cone : s.cones)
    for (const Ref<Transform>& t : cone->visibleTargets)
      if (const Transform* target = t.get()) s.entries.emplace_back(target, cone);
  std::sort(s.entries.begin(), s.entries.end());
  return s;
}

}  // namespace

void CharacterLife::Start() {
  anim_ = GetComponent<Animator>();
  // Every character of a round is in its scene from the start, hidden ones included.
  for (FieldOfView* cone : world().FindObjectsOfType<FieldOfView>(true))
    if (&cone->gameObject() != &gameObject()) cones_.emplace_back(cone);
  // By address, so a cone named by the index is found without visiting the others.
  std::sort(cones_.begin(), cones_.end(),
            [](const Ref<FieldOfView>& a, const Ref<FieldOfView>& b) { return a.raw() < b.raw(); });
}

bool CharacterLife::SeenByAnyCone() const {
  const Transform* me = &transform();
  const Sightings& index = SightingsOf(world());
  auto named = std::lower_bound(index.entries.begin(), index.entries.end(), me,
                                [](const auto& entry, const Transform* t) { return entry.first < t; });
  for (; named != index.entries.end() && named->first == me; ++named) {
    // Only the cones this character watches count: not its own, nor one made after it
    // started. A cone the index names may be gone since: its address is compared first.
    auto it = std::lower_bound(cones_.begin(), cones_.end(), named->second,
                               [](const Ref<FieldOfView>& r, const FieldOfView* c) { return r.raw() < c; });
    for (; it != cones_.end() && it->raw() == named->second; ++it) {
      const FieldOfView* cone = it->get();
      if (!cone || !cone->isActiveAndEnabled()) continue;
      for (const Ref<Transform>& t : cone->visibleTargets)
        if (t.get() == me) return true;
    }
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
