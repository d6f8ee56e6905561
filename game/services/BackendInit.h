#pragma once
// Asks the app backend, once a run, to check its dependencies, and brings it up when
// they are there. A failed check only leaves an error line: the game runs without it.
#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class BackendInit final : public Component {
  LK_COMPONENT(BackendInit)
 public:
  static InstanceSlot<BackendInit> Instance;

  static void Describe(Schema&) {}
  void Start() override;
};

}  // namespace lk
