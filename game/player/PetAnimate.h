#pragma once
// Spins a pet's part (a rotor, a halo, a tail) steadily about its own forward axis.
#include "engine/core/Component.h"

namespace lk {

class PetAnimate final : public Component {
  LK_COMPONENT(PetAnimate)
 public:
  float rotateSpeed = 360.0f;  // degrees a second

  static void Describe(Schema& s);
  void Update() override;
};

}  // namespace lk
