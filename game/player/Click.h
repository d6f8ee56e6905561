#pragma once
// An object the player can knock over: a tap hands its body to physics, tilts it by
// three whole-number angles from 0 to 179 and sets its particle effects off. Another
// tap tilts it again; the effects stay on.
#include <vector>

#include "engine/core/Component.h"

namespace lk {

class Rigidbody;

class Click final : public Component {
  LK_COMPONENT(Click)
 public:
  Ref<Rigidbody> rb;
  std::vector<Ref<GameObject>> particles;

  static void Describe(Schema& s);
  void OnMouseDown() override;
};

}  // namespace lk
