#include "game/player/AnimateObject.h"

#include <cmath>

#include "engine/core/Schema.h"
#include "engine/core/World.h"

namespace lk {

LK_REGISTER_COMPONENT(AnimateObject)

void AnimateObject::Describe(Schema& s) {
  s.Setting("Obj", &AnimateObject::Obj);
  s.Setting("rotate", &AnimateObject::rotate);
  s.Setting("rotateSpeed", &AnimateObject::rotateSpeed);
  s.Setting("move", &AnimateObject::move);
  s.Setting("moveSpeed", &AnimateObject::moveSpeed);
  s.Setting("range", &AnimateObject::range);
  s.State("yStartPos", &AnimateObject::yStartPos);
  s.State("timer", &AnimateObject::timer);
  s.State("positionOrigin", &AnimateObject::positionOrigin);
}

void AnimateObject::Start() {
  if (GameObject* o = Obj.get()) yStartPos = o->transform().position().y;
}

void AnimateObject::Update() {
  if (rotate) RotateObject();
  if (move) MoveObject();
}

void AnimateObject::RotateObject() {
  if (GameObject* o = Obj.get())
    o->transform().Rotate(Vec3(0.0f, 0.0f, rotateSpeed * world().time().deltaTime));
}

// Reads the spun object's position but places its own object: the two are the same
// object in the scene, or the spun one sits under this one.
void AnimateObject::MoveObject() {
  GameObject* o = Obj.get();
  if (!o) return;
  positionOrigin = o->transform().position();
  timer += world().time().deltaTime * moveSpeed * kTwoPi;
  if (timer > kTwoPi) timer -= kTwoPi;
  transform().SetPosition(
      Vec3(positionOrigin.x, yStartPos + range * (1.0f - std::cos(timer)), positionOrigin.z));
}

}  // namespace lk
