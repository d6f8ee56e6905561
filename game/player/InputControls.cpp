#include "game/player/InputControls.h"

#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/ui/FloatingJoystick.h"

namespace lk {

LK_REGISTER_COMPONENT(InputControls)

void InputControls::Describe(Schema& s) {
  s.State("joystick", &InputControls::joystick);
  s.State("Horizontal", &InputControls::Horizontal);
  s.State("Vertical", &InputControls::Vertical);
}

void InputControls::FindJoyStick() { joystick = world().FindObjectOfType<FloatingJoystick>(true); }

// The joystick's own dead zone and clamping are all the filtering there is.
void InputControls::GetInput() {
  FloatingJoystick* j = joystick.get();
  Horizontal = j ? j->Horizontal() : 0.0f;
  Vertical = j ? j->Vertical() : 0.0f;
}

}  // namespace lk
