#pragma once
// An agent's brain: walks and turns it towards its current goal with the character
// mover, wanders the search field, recovers when stuck, and runs the role-specific
// objectives (generators and alarms for survivors, the hunt for impostors).
#include "engine/core/Component.h"
#include "engine/physics/Layers.h"

namespace lk {

class Animator;
class BoxCollider;
class CharacterController;
class Controls;
class FieldOfView;
struct Bounds;

class AI final : public Component {
  LK_COMPONENT(AI)
 public:
  static constexpr float kCalmTurnRate = 360.0f;
  static constexpr float kAlarmedTurnRate = 720.0f;
  static constexpr float kAlarmedSpeed = 5.0f;
  static constexpr float kAlarmBlendPerSecond = 100.0f;
  static constexpr float kGeneratorReach = 0.75f;

  Ref<CharacterController> controller;
  Vec3 destination{0.0f};
  Ref<Transform> button;
  // AI Settings
  float stoppingDistance = 0.5f;
  float movementSpeed = 2.5f;
  float rotationSpeed = 360.0f;
  float impostorSearchRange = 8.0f;
  float survivorSearchRange = 6.0f;
  float hideDelay = 2.0f;
  float alertTime = 3.0f;
  LayerMask guyMask;
  // AI Stuck Settings
  float stuckCheckTime = 1.5f;
  float distanceCheck = 0.3f;
  // AI FOV Settings
  Ref<Animator> fovAnim;
  Ref<GameObject> warningSignObj;

  Ref<Transform> closestTarget;
  Ref<BoxCollider> searchField;
  bool reachedDestination = false;
  float startSpeed = 0.0f;
  Ref<Controls> control;
  Ref<FieldOfView> fov;
  float alertTimer = 0.0f;
  float lastCheckTime = 0.0f;
  float hideTimer = 0.0f;
  Vec3 lastCheckPos{0.0f};

  float MovementSpeed() const { return movementSpeed; }
  float StartSpeed() const { return startSpeed; }
  float AlertTime() const { return alertTime; }

  void OnGameStarted() { movementSpeed = startSpeed; }
  void OnGameEnded() {}
  void CheckDestination();
  void CheckAIStatus();
  void MoveToDestination();
  Vec3 RandomPointInBounds(const Bounds& bounds) const;
  void SetDestination(const Vec3& d);

  void SurvivorReset();
  void SurvivorObjective();
  void ImpostorObjective();
  void SurvivorAlert();

  static void Describe(Schema& s);
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  Vec3 RandomPointInSearchField() const;
  bool IsSurvivor() const;
  bool IsImpostor() const;
  std::vector<class Collider*> nearby_;  // reused by the objective queries
  std::vector<Controls*> candidates_;    // likewise
};

}  // namespace lk
