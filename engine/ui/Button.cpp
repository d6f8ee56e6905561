#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"

namespace lk {

LK_REGISTER_COMPONENT(Button)

namespace {
constinit Button::PressHook gPressHook = nullptr;
}  // namespace

void Button::SetPressHook(PressHook hook) { gPressHook = hook; }

bool Button::Press() {
  if (!interactable || !isActiveAndEnabled()) return false;
  ++pressCount_;
  InvokeBindings(onClick, gameObject(), nullptr, "Button");
  listeners_.Invoke();
  if (gPressHook) gPressHook(*this);
  return true;
}

void Button::Describe(Schema& s) {
  s.Setting("interactable", &Button::interactable);
  s.Setting("onClick", &Button::onClick);
  s.ReadOnly("pressCount", &Button::pressCount_);
  s.Operation("Press", &Button::Press);
}

}  // namespace lk
