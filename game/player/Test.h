#pragma once
// A development aid: writes to the log, every frame, the angle between this object's
// forward and the direction to its target.
#include "engine/core/Component.h"

namespace lk {

class Test final : public Component {
  LK_COMPONENT(Test)
 public:
  Ref<Transform> target;

  static void Describe(Schema& s);
  void Update() override;
};

}  // namespace lk
