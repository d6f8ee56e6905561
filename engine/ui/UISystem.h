#pragma once
// The interface's per-frame work, at the start of each frame right after the input
// (step 1 of the frame), so everything the components read in their Update is
// already settled:
//   1. layout: every canvas and rect transform for the current screen size;
//   2. taps: each tap of the frame goes to the top-most raycast target under it (see
//      Graphic; a button or an input field is one too, and every target needs a
//      RectTransform); the nearest button on or above it is pressed, an input field gets
//      the focus. A tap that lands on any target is consumed: it is not for the 3D
//      scene. A tap that lands on none takes the focus from the input field;
//   3. joysticks read the pointer, the keys and the automation's axis.
// Layout runs again after the after-update calls, so what is drawn is what the
// frame left.
//
// A layout pass lays out only what changed since the last one: the root canvases
// always (a handful, cheap), the rects only when something they depend on changed. A
// rect's settings, a rect or canvas made, destroyed, enabled or disabled, a parent
// changed under a canvas, a canvas's setting or the screen size lay out every rect
// again; a rect or canvas whose transform changed is laid out alone (a rect's position
// does not move its children's anchors). A frame where nothing changed costs a few
// comparisons, and the result is always the one ForceFullLayout gives.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/math/Types.h"

namespace lk {

class Button;
class Canvas;
class FloatingJoystick;
class Graphic;
class InputField;

class UISystem : public WorldSystem {
 public:
  static UISystem* Of(World& w) { return w.GetSystem<UISystem>(); }

  void BeginFrame(World& world) override;
  void AfterLateUpdate(World& world) override;

  // Root canvases in drawing order (sortingOrder, then creation order).
  std::vector<Canvas*> canvases() const;
  // The same into a caller's list (cleared first).
  void canvases(std::vector<Canvas*>& out) const;

  // Every active object under the canvas, depth first in child order: drawing order.
  static void CollectObjects(Canvas& canvas, std::vector<GameObject*>& out);

  void LayoutAll();
  // Every canvas and rect, whatever changed: the full pass LayoutAll falls back on.
  void ForceFullLayout();
  // Counters for tests and benchmarks: the full passes LayoutAll fell back on, and the
  // rects it laid out alone because their transform changed.
  uint64_t fullLayouts() const { return fullLayouts_; }
  uint64_t movedLayouts() const { return movedLayouts_; }

  // The object of the top-most raycast target at a screen point; nullptr for none.
  GameObject* RaycastTop(const Vec2& screen) const;
  bool IsPointerOverUI(const Vec2& screen) const { return RaycastTop(screen) != nullptr; }
  // The interactable button a tap there would press; nullptr for none.
  Button* ButtonAt(const Vec2& screen) const;
  // Presses or focuses what is under the point; true when the tap was consumed.
  bool HandleTap(const Vec2& screen);
  // For each tap of this frame (in the order the input reports them): consumed by the
  // interface.
  const std::vector<bool>& tapsConsumed() const { return tapsConsumed_; }

  InputField* focusedInputField() const;
  // Gives the focus (nullptr takes it away); the field that had it ends its edit.
  void SetFocus(InputField* field);

  void Add(Canvas* c);
  void Remove(Canvas* c);
  void Add(FloatingJoystick* j);
  void Remove(FloatingJoystick* j);

 private:
  std::vector<Canvas*> canvases_;
  std::vector<FloatingJoystick*> joysticks_;
  std::vector<bool> tapsConsumed_;
  Ref<InputField> focused_;
  // The layout pass's and the joystick walk's lists, kept between frames.
  std::vector<Canvas*> layoutCanvases_;
  std::vector<GameObject*> layoutObjects_;
  std::vector<FloatingJoystick*> sticks_;
  // The hit test's, kept between taps.
  mutable std::vector<Canvas*> hitCanvases_;
  mutable std::vector<GameObject*> hitObjects_;
  // What the last full pass saw.
  uint64_t seenShape_ = 0, seenParents_ = 0;
  int seenWidth_ = -1, seenHeight_ = -1;
  World* world_ = nullptr;  // the canvases' world, once one was added
  uint64_t fullLayouts_ = 0, movedLayouts_ = 0;
  uint64_t fullPassNumber_ = 0;  // this system's last full pass (RectTransform::fullPass_)
  // Numbers the full passes of every system, so a rect's mark names one pass only.
  static inline uint64_t lastFullPass_ = 0;
  bool NeedsFullLayout();
};

}  // namespace lk
