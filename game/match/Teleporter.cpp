#include "game/match/Teleporter.h"

#include "engine/core/Schema.h"
#include "engine/physics/Collider.h"
#include "game/match/AudioManager.h"
#include "game/match/InGameManager.h"
#include "game/player/Pointer.h"

namespace lk {

LK_REGISTER_COMPONENT(Teleporter)

InstanceSlot<Teleporter> Teleporter::instance;

void Teleporter::Describe(Schema& s) {
  s.Setting("teleporterFX", &Teleporter::teleporterFX);
  s.Setting("teleporterCollider", &Teleporter::teleporterCollider);
}

void Teleporter::ActivateTeleporter(Pointer* playerPointer) {
  if (Collider* volume = teleporterCollider.get()) volume->SetEnabled(true);
  if (GameObject* fx = teleporterFX.get()) fx->SetActive(true);
  if (playerPointer) playerPointer->targetPos = &transform();
}

// Only the player escapes; the referee activates the teleporter only for a survivor
// player in a running round, so neither is tested here.
void Teleporter::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  AudioManager::Play(&AudioManager::escapeSFX);
  if (InGameManager* referee = InGameManager::instance.get()) referee->WinSurvivor();
}

}  // namespace lk
