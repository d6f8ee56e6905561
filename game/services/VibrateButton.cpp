/*
 * Keeps the player's vibration choice in step between the preferences store, the Vibration layer
 * and the icon. Awake gives the layer the default, Start replaces it with a stored choice, and a
 * click updates all three before copying the result to the other started toggles.
 */
#include "game/services/VibrateButton.h"

#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/ui/Image.h"
#include "game/progression/SaveKeys.h"
#include "game/services/Vibration.h"

namespace lk {

LK_REGISTER_COMPONENT(VibrateButton)

InstanceSlot<VibrateButton> VibrateButton::instance;

void VibrateButton::Describe(Schema& s) {
  s.Setting("vibrateImg", &VibrateButton::vibrateImg);
  s.Setting("vibrateOn", &VibrateButton::vibrateOn);
  s.Setting("vibrateOff", &VibrateButton::vibrateOff);
  s.ReadOnly("isVibrate", &VibrateButton::isVibrate);
  s.ReadOnly("boolValue", &VibrateButton::boolValue);
  s.Operation("OnClickVibrate", &VibrateButton::OnClickVibrate);
}

void VibrateButton::Awake() {
  instance = this;
  // Until the scene starts the default (on) applies.
  Vibration::SetToggleSetting(isVibrate);
}

void VibrateButton::Start() {
  loaded_ = true;
  // With no stored key the default stays in force; a stored value other than 0 counts as on.
  if (Prefs().HasKey(keys::kVibrateValue)) {
    boolValue = Prefs().GetInt(keys::kVibrateValue);
    isVibrate = boolValue != 0;
    Vibration::SetToggleSetting(isVibrate);
  }
  ShowIcon();
}

void VibrateButton::OnClickVibrate() {
  isVibrate = !isVibrate;
  Vibration::SetToggleSetting(isVibrate);
  ShowIcon();
  boolValue = isVibrate ? 1 : 0;
  Prefs().SetInt(keys::kVibrateValue, boolValue);
  // Another toggle on screen (the HUD's beside the pause panel's) shows the new setting too.
  for (VibrateButton* other : world().FindObjectsOfType<VibrateButton>(true)) {
    // A toggle that has not started is skipped, because its own Start will read the value stored
    // just above.
    if (other == this || !other->loaded_) continue;
    // Only the copies and the icon need updating here; the layer and the store already have the
    // new setting.
    other->isVibrate = isVibrate;
    other->boolValue = boolValue;
    other->ShowIcon();
  }
}

void VibrateButton::ShowIcon() {
  if (Image* img = vibrateImg.get()) img->sprite = isVibrate ? vibrateOn : vibrateOff;
}

}  // namespace lk
