#pragma once
// A text that rises at 100 units a second, stays fully visible for a second, then
// fades out in about a third of a second and removes its object.
#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace lk {

class Text;

class FloatingNumber final : public Component {
  LK_COMPONENT(FloatingNumber)
 public:
  static constexpr float kVisibleTime = 1.0f;

  Ref<Text> numberText;
  Color textColor = Color::White();
  float disappearTimer = kVisibleTime;

  void Setup();

  static void Describe(Schema& s);
  void Start() override;
  void Update() override;
};

}  // namespace lk
