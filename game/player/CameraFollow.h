#pragma once
// The camera rig: after every per-frame update it eases the camera towards a fixed
// offset from its target and turns it, towards the target in the menus and at the
// end, at a fixed 45-degree pitch during play.
#include <string>

#include "engine/core/Component.h"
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

  // The end view every end of a round sets: look at the target from (0, 3, -3).
  static void SetEndView();

  static void Describe(Schema& s);
  void Awake() override { instance = this; }
  void LateUpdate() override { Refresh(); }
};

}  // namespace lk
