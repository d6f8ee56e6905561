#pragma once
// Places one-off effects (the blood splatter) at a transform.
#include <memory>

#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class Template;

class FXManager final : public Component {
  LK_COMPONENT(FXManager)
 public:
  static InstanceSlot<FXManager> instance;

  std::shared_ptr<Template> bloodSplatterFx;

  // At the spawn point's position with the template's own rotation; parented to the
  // spawn point only when asked, so a kill's splatter stays where the kill happened.
  GameObject* SpawnFX(const Template& tmpl, Transform& spawnPoint, bool isParent);

  static void Describe(Schema& s);
  void Awake() override { instance = this; }
};

}  // namespace lk
