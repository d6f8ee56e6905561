/*
 * Feeding calls update held keys and the pointer position at once, but park presses, releases and
 * taps in pending members. BeginFrame publishes those for one frame and empties them, so an event
 * fed after it shows up at the next BeginFrame.
 */
#include "engine/input/Input.h"

#include <glm/common.hpp>

namespace lk {

LK_REGISTER_SYSTEM(Input)

void Input::BeginFrame(World&) {
  pointer_.pressedThisFrame = pressedPending_;
  pointer_.releasedThisFrame = releasedPending_;
  pressedPending_ = releasedPending_ = false;
  keysDownThisFrame_ = std::move(keysDownPending_);
  // A moved-from set has unspecified contents; clearing it keeps old presses from firing again.
  keysDownPending_.clear();
  tapsThisFrame_ = std::move(taps_);
  taps_.clear();
}

void Input::SetKey(Key k, bool down) {
  // Returns before Report, so the recorder does not see a swallowed press; releases still pass.
  if (down && keyboardCaptured_) return;
  Report(down ? InputRecorder::Kind::KeyDown : InputRecorder::Kind::KeyUp, k, Vec2(0.0f));
  bool& held = keys_[k];
  // Repeated downs of a key already held add no new press.
  if (down && !held) keysDownPending_.insert(k);
  held = down;
}

void Input::SetKeyboardCaptured(bool captured) {
  if (captured && !keyboardCaptured_) {
    // The key that was walking the player when the field took the focus would
    // otherwise read as held until released, and a press still waiting for its
    // frame would fire during the edit.
    for (auto& [key, held] : keys_) held = false;
    keysDownPending_.clear();
    keysDownThisFrame_.clear();
  }
  keyboardCaptured_ = captured;
}

void Input::PointerDown(const Vec2& screen) {
  Report(InputRecorder::Kind::PointerDown, Key::Up, screen);
  pointer_.down = true;
  pointer_.position = pointer_.pressPosition = screen;
  pressedPending_ = true;
}

void Input::PointerMove(const Vec2& screen) {
  Report(InputRecorder::Kind::PointerMove, Key::Up, screen);
  pointer_.position = screen;
}

void Input::PointerUp(const Vec2& screen) {
  Report(InputRecorder::Kind::PointerUp, Key::Up, screen);
  pointer_.down = false;
  pointer_.position = screen;
  releasedPending_ = true;
}

Vec2 Input::KeyboardAxis() const {
  Vec2 a{0.0f};
  // Left and A together still give -1; opposite keys cancel to 0.
  if (GetKey(Key::Left) || GetKey(Key::A)) a.x -= 1.0f;
  if (GetKey(Key::Right) || GetKey(Key::D)) a.x += 1.0f;
  if (GetKey(Key::Down) || GetKey(Key::S)) a.y -= 1.0f;
  if (GetKey(Key::Up) || GetKey(Key::W)) a.y += 1.0f;
  return a;
}

// Keyboard 1 plus gamepad 0.5 is cut to 1; -1 plus 0.5 gives -0.5.
Vec2 Input::DeviceAxis() const { return glm::clamp(KeyboardAxis() + gamepadAxis_, Vec2(-1.0f), Vec2(1.0f)); }

}  // namespace lk
