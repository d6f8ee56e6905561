#include "game/ui/PlayerLabel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/match/EventsManager.h"
#include "game/player/Controls.h"

namespace lk {

LK_REGISTER_COMPONENT(PlayerLabel)

void PlayerLabel::Describe(Schema& s) {
  s.Setting("player", &PlayerLabel::player);
  s.Setting("label", &PlayerLabel::label);
  s.Setting("height", &PlayerLabel::height);
  s.Setting("screenOffset", &PlayerLabel::screenOffset);
  s.State("hasMoved", &PlayerLabel::hasMoved);
}

// After the camera rig's turn, so the label sits where the character is drawn this frame.
// A push held while game time stands (a teaching card, the pause menu) walks nobody, so
// it is not the first move.
void PlayerLabel::LateUpdate() {
  RectTransform* shown = label.get();
  if (!shown) return;
  const Controls* me = player.get();
  const EventsManager* round = EventsManager::instance.get();
  const bool running = me && round && round->hasRoundStarted && !round->hasGameEnded;
  if (running && me->isInput && world().time().timeScale > 0.0f) hasMoved = true;
  bool visible = running && !hasMoved;
  Vec3 at(0.0f);
  if (visible) {
    const Camera* camera = Camera::Main(world());
    if (camera) at = camera->WorldToScreenPoint(me->transform().position() + Vec3(0.0f, height, 0.0f));
    visible = camera && at.z > 0.0f;
  }
  GameObject& go = shown->gameObject();
  if (go.activeSelf() != visible) go.SetActive(visible);
  if (!visible) return;
  const Canvas* canvas = Canvas::RootCanvasOf(go);
  const Vec2 offset = screenOffset * (canvas ? canvas->scaleFactor() : 1.0f);
  shown->transform().SetPosition(Vec3(at.x + offset.x, at.y + offset.y, shown->transform().position().z));
}

}  // namespace lk
