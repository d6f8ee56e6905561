#pragma once
// The player's pet: once the round has started it walks after the player, keeping
// its own height, whenever it is farther than a threshold from them, and it may turn
// to face them, staying upright. Before the round it stands still.
#include "engine/core/Component.h"
#include "engine/math/Types.h"

namespace lk {

class Pet final : public Component {
  LK_COMPONENT(Pet)
 public:
  Ref<Transform> playerPos;
  float distanceThreshold = 2.0f;  // world units, height included
  float speed = 4.0f;              // world units a second
  float rotateSpeed = 6.0f;        // radians a second
  float startRotateSpeed = 0.0f;
  float startSpeed = 0.0f;
  bool shouldRotate = true;

  void OnGameStarted();
  void PetMovement();
  void PetRotate();

  static void Describe(Schema& s);
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // A pet the shop hides and shows again is subscribed afresh, and catches up with a
  // round that started while it was hidden.
  void Subscribe();
  bool started_ = false;
  // The last turn worked out: its inputs (facing, the way to the player, the step) and
  // the rotation they gave, taken again while the inputs stay the same bit for bit.
  struct Turn {
    Vec3 forward{0.0f}, toPlayer{0.0f};
    float step = 0.0f;
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  Turn turn_;
  bool hasTurn_ = false;
};

}  // namespace lk
