#pragma once
// SDL events turned into the engine's input: the mouse (left button) or the first
// finger is the pointer that drives the floating joystick, a short press that hardly
// moves is also a tap, and WASD, the arrows, space, enter and escape are keys. Game
// controllers are opened as they are plugged in; their left sticks and d-pads give the
// gamepad axis, which steers like the keys.
//
// SDL gives window coordinates from the top-left (fingers as fractions of the
// window); the engine wants drawable pixels from the bottom-left, y up.
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Types.h"

namespace lk {

class SdlInput {
 public:
  // A press is a tap when released within this time and this far (in drawable
  // pixels, scaled up with the pixel density) from where it went down.
  static constexpr float kTapSeconds = 0.35f;
  static constexpr float kTapSlopPixels = 12.0f;
  // A stick nearer its centre than this fraction of its travel reads 0, so a worn
  // stick resting off centre does not walk the player. Past it the reading grows from
  // 0, so walking starts slowly instead of jumping to a quarter speed.
  static constexpr float kStickDeadZone = 0.25f;

  SdlInput() = default;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;
  ~SdlInput() { CloseControllers(); }

  // Window units and drawable pixels of the window the events come from.
  void SetWindowSize(glm::ivec2 windowSize, glm::ivec2 drawableSize);

  // Feeds one event to `input`; `now` is real time in seconds (tap timing). Returns
  // true when it was an input event this mapper handles.
  bool Handle(const SDL_Event& event, Input& input, double now);

  // Lets go of every key and the pointer, e.g. when the window loses focus, so
  // nothing stays held while the player is elsewhere.
  void ReleaseAll(Input& input);

  // Before the game controller subsystem shuts down.
  void CloseControllers();

  // Drawable pixels, bottom-left origin, of a window-unit point from the top-left.
  Vec2 FromWindow(float x, float y) const;
  // The same for a finger's normalised (0..1, top-left) position.
  Vec2 FromNormalised(float x, float y) const;

  static std::optional<Key> MapKey(const SDL_Keysym& key);
  // A stick's position as SDL reports it (x right, y down, each -32768..32767) as a
  // direction with y up, length at most 1, the dead zone cut out.
  static Vec2 StickAxis(int16_t x, int16_t y);

 private:
  void Press(Input& input, const Vec2& at, double now);
  void Move(Input& input, const Vec2& at);
  void Release(Input& input, const Vec2& at, double now);

  struct Pad {
    SDL_JoystickID id = -1;
    SDL_GameController* controller = nullptr;  // null for one whose events came unopened
    int16_t stickX = 0;
    int16_t stickY = 0;
    uint8_t dpad = 0;  // kDpad* bits held
  };
  static constexpr uint8_t kDpadUp = 1, kDpadDown = 2, kDpadLeft = 4, kDpadRight = 8;
  Pad& PadFor(SDL_JoystickID id);
  void AddController(int deviceIndex);
  void RemoveController(SDL_JoystickID id);
  void UpdateGamepadAxis(Input& input) const;

  glm::ivec2 window_{540, 960};
  glm::ivec2 drawable_{540, 960};
  bool down_ = false;
  bool byFinger_ = false;
  int64_t finger_ = 0;
  Vec2 pressAt_{0.0f};
  double pressTime_ = 0.0;
  float travelled_ = 0.0f;  // furthest distance from the press point
  bool keysDown_[static_cast<int>(Key::Enter) + 1] = {};
  std::vector<Pad> pads_;
};

}  // namespace lk
