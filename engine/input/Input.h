#pragma once
// Input state for one frame, fed by a frontend (SDL events in the window, the
// automation script headless) and read by components. Screen coordinates are
// pixels with the origin at the bottom left, y up.
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Types.h"

namespace lk {

enum class Key { Up, Down, Left, Right, W, A, S, D, Space, Escape, Enter };

struct PointerState {
  bool down = false;
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
  Vec2 position{0.0f};
  Vec2 pressPosition{0.0f};
};

// Sees what a frontend or a script feeds the input between frames, in the order it was fed
// (a replay records it). Nothing is reported while the recorder is unset.
class InputRecorder {
 public:
  enum class Kind {
    KeyDown,
    KeyUp,
    PointerDown,
    PointerMove,
    PointerUp,
    Tap,
    GamepadAxis,
    AxisOverride,
    AxisRelease
  };
  virtual ~InputRecorder() = default;
  // `key` for the key events, `at` for the rest (the axis for GamepadAxis and AxisOverride).
  virtual void Fed(Kind kind, Key key, const Vec2& at) = 0;
};

class Input : public WorldSystem {
 public:
  static Input* Of(World& w) { return w.GetSystem<Input>(); }

  void BeginFrame(World&) override;

  // Fed by frontends, between frames.
  void SetKey(Key k, bool down);
  void PointerDown(const Vec2& screen);
  void PointerMove(const Vec2& screen);
  void PointerUp(const Vec2& screen);
  // While a text field has the focus the keyboard is the field's: presses are not
  // recorded (letters and arrows typed into a name would otherwise walk the player),
  // and the keys held when the focus came are let go. A key pressed during the edit
  // must be pressed again afterwards to count. The interface keeps this in step with
  // its focus.
  void SetKeyboardCaptured(bool captured);
  bool keyboardCaptured() const { return keyboardCaptured_; }
  // A tap queued for this frame: hit-tested against interface widgets, then scene colliders.
  void QueueTap(const Vec2& screen) {
    Report(InputRecorder::Kind::Tap, Key::Up, screen);
    taps_.push_back(screen);
  }

  bool GetKey(Key k) const {
    auto it = keys_.find(k);
    return it != keys_.end() && it->second;
  }
  // True in the frame after the key went down, even when it was let go again before
  // the frame began (a quick tap of a key is not lost).
  bool GetKeyDown(Key k) const { return keysDownThisFrame_.contains(k); }
  // Escape on a keyboard, the back button on a phone (frontends map both to Escape).
  bool backPressed() const { return GetKeyDown(Key::Escape); }
  const PointerState& pointer() const { return pointer_; }
  const std::vector<Vec2>& tapsThisFrame() const { return tapsThisFrame_; }

  // The automation script holds the joystick at a value until changed; nullopt lets
  // the touch and keyboard drive it again.
  void SetAxisOverride(std::optional<Vec2> v) {
    if (v != axisOverride_)
      Report(v ? InputRecorder::Kind::AxisOverride : InputRecorder::Kind::AxisRelease, Key::Up,
             v.value_or(Vec2(0.0f)));
    axisOverride_ = v;
  }
  const std::optional<Vec2>& axisOverride() const { return axisOverride_; }

  // Keyboard direction from WASD and the arrows, each axis in [-1, 1].
  Vec2 KeyboardAxis() const;
  // A gamepad's direction (stick past its dead zone, d-pad), y up, each axis in
  // [-1, 1]; held until the frontend sets another.
  void SetGamepadAxis(const Vec2& v) {
    if (v != gamepadAxis_) Report(InputRecorder::Kind::GamepadAxis, Key::Up, v);
    gamepadAxis_ = v;
  }
  // What steers on desktop when nothing touches the screen: the keyboard and the
  // gamepad added, each axis kept within [-1, 1].
  Vec2 DeviceAxis() const;

  // nullptr stops the reports; the recorder must outlive its use here.
  void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }

 private:
  void Report(InputRecorder::Kind kind, Key key, const Vec2& at) {
    if (recorder_) recorder_->Fed(kind, key, at);
  }

  InputRecorder* recorder_ = nullptr;
  std::unordered_map<Key, bool> keys_;
  std::unordered_set<Key> keysDownPending_;
  std::unordered_set<Key> keysDownThisFrame_;
  PointerState pointer_;
  bool pressedPending_ = false;
  bool releasedPending_ = false;
  std::vector<Vec2> taps_;
  std::vector<Vec2> tapsThisFrame_;
  std::optional<Vec2> axisOverride_;
  Vec2 gamepadAxis_{0.0f};
  bool keyboardCaptured_ = false;
};

}  // namespace lk
