/*
 * Has spare bodies built from deadBodyTemplate as the scene starts, one per object tagged AI or
 * Player, and on request places, turns and colours a body made from the template the caller
 * passes.
 */
#include "game/match/SpawnManager.h"

#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Template.h"

namespace lk {

LK_REGISTER_COMPONENT(SpawnManager)

InstanceSlot<SpawnManager> SpawnManager::instance;

void SpawnManager::Describe(Schema& s) { s.Setting("deadBodyTemplate", &SpawnManager::deadBodyTemplate); }

void SpawnManager::Start() {
  if (deadBodyTemplate)
    deadBodyTemplate->KeepSpares(world(), world().CountWithTag("AI") + world().CountWithTag("Player"));
}

GameObject* SpawnManager::SpawnDeadBody(const Template& tmpl, Transform& spawnPos,
                                        std::shared_ptr<Material> guyMat) {
  GameObject* body = tmpl.Instantiate(world());
  if (!body) return nullptr;
  // Read before the angles are overwritten: a body modelled at (90, 0, 0) and a victim turned 30
  // about y give (90, 30, 0).
  Vec3 modelled = body->transform().eulerAngles();
  body->transform().SetPosition(spawnPos.position());
  body->transform().SetEulerAngles(Vec3(modelled.x, spawnPos.eulerAngles().y, modelled.z));
  // A body with no child, or no skinned renderer on the first one, is still returned, in the
  // material it came with.
  if (Transform* first = body->transform().GetChild(0))
    if (auto* r = first->gameObject().GetComponent<SkinnedMeshRenderer>())
      r->SetSharedMaterial(std::move(guyMat));
  return body;
}

}  // namespace lk
