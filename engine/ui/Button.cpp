#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"

namespace lk {

LK_REGISTER_COMPONENT(Button)

bool Button::Press() {
  if (!interactable || !isActiveAndEnabled()) return false;
  ++pressCount_;
  InvokeBindings(onClick, gameObject(), nullptr, "Button");
  listeners_.Invoke();
  return true;
}

void Button::Describe(Schema& s) {
  s.Field("interactable", interactable);
  s.Field("onClick", onClick);
  s.ReadOnly("pressCount", pressCount_);
  s.Operation("Press", [this] { Press(); });
}

}  // namespace lk
