#pragma once
// On an end screen: with no internet when the screen first comes up, the ad offers give
// way to a plain continue button. The check is made once; a connection coming or going
// later changes nothing.
#include "engine/core/Component.h"

namespace lk {

class NetworkChecker final : public Component {
  LK_COMPONENT(NetworkChecker)
 public:
  Ref<GameObject> watch;
  Ref<GameObject> collect;
  Ref<GameObject> noThanksButon;
  Ref<GameObject> continueButton;

  static void Describe(Schema& s);
  void Awake() override;
};

}  // namespace lk
