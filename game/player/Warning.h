#pragma once
// A sign that stays parallel to the screen: it takes the main camera's rotation every
// frame.
#include "engine/core/Component.h"

namespace lk {

class Warning final : public Component {
  LK_COMPONENT(Warning)
 public:
  Ref<Transform> cameraPos;

  static void Describe(Schema& s);
  void Start() override;
  void Update() override;
};

}  // namespace lk
