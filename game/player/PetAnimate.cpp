/*
 * Adds a turn about z scaled by frame time, so 360 gives one full turn a second at any frame rate.
 */
#include "game/player/PetAnimate.h"

#include "engine/core/Schema.h"
#include "engine/core/World.h"

namespace lk {

LK_REGISTER_COMPONENT(PetAnimate)

void PetAnimate::Describe(Schema& s) { s.Setting("rotateSpeed", &PetAnimate::rotateSpeed); }

void PetAnimate::Update() { transform().Rotate(Vec3(0.0f, 0.0f, rotateSpeed * world().time().deltaTime)); }

}  // namespace lk
