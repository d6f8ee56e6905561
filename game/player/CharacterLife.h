#pragma once
// The character's flinch: the moment a cone other than its own starts to see it, the
// character's animator plays its "flinch" (a quick squash and recoil of the body). The
// idle breath and the walk bob are the animator's own Idle and Run clips.
//
// A look only: it sets one animator trigger, only while the animator is in Idle or Run
// (a swing is never cut short), and the flinch clip moves nothing but the body's parts,
// so no collider moves and no cone sees differently.
#include <vector>

#include "engine/core/Component.h"

namespace lk {

class Animator;
class FieldOfView;

class CharacterLife final : public Component {
  LK_COMPONENT(CharacterLife)
 public:
  // Game seconds after a flinch before the next can start: a character at the rim of a
  // cone, in and out of it, flinches once rather than shivering.
  float cooldown = 1.0f;

  // Whether some other cone sees the character now.
  bool seen() const { return seen_; }

  static void Describe(Schema& s);
  void Start() override;
  void Update() override;

 private:
  bool SeenByAnyCone() const;

  Ref<Animator> anim_;
  std::vector<Ref<FieldOfView>> cones_;
  bool seen_ = false;
  double lastFlinch_ = -1e9;
};

}  // namespace lk
