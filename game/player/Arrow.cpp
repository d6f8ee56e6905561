#include "game/player/Arrow.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/match/ButtonGenerator.h"

namespace lk {

LK_REGISTER_COMPONENT(Arrow)

void Arrow::Describe(Schema& s) {
  s.State("target", &Arrow::target);
  s.Setting("borderSize", &Arrow::borderSize);
  s.Setting("circleSprite", &Arrow::circleSprite);
  s.State("pointerRect", &Arrow::pointerRect);
  s.State("targetPos", &Arrow::targetPos);
  s.State("screenMiddle", &Arrow::screenMiddle);
  s.State("arrowImg", &Arrow::arrowImg);
  s.State("startSprite", &Arrow::startSprite);
  s.Operation("FindClosestButton", &Arrow::FindClosestButton);
  s.Operation("ArrowPointer", &Arrow::ArrowPointer);
}

void Arrow::Start() {
  pointerRect = GetComponent<RectTransform>();
  arrowImg = GetComponent<Image>();
  if (Image* img = arrowImg.get()) startSprite = img->sprite;
}

void Arrow::Update() {
  FindClosestButton();
  ArrowPointer();
}

// The pick ignores whether the generator is on, so with some already on the arrow
// settles on one still off after a few frames; with all on it never settles.
void Arrow::FindClosestButton() {
  if (!target) {
    world().FindObjectsOfType(generators_);
    // An arena without generators is a broken scene; the arrow simply stays put.
    if (generators_.empty()) return;
    const int index = Rng().Range(0, static_cast<int>(generators_.size()));
    target = &generators_[static_cast<size_t>(index)]->transform();
  }
  if (auto* generator = target->gameObject().GetComponent<ButtonGenerator>();
      generator && generator->isPressed)
    target.reset();
}

// Under a canvas a transform's world position is in screen pixels, so the arrow is
// placed by its transform and its RectTransform takes the new anchoredPosition on the
// next layout pass. The turn is in screen space too (the world rotation), which under
// the canvas's unrotated frame is the same as the local one.
void Arrow::ArrowPointer() {
  Transform* goal = target.get();
  if (!goal) return;
  Camera* camera = Camera::Main(world());
  if (!camera) return;
  targetPos = camera->WorldToScreenPoint(goal->position());
  const int width = Screen::width(), height = Screen::height();
  screenMiddle = Vec3(static_cast<float>(width / 2), static_cast<float>(height / 2), 0.0f);

  const Vec3 toTarget = targetPos - screenMiddle;
  const float angle = glm::degrees(std::atan2(toTarget.y, toTarget.x));
  RectTransform* rect = pointerRect.get();
  // The arrow graphic points up when not turned.
  if (rect) rect->transform().SetEulerAngles(Vec3(0.0f, 0.0f, angle - 90.0f));

  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const bool onScreen = targetPos.x > borderSize && targetPos.x < w - borderSize &&
                        targetPos.y > borderSize && targetPos.y < h - borderSize;
  Image* img = arrowImg.get();
  if (onScreen) {
    if (img) img->sprite = circleSprite;
    if (rect) rect->transform().SetPosition(targetPos);
  } else {
    if (img) img->sprite = startSprite;
    Vec3 pinned(Clamp(targetPos.x, borderSize, w - borderSize),
                Clamp(targetPos.y, borderSize, h - borderSize), targetPos.z);
    if (rect) rect->transform().SetPosition(pinned);
  }
}

}  // namespace lk
