#pragma once
// The camera rig: after every per-frame update it eases the camera towards a fixed
// offset from its target and turns it, towards the target in the menus and at the
// end, at a fixed 45-degree pitch during play.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "game/core/Singleton.h"

namespace lk {

class CameraFollow final : public Component {
  LK_COMPONENT(CameraFollow)
 public:
  static InstanceSlot<CameraFollow> instance;

  Ref<Transform> target;
  Vec3 offsetPosition{0.0f, 3.0f, -3.0f};
  bool lookAt = true;
  float smoothStep = 0.1f;
  bool inPlay = false;

  void StartGameCamera();
  void EndGameCamera();
  void MainMenuCamera();
  void CustomizeGameCamera();
  void SwordShopCamera();
  void HatShopCamera();
  // Follows the scene object of that name or path from now on (the menus' own camera
  // points); an unknown name leaves the target as it was.
  void Follow(const std::string& objectName);
  void Refresh();
  // Jolts the camera by up to `amplitude` metres, dying away over `seconds` of real time.
  // The jolt is laid over the rig's own easing and taken off before its next step, so the
  // rig ends where it would have been; a stronger shake replaces a weaker one.
  void Shake(float amplitude, float seconds);
  static constexpr float kShakeRollPerMetre = 10.0f;  // degrees of roll per metre of jolt
  Vec3 shakeOffset() const { return shakeOffset_; }

  // The end view every end of a round sets: look at the target from (0, 3, -3).
  static void SetEndView();

  static void Describe(Schema& s);
  void Awake() override { instance = this; }
  void LateUpdate() override { Refresh(); }

 private:
  Vec3 shakeOffset_{0.0f};
  float shakeAmplitude_ = 0.0f;
  float shakeLeft_ = 0.0f;
  float shakeLength_ = 0.0f;
  Random shakeRng_{7};
};

}  // namespace lk
