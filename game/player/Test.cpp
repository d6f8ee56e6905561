/*
 * Takes the direction from this object's position to the target's, height included, and logs
 * nothing while no target is set.
 */
#include "game/player/Test.h"

#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "engine/math/MathUtil.h"

namespace lk {

LK_REGISTER_COMPONENT(Test)

void Test::Describe(Schema& s) { s.Setting("target", &Test::target); }

void Test::Update() {
  Transform* t = target.get();
  if (!t) return;
  Log::Infof("{}", Angle(transform().forward(), t->position() - transform().position()));
}

}  // namespace lk
