#pragma once
// The layout of an interface object inside its parent's rect, in reference units:
//   size          = parent size x (anchorMax - anchorMin) + sizeDelta
//   anchor point  = the point of the anchor box at the pivot's fraction
//   local position (x, y) of the transform = anchor point + anchoredPosition,
//                   measured from the parent's pivot
//   own rect      = size, placed so the pivot sits at the transform's position.
// The parent's rect is the parent's RectTransform, the canvas (the whole screen), or,
// for an object in between without one, the rect above it passed through.
//
// The transform and anchoredPosition describe the same position, and the last one
// written wins: setting anchoredPosition (scene data, code) moves the transform;
// moving the transform (code that places widgets in pixels) changes anchoredPosition
// on the next layout pass. The interface system lays the rects out at the start of
// each frame and before drawing, so anchors follow a resized screen; it lays out only
// what changed since its last pass (see UISystem::LayoutAll). The transform's z and
// rotation are left alone; rotation does not turn the hit rect.
#include "engine/core/Component.h"
#include "engine/math/Types.h"
#include "engine/ui/Rect.h"

namespace lk {

class RectTransform final : public Component {
  LK_COMPONENT(RectTransform)
 public:
  RectTransform() = default;

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  // Lays out first, so a transform moved since the last pass is accounted for.
  Vec2 anchoredPosition();
  void SetAnchorMin(const Vec2& v);
  void SetAnchorMax(const Vec2& v);
  void SetPivot(const Vec2& v);
  void SetSizeDelta(const Vec2& v);
  void SetAnchoredPosition(const Vec2& v);

  // Size of the rect in reference units.
  Vec2 RectSize() const { return RectSize(ScreenW(), ScreenH()); }
  Vec2 RectSize(int screenWidth, int screenHeight) const;
  // The rect in screen pixels for a screen of that size (the transform's scale
  // included along the parent chain).
  Rect ScreenRect(int screenWidth, int screenHeight);
  Rect ScreenRect();
  bool Contains(const Vec2& screenPoint);
  // The rect's corners in world space, which under a canvas is screen pixels: bottom
  // left, top left, top right, bottom right. Rotation included: this is what to draw.
  void GetWorldCorners(Vec3 corners[4]);

  // Reconciles anchoredPosition and the transform (see above) for the current screen.
  void Layout();

  // The rect of any interface object in its own local space, reference units: a root
  // canvas's (the screen), a RectTransform's, or the one passed through an object
  // without either; the whole screen above every canvas.
  static Rect LocalRectOf(const Transform& t, int screenWidth, int screenHeight);

  // While a layout pass runs, every rect's size is fixed (layout moves rects, it never
  // resizes them), so LocalRectOf remembers each RectTransform's rect for the pass
  // instead of walking up to the canvas again for every child.
  class LayoutPass {
   public:
    LayoutPass();
    ~LayoutPass();
    LayoutPass(const LayoutPass&) = delete;
    LayoutPass& operator=(const LayoutPass&) = delete;

   private:
    uint64_t previous_;
  };

  // Counts every change that can resize or re-anchor rects (a rect's settings, a rect
  // or a canvas made, destroyed, enabled or disabled), in every world. The interface
  // system lays everything out again when it moved on.
  static uint64_t shapeChanges() { return shapeChanges_; }
  static void NoteShapeChange() { ++shapeChanges_; }

  static void Describe(Schema& s);
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class UISystem;
  static inline uint64_t shapeChanges_ = 0;
  // The UISystem's full layout pass that last laid this rect out: the rect is one that
  // pass covers (under an enabled root canvas) while no full pass came after.
  uint64_t fullPass_ = 0;

  static int ScreenW();
  static int ScreenH();
  // The anchor point in the parent's local space, in reference units.
  Vec2 AnchorPoint(int screenWidth, int screenHeight) const;
  void SetShape(Vec2& field, const Vec2& v);
  // Lays out the chain from the top (a root canvas, or the topmost object) down to `t`,
  // each level before the one below, and gives t's local-to-screen map as an offset
  // and a per-axis scale.
  static void MapToScreen(Transform& t, int screenWidth, int screenHeight, Vec2& origin, Vec2& scale);

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100.0f, 100.0f};
  Vec2 anchoredPosition_{0.0f, 0.0f};
  bool anchoredDirty_ = false;  // anchoredPosition was written since the last pass
  // The transform as the last pass left it. Before the first pass that is where a new
  // transform starts, so only a transform actually moved there overrides
  // anchoredPosition (scene data that leaves it out means the default, not "wherever
  // the transform happens to be").
  Vec2 lastLocal_{0.0f};
  // LocalRectOf's answer in the running layout pass (see LayoutPass).
  static inline uint64_t runningPass_ = 0;
  static inline uint64_t nextPass_ = 0;
  mutable uint64_t rectPass_ = 0;
  mutable int rectW_ = 0, rectH_ = 0;
  mutable Rect rect_{};
};

}  // namespace lk
