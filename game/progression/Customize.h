#pragma once
// The menu button that opens the shop. From the second session on it beats like a
// heart to draw the eye.
#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class Animator;

class Customize final : public Component {
  LK_COMPONENT(Customize)
 public:
  static InstanceSlot<Customize> instance;

  Ref<Animator> anim;

  void ShopCheck();

  static void Describe(Schema& s);
  void Awake() override;
};

}  // namespace lk
