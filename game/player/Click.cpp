/*
 * Topples an object on a tap: the body is released from kinematic control first, then the whole
 * rotation is overwritten, so tilts from repeated taps do not add up, and effects that no longer
 * exist are skipped.
 */
#include "game/player/Click.h"

#include "engine/core/Random.h"
#include "engine/core/Schema.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"

namespace lk {

LK_REGISTER_COMPONENT(Click)

void Click::Describe(Schema& s) {
  s.Setting("rb", &Click::rb);
  s.Setting("particles", &Click::particles);
  s.Operation("OnMouseDown", &Click::OnMouseDown);
}

void Click::OnMouseDown() {
  if (Rigidbody* body = rb.get()) body->SetKinematic(false);
  const float x = static_cast<float>(Rng().Range(0, 180));
  const float y = static_cast<float>(Rng().Range(0, 180));
  const float z = static_cast<float>(Rng().Range(0, 180));
  transform().SetRotation(Euler(Vec3(x, y, z)));
  for (Ref<GameObject>& p : particles)
    if (GameObject* go = p.get()) go->SetActive(true);
}

}  // namespace lk
