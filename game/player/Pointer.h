#pragma once
// The world pointer under the player's character: it turns towards the nearest
// generator still off, then, once all are on, towards the teleporter.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Types.h"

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
  // The last aim worked out: the way to the target, the parent and its rotation then,
  // and the local rotation they gave, taken again while they stay the same bit for bit.
  struct Aim {
    Vec3 dir{0.0f};
    const Transform* parent = nullptr;
    Quat above{1.0f, 0.0f, 0.0f, 0.0f};
    Quat local{1.0f, 0.0f, 0.0f, 0.0f};
  };
  Aim aim_;
  bool hasAim_ = false;
};

}  // namespace lk
