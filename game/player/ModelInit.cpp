#include "game/player/ModelInit.h"

#include "engine/core/Schema.h"
#include "engine/platform/Platform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace lk {

LK_REGISTER_COMPONENT(ModelInit)

namespace {

SkinnedMeshRenderer* RendererOn(Transform* t) {
  return t ? t->gameObject().GetComponent<SkinnedMeshRenderer>() : nullptr;
}

// The character layout: the body on child 0, the caged dummy at child 0 of child 0 of
// child 4. A character built otherwise is left as it is.
void DressCharacter(GameObject* character, const std::shared_ptr<Mesh>& mesh,
                    const std::shared_ptr<Material>& secondMat) {
  if (!character) return;
  Transform& root = character->transform();
  SkinnedMeshRenderer* body = RendererOn(root.GetChild(0));
  Transform* cage = root.GetChild(4);
  Transform* dummy = cage ? cage->GetChild(0) : nullptr;
  SkinnedMeshRenderer* dummyBody = RendererOn(dummy ? dummy->GetChild(0) : nullptr);
  if (!body || !dummyBody) return;

  body->sharedMesh = mesh;
  dummyBody->sharedMesh = mesh;
  // The body's own materials as they are (not per-renderer copies): the vision cones
  // tell the player's highlight from the body's colour by which material a slot holds.
  // A body with a single slot gets the second one added.
  std::vector<std::shared_ptr<Material>> list = body->sharedMaterials();
  if (list.size() < 2) list.resize(2);
  list[1] = secondMat;
  body->SetSharedMaterials(list);
  dummyBody->SetSharedMaterials(std::move(list));
}

}  // namespace

void ModelInit::Describe(Schema& s) {
  s.Setting("playerCharacter", &ModelInit::playerCharacter);
  s.Setting("agentCharacters", &ModelInit::agentCharacters);
  s.Setting("androidMesh", &ModelInit::androidMesh);
  s.Setting("iosMesh", &ModelInit::iosMesh);
  s.Setting("iosMat", &ModelInit::iosMat);
  s.Setting("iosModels", &ModelInit::iosModels);
  s.Setting("androidModels", &ModelInit::androidModels);
}

void ModelInit::Start() {
  switch (Platform().platform) {
    case PlatformKind::Android:
      Dress(androidMesh, nullptr);
      break;
    case PlatformKind::Ios:
      Dress(iosMesh, iosMat);
      break;
    case PlatformKind::Desktop:
      if (androidModels) Dress(androidMesh, nullptr);
      if (iosModels)
        Dress(iosMesh, iosMat);
      else
        Dress(androidMesh, nullptr);
      break;
  }
}

void ModelInit::Dress(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& secondMat) {
  AIMesh(mesh, secondMat);
  PlayerMesh(mesh, secondMat);
}

void ModelInit::AIMesh(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& hasMat) {
  for (const Ref<GameObject>& agent : agentCharacters) DressCharacter(agent.get(), mesh, hasMat);
}

void ModelInit::PlayerMesh(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& hasMat) {
  DressCharacter(playerCharacter.get(), mesh, hasMat);
}

}  // namespace lk
