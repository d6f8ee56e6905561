#pragma once
// Leads the player to the way out once it opens (every generator on): a beam of light
// rises from the teleporter, and while the teleporter is off screen a marker stands at
// the screen's edge, turned towards it. The marker keeps clear of the top bar and of the
// banner strip at the bottom; it goes when the round ends. The generators' screen arrow
// is another thing and is left to its own rules.
#include "engine/core/Component.h"
#include "engine/math/Types.h"

namespace lk {

class RectTransform;

class TeleporterCue final : public Component {
  LK_COMPONENT(TeleporterCue)
 public:
  // The beam under the teleporter, hidden until the way out opens.
  Ref<GameObject> beam;
  // The marker's image: placed by its transform, in screen pixels; its graphic points up
  // when not turned.
  Ref<RectTransform> marker;
  // Reference units kept clear at the screen's sides, top and bottom.
  float sideInset = 48.0f;
  float topInset = 128.0f;
  float bottomInset = 138.0f;
  // World units above the teleporter's floor of the point aimed at.
  float aimHeight = 1.0f;
  bool isOpen = false;

  // Where the marker goes for a target at screen point `p` (pixels from the bottom left,
  // z its depth; mirrored when behind the camera, as the projection gives it) inside the
  // box [low, high]: false when the point is inside the box and in front, so no marker
  // is needed; else `at` on the box's edge towards the target and `angle` the marker's
  // turn in degrees (0 pointing up, counter-clockwise).
  static bool EdgePlacement(const Vec3& p, const Vec2& low, const Vec2& high, Vec2& at, float& angle);

  static void Describe(Schema& s);
  void LateUpdate() override;
};

}  // namespace lk
