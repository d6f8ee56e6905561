/*
 * Splits a press in two: Press() runs the callbacks at once and only flags the squeeze, which
 * Update() then starts and steps. Both ways out of a squeeze, the finished spring and OnDisable(),
 * go through EndSqueeze(), which puts the stored scale back.
 */
#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"

namespace lk {

LK_REGISTER_COMPONENT(Button)

namespace {
constinit Button::PressHook gPressHook = nullptr;
}  // namespace

void Button::SetPressHook(PressHook hook) { gPressHook = hook; }

bool Button::Press() {
  if (!interactable || !isActiveAndEnabled()) return false;
  ++pressCount_;
  squeezeDue_ = true;
  InvokeBindings(onClick, gameObject(), nullptr, "Button");
  listeners_.Invoke();
  if (gPressHook) gPressHook(*this);
  return true;
}

namespace {
// Back from the squeeze with a small overshoot past full size.
float Spring(float t) {
  constexpr float c = 1.70158f;
  const float u = t - 1.0f;
  return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
}
}  // namespace

void Button::Update() {
  if (squeezeDue_) {
    squeezeDue_ = false;
    // A press during a running squeeze keeps the stored scale; reading it again would take the
    // shrunken one as the rest size.
    if (squeezeTime_ < 0.0f) restScale_ = transform().localScale();
    squeezeTime_ = 0.0f;
  } else if (squeezeTime_ >= 0.0f) {
    squeezeTime_ += world().time().unscaledDeltaTime;
  } else {
    return;
  }
  // Negative during the hold, then 0 to 1: at 0.14 s it is 0.08 / 0.16 = 0.5, where Spring() gives
  // about 1.088 and the scale is about 1.007.
  const float spring = (squeezeTime_ - kPressHoldSeconds) / kPressSpringSeconds;
  if (spring >= 1.0f) {
    EndSqueeze();
    return;
  }
  pressScale_ = spring <= 0.0f ? kPressScale : kPressScale + (1.0f - kPressScale) * Spring(spring);
  transform().SetLocalScale(restScale_ * pressScale_);
}

void Button::EndSqueeze() {
  if (squeezeTime_ >= 0.0f) transform().SetLocalScale(restScale_);
  squeezeTime_ = -1.0f;
  pressScale_ = 1.0f;
}

void Button::OnDisable() {
  squeezeDue_ = false;
  EndSqueeze();
}

void Button::Describe(Schema& s) {
  s.Setting("interactable", &Button::interactable);
  s.Setting("onClick", &Button::onClick);
  s.ReadOnly("pressCount", &Button::pressCount_);
  s.ReadOnly("pressScale", &Button::pressScale_);
  s.Operation("Press", &Button::Press);
}

}  // namespace lk
