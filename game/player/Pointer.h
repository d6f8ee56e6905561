#pragma once
// The world pointer under the player's character: it turns towards the nearest
// generator still off, then, once all are on, towards the teleporter.
#include <vector>

#include "engine/core/Component.h"

namespace lk {

class ButtonGenerator;

class Pointer final : public Component {
  LK_COMPONENT(Pointer)
 public:
  Ref<Transform> targetPos;

  void FindClosestButton();

  static void Describe(Schema& s);
  void Update() override { FindClosestButton(); }
  void LateUpdate() override;

 private:
  std::vector<ButtonGenerator*> generators_;  // kept between frames
};

}  // namespace lk
