#pragma once
// SDL events turned into the engine's input: the mouse (left button) or the first
// finger is the pointer that drives the floating joystick, a short press that hardly
// moves is also a tap, and WASD, the arrows, space, enter and escape are keys.
//
// SDL gives window coordinates from the top-left (fingers as fractions of the
// window); the engine wants drawable pixels from the bottom-left, y up.
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <optional>

#include "engine/input/Input.h"
#include "engine/math/Types.h"

namespace lk {

class SdlInput {
 public:
  // A press is a tap when released within this time and this far (in drawable
  // pixels, scaled up with the pixel density) from where it went down.
  static constexpr float kTapSeconds = 0.35f;
  static constexpr float kTapSlopPixels = 12.0f;

  // Window units and drawable pixels of the window the events come from.
  void SetWindowSize(glm::ivec2 windowSize, glm::ivec2 drawableSize);

  // Feeds one event to `input`; `now` is real time in seconds (tap timing). Returns
  // true when it was an input event this mapper handles.
  bool Handle(const SDL_Event& event, Input& input, double now);

  // Lets go of every key and the pointer, e.g. when the window loses focus, so
  // nothing stays held while the player is elsewhere.
  void ReleaseAll(Input& input);

  // Drawable pixels, bottom-left origin, of a window-unit point from the top-left.
  Vec2 FromWindow(float x, float y) const;
  // The same for a finger's normalised (0..1, top-left) position.
  Vec2 FromNormalised(float x, float y) const;

  static std::optional<Key> MapKey(const SDL_Keysym& key);

 private:
  void Press(Input& input, const Vec2& at, double now);
  void Move(Input& input, const Vec2& at);
  void Release(Input& input, const Vec2& at, double now);

  glm::ivec2 window_{540, 960};
  glm::ivec2 drawable_{540, 960};
  bool down_ = false;
  bool byFinger_ = false;
  int64_t finger_ = 0;
  Vec2 pressAt_{0.0f};
  double pressTime_ = 0.0;
  float travelled_ = 0.0f;  // furthest distance from the press point
  bool keysDown_[static_cast<int>(Key::Enter) + 1] = {};
};

}  // namespace lk
