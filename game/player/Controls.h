#pragma once
// The character component of the player and of every agent: role flags, references
// to the character's scene parts, joystick movement and the walking animation.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Layers.h"

namespace lk {

class Animator;
class CharacterController;
class InputControls;
class SkinnedMeshRenderer;
class Template;

class Controls final : public Component {
  LK_COMPONENT(Controls)
 public:
  Ref<InputControls> input;
  Ref<Animator> anim;
  Ref<CharacterController> controller;

  // Movement Settings
  float speed = 5.0f;
  // Visual Settings
  LayerMask guysMask;
  Ref<GameObject> visualCharacterObj;
  Ref<GameObject> visualFOVObj;
  Ref<GameObject> arrowPointerObj;
  Ref<SkinnedMeshRenderer> dummyObj;
  Ref<Transform> hatPos;
  Ref<Transform> knifePos;
  // Dummy Settings
  Ref<Transform> dummyHatPos;
  Ref<Transform> dummyKnifePos;
  // Survivor Settings
  bool isSurvivor = false;
  // Impostor Settings
  bool isImpostor = false;
  // An agent's role decided before the draw (InGameManager::SetRolesForAI keeps it and
  // draws only the rest), so a scripted round need not depend on the random draw.
  enum class FixedRole { Drawn = 0, Impostor = 1, Survivor = 2 };
  FixedRole fixedRole = FixedRole::Drawn;
  std::vector<std::shared_ptr<Template>> props;
  Ref<Transform> propsSpawnPoint;
  float killRange = 1.5f;
  Ref<GameObject> cage;
  Ref<GameObject> knife;
  Ref<GameObject> animKnife;

  // Runtime.
  bool aiShowKnife = false;
  bool isInput = false;
  bool hasSpawnedProp = false;
  Ref<GameObject> spawnedProp;
  Ref<GameObject> closestGuy;
  bool isRevealed = false;

  GameObject* VisualFOVObj() const { return visualFOVObj.get(); }
  GameObject* VisualCharacterObj() const { return visualCharacterObj.get(); }
  Transform* HatPos() const { return hatPos.get(); }

  void OnWin() { StopInput(); }
  void OnLose() { StopInput(); }
  void StopInput();
  void Movement();
  void Rotate();
  void Animation();

  // The impostor: hidden as a prop while still, a killer while moving.
  void Impostor();
  void KillRange();
  void KnifeShow();
  void Slash();
  void KnifeHide();
  void HideArrowPointer();

  // Capture, escape and dressing.
  void Caught();
  void Win();
  void OnEndAnimation(const std::string& animation);
  void SetDummyMaterial();
  void ApplyHat(int index);
  void RandomizeHat();
  // Switches on the stored hat of the player's character. An index outside the
  // holder shows no hat.
  void ShowStoredHat();

  bool IsPlayer() const { return CompareTag("Player"); }
  float Horizontal() const;
  float Vertical() const;

  static void Describe(Schema& s);
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void InputTest();
  void PlaceProp();
  // Shows or hides the body, hat holder and mover collider together.
  void ShowBody(bool shown);
  void MoveToProp();
  std::vector<Collider*> nearby_;  // reused by the kill query
  static constexpr size_t kPropSpares = 3;
};

}  // namespace lk
