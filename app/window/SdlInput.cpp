/*
 * Translates SDL events into calls on the engine's Input, with Handle as the entry point. Mouse
 * and finger positions are converted to drawable pixels and go through Press, Move and Release,
 * which share one press record, so the device that goes down first owns the pointer until it lets
 * go. Controller events update a record per pad, and the gamepad axis is then recomputed from all
 * the pads together. The conversions and the tap distance depend on the sizes given to
 * SetWindowSize, so it has to be called again when the window changes.
 */
#include "app/window/SdlInput.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"

namespace lk {

void SdlInput::SetWindowSize(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
  // At least 1 in each direction, because FromWindow and Release divide by the window size.
  window_ = glm::max(windowSize, glm::ivec2(1));
  drawable_ = glm::max(drawableSize, glm::ivec2(1));
}

Vec2 SdlInput::FromWindow(float x, float y) const {
  // With a 540x960 window on a 1080x1920 drawable the scale is 2, so window point (100, 60)
  // becomes (200, 1920 - 120) = (200, 1800).
  const Vec2 scale = Vec2(drawable_) / Vec2(window_);
  return {x * scale.x, static_cast<float>(drawable_.y) - y * scale.y};
}

Vec2 SdlInput::FromNormalised(float x, float y) const {
  return {x * static_cast<float>(drawable_.x), (1.0f - y) * static_cast<float>(drawable_.y)};
}

std::optional<Key> SdlInput::MapKey(const SDL_Keysym& key) {
  // Letters by position (scancode), so WASD stays WASD on other keyboard layouts.
  switch (key.scancode) {
    case SDL_SCANCODE_W:
      return Key::W;
    case SDL_SCANCODE_A:
      return Key::A;
    case SDL_SCANCODE_S:
      return Key::S;
    case SDL_SCANCODE_D:
      return Key::D;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_AC_BACK:
      return Key::Escape;  // the phone's back button
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Enter;
    default:
      return std::nullopt;
  }
}

Vec2 SdlInput::StickAxis(int16_t x, int16_t y) {
  // -32768 reaches one step further than 32767; both ends read a full push.
  const Vec2 v =
      glm::clamp(Vec2(static_cast<float>(x), -static_cast<float>(y)) / 32767.0f, Vec2(-1.0f), Vec2(1.0f));
  const float len = glm::length(v);
  // Returning here also keeps a centred stick, whose length is 0, out of the division below.
  if (len <= kStickDeadZone) return Vec2(0.0f);
  // The direction stays and only the length is remapped: 0.625 gives (0.625 - 0.25) / 0.75 = 0.5,
  // and 1 gives 1. The clamp above works per component, so a full diagonal can still measure about
  // 1.41; the min caps it at 1.
  return v / len * ((std::min(len, 1.0f) - kStickDeadZone) / (1.0f - kStickDeadZone));
}

// Finds the pad by instance id or adds an empty record for it, so events of a pad that was never
// opened still count. The reference points into pads_ and may dangle after the next insertion or
// removal.
SdlInput::Pad& SdlInput::PadFor(SDL_JoystickID id) {
  for (Pad& p : pads_)
    if (p.id == id) return p;
  Pad& p = pads_.emplace_back();
  p.id = id;
  return p;
}

void SdlInput::AddController(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    Log::Warning(std::string("Input: cannot open game controller: ") + SDL_GetError());
    return;
  }
  // The device index only serves to open the controller; later events name it by instance id, so
  // the record is keyed by that.
  Pad& pad = PadFor(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)));
  // A controller can be announced twice (present at start-up, then found again); the
  // second open only counts a reference, which is given back at once.
  if (pad.controller) {
    SDL_GameControllerClose(c);
    return;
  }
  pad.controller = c;
  const char* name = SDL_GameControllerName(c);
  Log::Infof("Input: game controller \"{}\" connected", name ? name : "?");
}

void SdlInput::RemoveController(SDL_JoystickID id) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  if (it == pads_.end()) return;
  if (it->controller) SDL_GameControllerClose(it->controller);
  // The stick and d-pad state goes with the record, but Input keeps the old axis until
  // UpdateGamepadAxis runs.
  pads_.erase(it);
}

void SdlInput::CloseControllers() {
  for (Pad& p : pads_)
    if (p.controller) SDL_GameControllerClose(p.controller);
  // With the list empty, the destructor can repeat this call after an explicit one without closing
  // a handle twice.
  pads_.clear();
}

void SdlInput::UpdateGamepadAxis(Input& input) const {
  Vec2 sum(0.0f);
  for (const Pad& p : pads_) {
    // Opposite directions held together cancel, as opposite keys do.
    const auto held = [&p](uint8_t bit) { return (p.dpad & bit) ? 1.0f : 0.0f; };
    sum += StickAxis(p.stickX, p.stickY) +
           Vec2(held(kDpadRight) - held(kDpadLeft), held(kDpadUp) - held(kDpadDown));
  }
  // Two sticks pushed fully right sum to 2 and are cut back to 1, while a stick pushed right and a
  // d-pad held left give 0.
  input.SetGamepadAxis(glm::clamp(sum, Vec2(-1.0f), Vec2(1.0f)));
}

void SdlInput::Press(Input& input, const Vec2& at, double now) {
  down_ = true;
  pressAt_ = at;
  pressTime_ = now;
  travelled_ = 0.0f;
  input.PointerDown(at);
}

void SdlInput::Move(Input& input, const Vec2& at) {
  // The maximum is kept, not the latest distance, so a drag that returns to its starting point
  // does not end as a tap.
  travelled_ = std::max(travelled_, glm::distance(at, pressAt_));
  input.PointerMove(at);
}

void SdlInput::Release(Input& input, const Vec2& at, double now) {
  travelled_ = std::max(travelled_, glm::distance(at, pressAt_));
  down_ = false;
  byFinger_ = false;
  input.PointerUp(at);
  // A 1080 pixel wide drawable on a 540 unit wide window has density 2, which allows 24 pixels of
  // travel. The density never drops below 1.
  const float density = std::max(1.0f, static_cast<float>(drawable_.x) / static_cast<float>(window_.x));
  // The tap is reported where the press began, not where it was released.
  if (now - pressTime_ <= kTapSeconds && travelled_ <= kTapSlopPixels * density) input.QueueTap(pressAt_);
}

bool SdlInput::Handle(const SDL_Event& e, Input& input, double now) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // Touches SDL also reports as mouse events are taken from the finger events.
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || down_) return false;
      Press(input, FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), now);
      return true;
    case SDL_MOUSEMOTION:
      if (!down_ || byFinger_ || e.motion.which == SDL_TOUCH_MOUSEID) return false;
      Move(input, FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || !down_ || byFinger_)
        return false;
      Release(input, FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), now);
      return true;
    case SDL_FINGERDOWN:
      // One finger steers; a second one held meanwhile is ignored.
      if (down_) return false;
      byFinger_ = true;
      finger_ = e.tfinger.fingerId;
      Press(input, FromNormalised(e.tfinger.x, e.tfinger.y), now);
      return true;
    case SDL_FINGERMOTION:
      if (!down_ || !byFinger_ || e.tfinger.fingerId != finger_) return false;
      Move(input, FromNormalised(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERUP:
      if (!down_ || !byFinger_ || e.tfinger.fingerId != finger_) return false;
      Release(input, FromNormalised(e.tfinger.x, e.tfinger.y), now);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      std::optional<Key> k = MapKey(e.key.keysym);
      if (!k) return false;
      const bool pressed = e.type == SDL_KEYDOWN;
      // Remembered so that ReleaseAll can let go of exactly the keys that are held.
      keysDown_[static_cast<int>(*k)] = pressed;
      input.SetKey(*k, pressed);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      AddController(e.cdevice.which);  // a device index here, an instance id below
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      // A controller pulled out mid-push must not keep the player walking.
      RemoveController(e.cdevice.which);
      UpdateGamepadAxis(input);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
        return false;
      Pad& pad = PadFor(e.caxis.which);
      (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? pad.stickX : pad.stickY) = e.caxis.value;
      UpdateGamepadAxis(input);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      uint8_t bit = 0;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          bit = kDpadUp;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          bit = kDpadDown;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          bit = kDpadLeft;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          bit = kDpadRight;
          break;
        default:
          return false;
      }
      Pad& pad = PadFor(e.cbutton.which);
      // Each direction has its own bit, so several can be held: up and right make 1 + 8 = 9, and
      // letting go of up leaves 8.
      if (e.type == SDL_CONTROLLERBUTTONDOWN)
        pad.dpad |= bit;
      else
        pad.dpad &= static_cast<uint8_t>(~bit);
      UpdateGamepadAxis(input);
      return true;
    }
    default:
      return false;
  }
}

void SdlInput::ReleaseAll(Input& input) {
  // Key::Enter sizes keysDown_ and bounds this loop, so a key added to MapKey must not have a
  // higher value unless both are extended.
  for (int k = 0; k <= static_cast<int>(Key::Enter); ++k)
    if (keysDown_[k]) {
      keysDown_[k] = false;
      input.SetKey(static_cast<Key>(k), false);
    }
  if (down_) {
    down_ = false;
    byFinger_ = false;
    // Not a tap: the press was cut short, not completed.
    input.PointerUp(input.pointer().position);
  }
  // A background window gets no controller events, so a stick let go meanwhile would
  // read as still pushed.
  for (Pad& p : pads_) {
    // Only the readings are reset; the records and their open controllers stay, so the next event
    // of a pad takes effect as usual.
    p.stickX = p.stickY = 0;
    p.dpad = 0;
  }
  input.SetGamepadAxis(Vec2(0.0f));
}

}  // namespace lk
