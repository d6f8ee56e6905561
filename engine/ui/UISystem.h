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
};

}  // namespace lk
