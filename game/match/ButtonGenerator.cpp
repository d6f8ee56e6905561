/*
 * Turns a survivor's contact with a generator into its switched-on state and passes that on to the
 * rest of the round. OnTriggerEnter filters contacts down to survivors and tells the round record,
 * then ButtonPressed sets the flag, the visuals and the counters. ButtonPressed may run again on a
 * generator that is already on.
 */
#include "game/match/ButtonGenerator.h"

#include "engine/core/Schema.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/match/AudioManager.h"
#include "game/match/FXManager.h"
#include "game/match/InGameManager.h"
#include "game/match/RoundRecord.h"
#include "game/player/Controls.h"
#include "game/services/Vibration.h"
#include "game/ui/UIManager.h"

namespace lk {

LK_REGISTER_COMPONENT(ButtonGenerator)

void ButtonGenerator::Describe(Schema& s) {
  s.State("isPressed", &ButtonGenerator::isPressed);
  s.Setting("wireOn", &ButtonGenerator::wireOn);
  s.Setting("wireMesh", &ButtonGenerator::wireMesh);
  s.Setting("powerOnObj", &ButtonGenerator::powerOnObj);
  s.Operation("ButtonPressed", &ButtonGenerator::ButtonPressed);
}

void ButtonGenerator::OnTriggerEnter(Collider& other) {
  Controls* character = other.gameObject().GetComponent<Controls>();
  if (!character) return;
  if (character->CompareTag("Player") && !isPressed && character->isSurvivor) Vibration::Vibrate(80);
  if (!character->isSurvivor) return;
  // Has to come before ButtonPressed, which sets isPressed and would make this test fail even for
  // the first press.
  if (RoundRecord* record = RoundRecord::instance.get(); record && !isPressed)
    record->NoteGenerator(*this, character);
  ButtonPressed();
}

void ButtonGenerator::ButtonPressed() {
  // Taken before the flag is set: a repeat press refreshes the wire, lamp and counters but plays
  // no second clip or burst.
  const bool switchingOn = !isPressed;
  if (switchingOn) AudioManager::Play(&AudioManager::generatorSFX);
  isPressed = true;
  if (MeshRenderer* wire = wireMesh.get()) wire->SetSharedMaterial(wireOn);
  // The lamp's burst and pop play as it comes on (the template's particles and animator).
  if (GameObject* power = powerOnObj.get()) {
    power->SetActive(true);
    if (FXManager* fx = FXManager::instance.get(); fx && switchingOn) fx->OnGeneratorOn(*power);
  }
  // The referee recounts from the isPressed flags, so this one must already be set.
  if (InGameManager* referee = InGameManager::instance.get()) referee->UpdateButtonCounter();
  if (UIManager* ui = UIManager::instance.get()) ui->UpdateCounter();
}

}  // namespace lk
