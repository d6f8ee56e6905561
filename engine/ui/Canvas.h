#pragma once
// The root of an interface: a screen-space overlay drawn over the 3D view.
//
// Interface objects live in screen space: under a canvas, a transform's world
// position is in screen pixels (origin bottom-left, y up), so code that moves a
// widget by its transform works in pixels, while layout (RectTransform) works in
// reference units. The canvas keeps its own transform at the screen's centre, scaled
// by the scale factor, so one reference unit is `scaleFactor()` pixels:
//   scaleWithScreenSize: factor = (w / refW)^(1 - m) * (h / refH)^m, m = matchWidthOrHeight
//   otherwise: factor 1 (reference units are pixels).
// Its rect is the whole screen: (w, h) / factor reference units.
//
// Canvases draw in increasing sortingOrder, then creation order; inside one, objects
// draw depth first in child order, so later siblings are on top.
#include "engine/core/Component.h"
#include "engine/math/Types.h"

namespace lk {

class Canvas final : public Component {
  LK_COMPONENT(Canvas)
 public:
  Vec2 referenceResolution{540.0f, 960.0f};
  float matchWidthOrHeight = 0.5f;  // 0: follow the width, 1: the height
  bool scaleWithScreenSize = true;
  int sortingOrder = 0;

  float ScaleFactor(int screenWidth, int screenHeight) const;
  float scaleFactor() const;
  // The canvas rect's size in reference units.
  Vec2 Size(int screenWidth, int screenHeight) const;

  // A canvas with no canvas above it; nested ones are plain rects of their parent's.
  bool isRootCanvas() const;
  // The root canvas holding this object (itself included); nullptr when none.
  static Canvas* RootCanvasOf(const GameObject& go);

  // Puts the transform at the screen's centre with the scale factor (the screen's
  // size now); the interface system does this every frame.
  void Layout();

  static void Describe(Schema& s);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace lk
