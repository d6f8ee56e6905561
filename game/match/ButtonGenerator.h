#pragma once
// A generator on the arena floor: any survivor switches it on by walking into it.
#include <memory>

#include "engine/core/Component.h"

namespace lk {

class Material;
class MeshRenderer;

class ButtonGenerator final : public Component {
  LK_COMPONENT(ButtonGenerator)
 public:
  bool isPressed = false;
  std::shared_ptr<Material> wireOn;
  Ref<MeshRenderer> wireMesh;
  Ref<GameObject> powerOnObj;

  void ButtonPressed();

  static void Describe(Schema& s);
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace lk
