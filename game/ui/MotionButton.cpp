/*
 * Flips the reduced-motion switch held by FXManager and shows it as text. The label is drawn from
 * the switch as read back after the flip, not from a local guess, so it matches what FXManager
 * reports.
 */
#include "game/ui/MotionButton.h"

#include "engine/core/Schema.h"
#include "engine/ui/Text.h"
#include "game/match/FXManager.h"

namespace lk {

LK_REGISTER_COMPONENT(MotionButton)

void MotionButton::Describe(Schema& s) {
  s.Setting("label", &MotionButton::label);
  s.Setting("onText", &MotionButton::onText);
  s.Setting("offText", &MotionButton::offText);
  s.ReadOnly("isReduced", &MotionButton::shownOn_);
  s.Operation("OnClickMotion", &MotionButton::OnClickMotion);
}

void MotionButton::OnClickMotion() {
  FXManager::SetReducedMotion(!FXManager::ReducedMotion());
  ShowState();
}

void MotionButton::ShowState() {
  shownOn_ = FXManager::ReducedMotion();
  if (Text* t = label.get()) t->text = shownOn_ ? onText : offText;
}

}  // namespace lk
