#pragma once
// A siren light spinning in the negative sense about its own z axis at 200 to 299
// degrees a second, the speed drawn anew every frame so the light flickers. The draws
// come from a generator of its own: a decoration must not shift the round's random
// sequence (which agents a seed makes impostors, where they wander).
#include "engine/core/Component.h"
#include "engine/core/Random.h"

namespace lk {

class Siren_Rotate final : public Component {
  LK_COMPONENT(Siren_Rotate)
 public:
  Ref<Transform> _transform;

  static void Describe(Schema& s);
  void Start() override { _transform = &transform(); }
  void Update() override;

 private:
  Random rng_{1};
};

}  // namespace lk
