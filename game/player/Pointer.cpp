#include "game/player/Pointer.h"

#include <cstring>
#include <limits>

#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "game/match/ButtonGenerator.h"

namespace lk {

LK_REGISTER_COMPONENT(Pointer)

void Pointer::Describe(Schema& s) {
  s.State("targetPos", &Pointer::targetPos);
  s.Operation("FindClosestButton", &Pointer::FindClosestButton);
}

// On equal distances the later generator wins; with all of them on the target stays,
// so the teleporter set on activation is kept.
void Pointer::FindClosestButton() {
  float best = std::numeric_limits<float>::infinity();
  const Vec3 here = transform().position();
  world().FindObjectsOfType(generators_);
  for (ButtonGenerator* g : generators_) {
    if (g->isPressed) continue;
    float d = Distance(g->transform().position(), here);
    if (d <= best) {
      targetPos = &g->transform();
      best = d;
    }
  }
}

// Only the heading counts: the model lies flipped over about its x axis.
void Pointer::LateUpdate() {
  Transform* target = targetPos.get();
  if (!target) return;
  Vec3 dir = Normalized(target->position() - transform().position());
  const Transform* parent = transform().parent();
  const Quat above = parent ? parent->rotation() : Quat(1.0f, 0.0f, 0.0f, 0.0f);
  if (hasAim_ && aim_.parent == parent && std::memcmp(&dir, &aim_.dir, sizeof dir) == 0 &&
      std::memcmp(&above, &aim_.above, sizeof above) == 0) {
    transform().SetLocalRotation(aim_.local);
    return;
  }
  transform().SetRotation(LookRotation(dir));
  Vec3 e = transform().eulerAngles();
  transform().SetEulerAngles(Vec3(180.0f, e.y, e.z));
  aim_ = {dir, parent, above, transform().localRotation()};
  hasAim_ = true;
}

}  // namespace lk
