#pragma once
// Samples the on-screen joystick once per frame for the player's character.
#include "engine/core/Component.h"

namespace lk {

class FloatingJoystick;

class InputControls final : public Component {
  LK_COMPONENT(InputControls)
 public:
  Ref<FloatingJoystick> joystick;
  float Horizontal = 0.0f;  // drives world x
  float Vertical = 0.0f;    // drives world z; up on the joystick is +z

  void FindJoyStick();
  void GetInput();

  static void Describe(Schema& s);
  void Awake() override { FindJoyStick(); }
  void Update() override { GetInput(); }
};

}  // namespace lk
