#pragma once
// Puts the character mesh meant for the running platform on the player and every
// agent when the scene starts, body and caged dummy alike, with the platform's second
// material. Slot 0 keeps the body's own material, so the character's colour stays.
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace lk {

class Material;
class Mesh;

class ModelInit final : public Component {
  LK_COMPONENT(ModelInit)
 public:
  Ref<GameObject> playerCharacter;
  std::vector<Ref<GameObject>> agentCharacters;
  std::shared_ptr<Mesh> androidMesh;
  std::shared_ptr<Mesh> iosMesh;
  std::shared_ptr<Material> iosMat;
  // Only read on platforms other than Android and iOS, so a desktop run can show
  // either phone's models.
  bool iosModels = false;
  bool androidModels = false;

  void AIMesh(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& hasMat);
  void PlayerMesh(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& hasMat);

  static void Describe(Schema& s);
  void Start() override;

 private:
  void Dress(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& secondMat);
};

}  // namespace lk
