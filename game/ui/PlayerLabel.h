#pragma once
// The "YOU" label under the player's own character (on screen, so it hides neither the
// character's cone nor what lies ahead of it). Among eight look-alike characters it
// says which one the player steers: it follows the character on screen from the round's
// start until the player first walks (joystick or keys, while the game runs), and stays
// hidden for the rest of the round. It sits on an always-active holder so it keeps
// watching while the label is hidden.
#include "engine/core/Component.h"

namespace lk {

class Controls;
class RectTransform;

class PlayerLabel final : public Component {
  LK_COMPONENT(PlayerLabel)
 public:
  Ref<Controls> player;
  // What shows: placed by its transform, in screen pixels, as the canvas works.
  Ref<RectTransform> label;
  // World units above the character's feet of the point the label follows, and the
  // label middle's offset from that point on screen, in reference units.
  float height = 0.0f;
  Vec2 screenOffset{0.0f, -60.0f};
  bool hasMoved = false;

  static void Describe(Schema& s);
  void LateUpdate() override;
};

}  // namespace lk
