#pragma once
// The on-screen joystick the player walks with. Floating: its base appears where a
// finger (or the mouse) goes down inside the joystick's area, and the stick reads the
// drag from there.
//
// Reading, each axis in [-1, 1], settled at the start of every frame:
//   - disabled (component or object): (0, 0), and touches are ignored;
//   - else the automation's axis, while it is held (Input::axisOverride), each axis
//     clamped to [-1, 1];
//   - else, while touched: drag offset / radius in pixels, shortened to length 1 when
//     longer; a length at or below `deadZone` reads (0, 0), above it the value is
//     passed as it is (no rescaling, no snapping to axes);
//   - else the keyboard (WASD, arrows) and a gamepad (Input::DeviceAxis), shortened
//     to length 1 (a diagonal reads (0.7071, 0.7071)).
// The radius is half the background's width (sizeDelta.x) when a background is set,
// else `radius`, in reference units times the canvas scale. The area is the
// RectTransform on the joystick's object, or the whole screen without one. A press
// that lands on an interactable button is the button's, not the joystick's.
// The handle is drawn at base + value x radius x handleRange; the background and the
// handle are shown only while touched (keys, a gamepad and the automation's axis move
// the player without them).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "engine/ui/RectTransform.h"

namespace lk {

class Input;
class UISystem;

class FloatingJoystick final : public Component {
  LK_COMPONENT(FloatingJoystick)
 public:
  float handleRange = 1.0f;
  float deadZone = 0.0f;
  float radius = 64.0f;  // reference units, without a background
  Ref<RectTransform> background;
  Ref<RectTransform> handle;

  FloatingJoystick() = default;

  float Horizontal() const { return Direction().x; }
  float Vertical() const { return Direction().y; }
  Vec2 Direction() const { return isActiveAndEnabled() ? value_ : Vec2(0.0f); }

  bool isTouching() const { return touching_; }
  float RadiusPixels() const;

  // One frame of input; the interface system calls it.
  void Tick(const Input& input, const UISystem& ui);

  static void Describe(Schema& s);
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Release();
  void PlaceVisuals(const Vec2& touchValue);
  void ShowVisuals(bool shown);

  bool touching_ = false;
  Vec2 base_{0.0f};
  Vec2 value_{0.0f};
};

}  // namespace lk
