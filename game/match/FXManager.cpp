#include "game/match/FXManager.h"

#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/scene/Template.h"

namespace lk {

LK_REGISTER_COMPONENT(FXManager)

InstanceSlot<FXManager> FXManager::instance;

void FXManager::Describe(Schema& s) {
  s.Setting("bloodSplatterFx", &FXManager::bloodSplatterFx);
}

GameObject* FXManager::SpawnFX(const Template& tmpl, Transform& spawnPoint, bool isParent) {
  GameObject* fx = tmpl.Instantiate(world());
  if (!fx) return nullptr;
  fx->transform().SetPosition(spawnPoint.position());
  if (isParent) fx->transform().SetParent(&spawnPoint, true);
  return fx;
}

}  // namespace lk
