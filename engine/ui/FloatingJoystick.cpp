/*
 * Turns the pointer, the device axis or a held override into one stick value per Tick(). A press
 * in the area that no button claims sets touching_ and base_; the drag is measured from base_
 * until the pointer is up, when Release() ends the touch and hides the visuals. Touches are
 * tracked even while an override decides the value.
 */
#include "engine/ui/FloatingJoystick.h"

#include <glm/geometric.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace lk {

LK_REGISTER_COMPONENT(FloatingJoystick)

namespace {
Vec2 ClampLength(Vec2 v) {
  float len = glm::length(v);
  return len > 1.0f ? v / len : v;
}
}  // namespace

float FloatingJoystick::RadiusPixels() const {
  // A background 200 units wide gives 100 units, which is 150 pixels at a canvas factor of 1.5.
  float units = background.valid() ? background->sizeDelta().x * 0.5f : radius;
  const Canvas* canvas = Canvas::RootCanvasOf(gameObject());
  return units * (canvas ? canvas->scaleFactor() : 1.0f);
}

void FloatingJoystick::Release() {
  touching_ = false;
  ShowVisuals(false);
}

void FloatingJoystick::ShowVisuals(bool shown) {
  // The handle may hang beside the background rather than under it, so it is hidden
  // on its own; only a change is written, as activation wakes and stops components.
  for (RectTransform* rt : {background.get(), handle.get()})
    if (rt && rt->gameObject().activeSelf() != shown) rt->gameObject().SetActive(shown);
}

void FloatingJoystick::PlaceVisuals(const Vec2& touchValue) {
  RectTransform* bg = background.get();
  if (bg) {
    Vec3 p = bg->transform().position();
    bg->transform().SetPosition(Vec3(base_, p.z));
  }
  if (RectTransform* h = handle.get()) {
    Vec3 p = h->transform().position();
    h->transform().SetPosition(Vec3(base_ + touchValue * RadiusPixels() * handleRange, p.z));
  }
}

void FloatingJoystick::Tick(const Input& input, const UISystem& ui) {
  if (!isActiveAndEnabled()) {
    value_ = Vec2(0.0f);
    return;
  }
  const PointerState& p = input.pointer();
  if (!touching_ && p.pressedThisFrame) {
    RectTransform* area = GetComponent<RectTransform>();
    bool inArea = !area || area->Contains(p.pressPosition);
    if (inArea && !ui.ButtonAt(p.pressPosition)) {
      touching_ = true;
      base_ = p.pressPosition;
      ShowVisuals(true);
    }
  }
  if (!touching_) ShowVisuals(false);
  Vec2 touch(0.0f);
  if (touching_) {
    const float r = RadiusPixels();
    // With a 64 pixel radius, a 32 pixel drag reads 0.5 and a 128 pixel one is cut to 1. A zero
    // radius reads as no drag, which avoids the division.
    Vec2 raw = r > 0.0f ? ClampLength((p.position - base_) / r) : Vec2(0.0f);
    // The dead zone affects only the value; the visuals are placed from raw, so the handle still
    // follows small drags.
    touch = glm::length(raw) > deadZone ? raw : Vec2(0.0f);
    PlaceVisuals(raw);
    if (!p.down) {
      // This clears touching_, so without an override the same tick already takes its value from
      // the device axis.
      Release();
      touch = Vec2(0.0f);
    }
  }
  if (const auto& held = input.axisOverride())
    value_ = glm::clamp(*held, Vec2(-1.0f), Vec2(1.0f));
  else if (touching_)
    value_ = touch;
  else
    value_ = ClampLength(input.DeviceAxis());
}

void FloatingJoystick::OnEnable() {
  if (auto* ui = UISystem::Of(world())) ui->Add(this);
  if (!touching_) ShowVisuals(false);
}

void FloatingJoystick::OnDisable() {
  if (auto* ui = UISystem::Of(world())) ui->Remove(this);
  // Drops a touch in progress: a finger still down when the joystick is enabled again needs a new
  // press to steer.
  Release();
  value_ = Vec2(0.0f);
}

void FloatingJoystick::Describe(Schema& s) {
  s.Setting("handleRange", &FloatingJoystick::handleRange);
  s.Setting("deadZone", &FloatingJoystick::deadZone);
  s.Setting("radius", &FloatingJoystick::radius);
  s.Setting("background", &FloatingJoystick::background);
  s.Setting("handle", &FloatingJoystick::handle);
  s.ReadOnly("horizontal", [](const FloatingJoystick& c) { return c.value_.x; });
  s.ReadOnly("vertical", [](const FloatingJoystick& c) { return c.value_.y; });
}

}  // namespace lk
