#pragma once
// The screen arrow on the interface canvas: it keeps one randomly chosen generator as
// its target until that generator is switched on, and shows a circle over the target
// while the target is on screen, or an arrow pinned inside the screen border and
// turned towards it while it is not.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Types.h"

namespace lk {

class ButtonGenerator;
class Image;
class RectTransform;
class Sprite;

class Arrow final : public Component {
  LK_COMPONENT(Arrow)
 public:
  Ref<Transform> target;
  // Screen pixels: closer to an edge than this counts as off screen, and the arrow
  // then stays this far inside.
  float borderSize = 40.0f;
  std::shared_ptr<Sprite> circleSprite;
  Ref<RectTransform> pointerRect;
  // The target's screen point: pixels from the bottom-left corner, z its depth.
  Vec3 targetPos{0.0f};
  Vec3 screenMiddle{0.0f};
  Ref<Image> arrowImg;
  std::shared_ptr<Sprite> startSprite;

  // Keeps the target while its generator is off; otherwise drops it, and a new
  // random pick (on or off) follows the frame after.
  void FindClosestButton();
  // Places and turns the arrow; with no target it stays as last drawn.
  void ArrowPointer();

  static void Describe(Schema& s);
  void Start() override;
  void Update() override;

 private:
  std::vector<ButtonGenerator*> generators_;  // kept between picks
};

}  // namespace lk
