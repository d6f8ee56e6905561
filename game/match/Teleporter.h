#pragma once
// The survivors' exit: switched on by the referee once every generator is on; the
// player walking into it wins.
#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class Pointer;

class Teleporter final : public Component {
  LK_COMPONENT(Teleporter)
 public:
  static InstanceSlot<Teleporter> instance;

  Ref<GameObject> teleporterFX;
  Ref<Collider> teleporterCollider;

  // Repeating it changes nothing.
  void ActivateTeleporter(Pointer* playerPointer);

  static void Describe(Schema& s);
  void Awake() override { instance = this; }
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace lk
