#include "game/ui/TeleporterCue.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/match/EventsManager.h"
#include "game/match/Teleporter.h"

namespace lk {

LK_REGISTER_COMPONENT(TeleporterCue)

void TeleporterCue::Describe(Schema& s) {
  s.Setting("beam", &TeleporterCue::beam);
  s.Setting("marker", &TeleporterCue::marker);
  s.Setting("sideInset", &TeleporterCue::sideInset);
  s.Setting("topInset", &TeleporterCue::topInset);
  s.Setting("bottomInset", &TeleporterCue::bottomInset);
  s.Setting("aimHeight", &TeleporterCue::aimHeight);
  s.ReadOnly("isOpen", &TeleporterCue::isOpen);
}

// The marker sits where the line from the box's middle towards the target leaves the
// box. A point behind the camera comes out of the projection mirrored through the
// screen's middle, so its direction is turned round; one straight behind is taken as
// below, which is where the ground behind the camera would be.
bool TeleporterCue::EdgePlacement(const Vec3& p, const Vec2& low, const Vec2& high, Vec2& at, float& angle) {
  const bool inFront = p.z > 0.0f;
  if (inFront && p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y) return false;
  const Vec2 middle = (low + high) * 0.5f;
  Vec2 toward = Vec2(p.x, p.y) - middle;
  if (!inFront) toward = -toward;
  if (std::abs(toward.x) < 1e-3f && std::abs(toward.y) < 1e-3f) toward = Vec2(0.0f, -1.0f);
  const float inf = std::numeric_limits<float>::infinity();
  const Vec2 half = (high - low) * 0.5f;
  const float tx = toward.x != 0.0f ? half.x / std::abs(toward.x) : inf;
  const float ty = toward.y != 0.0f ? half.y / std::abs(toward.y) : inf;
  at = middle + toward * std::min(tx, ty);
  angle = glm::degrees(std::atan2(toward.y, toward.x)) - 90.0f;
  return true;
}

// After the camera rig's turn, so the marker matches the frame drawn.
void TeleporterCue::LateUpdate() {
  const Teleporter* exit = Teleporter::instance.get();
  const Collider* volume = exit ? exit->teleporterCollider.get() : nullptr;
  isOpen = volume && volume->enabled();
  if (GameObject* light = beam.get(); light && light->activeSelf() != isOpen) light->SetActive(isOpen);

  RectTransform* arrow = marker.get();
  if (!arrow) return;
  const EventsManager* round = EventsManager::instance.get();
  const Camera* camera = Camera::Main(world());
  bool shown = isOpen && camera && round && !round->hasGameEnded;
  Vec2 at(0.0f);
  float angle = 0.0f;
  if (shown) {
    const Canvas* canvas = Canvas::RootCanvasOf(gameObject());
    const float unit = canvas ? canvas->scaleFactor() : 1.0f;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const Vec3 target = exit->transform().position() + Vec3(0.0f, aimHeight, 0.0f);
    shown = EdgePlacement(camera->WorldToScreenPoint(target), Vec2(sideInset, bottomInset) * unit,
                          Vec2(w - sideInset * unit, h - topInset * unit), at, angle);
  }
  GameObject& go = arrow->gameObject();
  if (go.activeSelf() != shown) go.SetActive(shown);
  if (!shown) return;
  arrow->transform().SetPosition(Vec3(at, arrow->transform().position().z));
  arrow->transform().SetEulerAngles(Vec3(0.0f, 0.0f, angle));
}

}  // namespace lk
