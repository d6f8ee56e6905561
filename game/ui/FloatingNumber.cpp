/*
 * Runs a timer down, then fades the text and destroys the object, moving it upwards in every frame
 * meanwhile.
 */
#include "game/ui/FloatingNumber.h"

#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace lk {

LK_REGISTER_COMPONENT(FloatingNumber)

void FloatingNumber::Describe(Schema& s) {
  s.Setting("numberText", &FloatingNumber::numberText);
  s.State("textColor", &FloatingNumber::textColor);
  s.State("disappearTimer", &FloatingNumber::disappearTimer);
  s.Operation("Setup", &FloatingNumber::Setup);
}

void FloatingNumber::Start() {
  // Update fades this copy and writes it back, so the fade begins from the text's own colour and
  // alpha.
  if (Text* t = numberText.get()) textColor = t->color;
  disappearTimer = kVisibleTime;
}

// Restarts the visible time only; alpha already lost to a fade is not restored.
void FloatingNumber::Setup() { disappearTimer = kVisibleTime; }

void FloatingNumber::Update() {
  const float dt = world().time().deltaTime;
  disappearTimer -= dt;
  if (disappearTimer < 0.0f) {
    textColor.a -= 3.0f * dt;
    if (Text* t = numberText.get()) t->color = textColor;
  }
  // Tests the copy and not the text, so the object is removed even when no text is set.
  if (textColor.a < 0.0f) world().Destroy(&gameObject());
  transform().SetPosition(transform().position() + Vec3(0.0f, 100.0f, 0.0f) * dt);
}

}  // namespace lk
