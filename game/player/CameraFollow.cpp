/*
 * Moves the camera rig in two stages: the named views only write offsetPosition (the start and end
 * views also set inPlay), and Refresh, called from LateUpdate, reads those fields and closes part
 * of the gap. A change of view is therefore a glide, not a cut. Shake works the same way, storing
 * a strength and a countdown that Refresh uses up. Without a target Refresh returns at once, and a
 * running shake waits with it.
 */
#include "game/player/CameraFollow.h"

#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"

namespace lk {

LK_REGISTER_COMPONENT(CameraFollow)

InstanceSlot<CameraFollow> CameraFollow::instance;

void CameraFollow::Describe(Schema& s) {
  s.Setting("target", &CameraFollow::target);
  s.Setting("offsetPosition", &CameraFollow::offsetPosition);
  s.Setting("lookAt", &CameraFollow::lookAt);
  s.Setting("smoothStep", &CameraFollow::smoothStep);
  s.State("inPlay", &CameraFollow::inPlay);
  s.Operation("StartGameCamera", &CameraFollow::StartGameCamera);
  s.Operation("EndGameCamera", &CameraFollow::EndGameCamera);
  s.Operation("MainMenuCamera", &CameraFollow::MainMenuCamera);
  s.Operation("Follow", &CameraFollow::Follow);
  s.Operation("CustomizeGameCamera", &CameraFollow::CustomizeGameCamera);
  s.Operation("SwordShopCamera", &CameraFollow::SwordShopCamera);
  s.Operation("HatShopCamera", &CameraFollow::HatShopCamera);
  s.Operation("Refresh", &CameraFollow::Refresh);
}

void CameraFollow::StartGameCamera() {
  offsetPosition = Vec3(0.0f, 11.0f, -10.0f);
  inPlay = true;
}

void CameraFollow::EndGameCamera() {
  offsetPosition = Vec3(0.0f, 3.0f, -3.0f);
  inPlay = false;
}

void CameraFollow::SetEndView() {
  if (CameraFollow* rig = instance.get()) rig->EndGameCamera();
}

void CameraFollow::MainMenuCamera() { offsetPosition = Vec3(0.0f, 3.0f, -3.0f); }
void CameraFollow::Follow(const std::string& objectName) {
  GameObject* point = world().Find(objectName, true);
  if (!point) {
    Log::Warningf("Camera: no object named \"{}\" to follow; the target stays", objectName);
    return;
  }
  target = &point->transform();
}

void CameraFollow::CustomizeGameCamera() { offsetPosition = Vec3(0.0f, 2.0f, -3.0f); }
void CameraFollow::SwordShopCamera() { offsetPosition = Vec3(-2.0f, 1.0f, -1.5f); }
void CameraFollow::HatShopCamera() { offsetPosition = Vec3(-0.5f, 3.25f, -2.2f); }

void CameraFollow::Shake(float amplitude, float seconds) {
  if (seconds <= 0.0f) return;
  // Strength left in the running jolt, which fades in a straight line: 0.4 over 0.5 s is down to
  // 0.2 after 0.25 s, so a new 0.3 takes over and a new 0.1 is dropped.
  const float now = shakeLeft_ > 0.0f ? shakeAmplitude_ * shakeLeft_ / shakeLength_ : 0.0f;
  if (amplitude < now) return;
  shakeAmplitude_ = amplitude;
  shakeLength_ = shakeLeft_ = seconds;
}

void CameraFollow::Refresh() {
  Transform* t = target.get();
  if (!t) return;
  // The rig eases from where it would be without the jolt.
  const Vec3 settled = transform().position() - shakeOffset_;
  // Cleared before the countdown, so the step that ends a shake leaves no offset for the next one
  // to subtract.
  shakeOffset_ = Vec3(0.0f);
  float roll = 0.0f;
  if (shakeLeft_ > 0.0f) {
    shakeLeft_ -= world().time().unscaledDeltaTime;
    if (shakeLeft_ > 0.0f) {
      const float a = shakeAmplitude_ * shakeLeft_ / shakeLength_;
      shakeOffset_ = Vec3(shakeRng_.Range(-a, a), shakeRng_.Range(-a, a) * 0.6f, shakeRng_.Range(-a, a));
      roll = shakeRng_.Range(-a, a) * kShakeRollPerMetre;
    }
  }
  Vec3 goal = t->position() + offsetPosition;
  // smoothStep is a share per call, not per second: at 0.1 a gap of 10 shrinks to 9, then 8.1.
  transform().SetPosition(Lerp(settled, goal, smoothStep) + shakeOffset_);
  if (lookAt) {
    transform().LookAt(t->position());
    // Replaces the LookAt result, so the heading stays fixed however the target lies during the
    // glide.
    if (inPlay) transform().SetRotation(Euler(Vec3(45.0f, 0.0f, 0.0f)));
  }
  // The jolt also rolls the view a little about its own axis, when the rig turns the view
  // itself each step (so the roll never adds up).
  if (lookAt && roll != 0.0f) transform().SetRotation(transform().rotation() * Euler(Vec3(0.0f, 0.0f, roll)));
}

}  // namespace lk
