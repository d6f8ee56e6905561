/*
 * Draws a speed, scales it by frame time and turns by the negative, about 3.3 to 5 degrees a frame
 * at 60 frames a second.
 */
#include "game/player/Siren_Rotate.h"

#include "engine/core/Schema.h"
#include "engine/core/World.h"

namespace lk {

LK_REGISTER_COMPONENT(Siren_Rotate)

void Siren_Rotate::Describe(Schema& s) { s.ReadOnly("_transform", &Siren_Rotate::_transform); }

void Siren_Rotate::Update() {
  Transform* t = _transform.get();
  if (!t) return;
  const float speed = static_cast<float>(rng_.Range(200, 300));
  t->Rotate(Vec3(0.0f, 0.0f, -world().time().deltaTime * speed));
}

}  // namespace lk
