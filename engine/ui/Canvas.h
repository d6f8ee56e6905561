#pragma once
// The root of an interface: a screen-space overlay drawn over the 3D view.
//
// Interface objects live in screen space: under a canvas, a transform's world
// position is in screen pixels (origin bottom-left, y up), so code that moves a
// widget by its transform works in pixels, while layout (RectTransform) works in
// reference units. The canvas keeps its own transform at the screen's centre, scaled
// by the scale factor, so one reference unit is `scaleFactor()` pixels:
//   scaleWithScreenSize: factor = (w / refW)^(1 - m) * (h / refH)^m, m = matchWidthOrHeight
//     or, with expand, min(w / refW, h / refH): the reference rect always fits whole, so
//     a layout drawn for it holds on any shape (taller phones and landscape screens add
//     room on one side, never cut);
//   otherwise: factor 1 (reference units are pixels).
// Its rect is the whole screen, (w, h) / factor reference units, less `safeAreaBottom`
// reference units at the bottom: a strip children never lay out in (the ad banner's).
//
// Canvases draw in increasing sortingOrder, then creation order; inside one, objects
// draw depth first in child order, so later siblings are on top.
#include "engine/core/Component.h"
#include "engine/math/Types.h"
#include "engine/ui/Rect.h"

namespace lk {

class Canvas final : public Component {
  LK_COMPONENT(Canvas)
 public:
  Vec2 referenceResolution{540.0f, 960.0f};
  float matchWidthOrHeight = 0.5f;  // 0: follow the width, 1: the height
  bool expand = false;              // scale so the whole reference rect fits (see above)
  bool scaleWithScreenSize = true;
  float safeAreaBottom = 0.0f;  // reference units kept clear at the bottom
  int sortingOrder = 0;

  float ScaleFactor(int screenWidth, int screenHeight) const;
  float scaleFactor() const;
  // The whole screen's size in reference units.
  Vec2 Size(int screenWidth, int screenHeight) const;
  // The rect children lay out in, in the canvas's local reference units (centred on
  // the screen's middle): the screen less the safe area's strip.
  Rect ChildRect(int screenWidth, int screenHeight) const;

  // A canvas with no canvas above it; nested ones are plain rects of their parent's.
  bool isRootCanvas() const;
  // The root canvas holding this object (itself included); nullptr when none.
  static Canvas* RootCanvasOf(const GameObject& go);

  // Puts the transform at the screen's centre with the scale factor (the screen's
  // size now); the interface system does this every frame.
  void Layout();

  // Whether a setting changed since the last call (the interface system's check before
  // it skips a layout pass); false on the first call of one never changed since Awake.
  bool SettingsChanged();

  static void Describe(Schema& s);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Settings {
    Vec2 referenceResolution;
    float matchWidthOrHeight;
    bool expand, scaleWithScreenSize;
    float safeAreaBottom;
    int sortingOrder;
    bool operator==(const Settings&) const = default;
  };
  Settings Current() const {
    return {referenceResolution, matchWidthOrHeight, expand,
            scaleWithScreenSize, safeAreaBottom,     sortingOrder};
  }
  Settings seen_{};
};

}  // namespace lk
