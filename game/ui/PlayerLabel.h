#pragma once
// The "YOU" label over the player's own character. Among eight look-alike characters it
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
  // World units above the character's feet where the label's middle sits.
  float height = 2.8f;
  bool hasMoved = false;

  static void Describe(Schema& s);
  void LateUpdate() override;
};

}  // namespace lk
