#pragma once
// Leaves a dead body where a character was killed, in the victim's own colour.
#include <memory>

#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class Material;
class Template;

class SpawnManager final : public Component {
  LK_COMPONENT(SpawnManager)
 public:
  static InstanceSlot<SpawnManager> instance;

  std::shared_ptr<Template> deadBodyTemplate;

  // The body lies as modelled (the template's x and z angles) and faces the way the
  // victim faced; its first child's skinned renderer wears `guyMat`.
  GameObject* SpawnDeadBody(const Template& tmpl, Transform& spawnPos, std::shared_ptr<Material> guyMat);

  static void Describe(Schema& s);
  void Awake() override { instance = this; }
  // A body for every character the round may lose, built ahead (Template::KeepSpares).
  void Start() override;
};

}  // namespace lk
