#pragma once
// A decoration that spins about its own z axis and bobs: the height swings smoothly
// between where it started and 2 x range above, starting at the bottom.
#include "engine/core/Component.h"

namespace lk {

class AnimateObject final : public Component {
  LK_COMPONENT(AnimateObject)
 public:
  static constexpr float kTwoPi = 6.2831855f;

  Ref<GameObject> Obj;
  bool rotate = false;
  float rotateSpeed = 90.0f;
  bool move = false;
  float moveSpeed = 0.5f;
  float range = 0.25f;
  float yStartPos = 0.0f;
  float timer = 0.0f;
  Vec3 positionOrigin{0.0f};

  void RotateObject();
  void MoveObject();

  static void Describe(Schema& s);
  void Start() override;
  void Update() override;
};

}  // namespace lk
