#pragma once
// A character's vision: twenty times a second it lists the characters inside its
// cone that no wall hides and, for agents, checks for a dead body in view. Survivors
// cage the impostors they see.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Layers.h"

namespace lk {

class AI;
class Collider;
class Controls;
class Material;
class Mesh;
class MeshFilter;

class FieldOfView final : public Component {
  LK_COMPONENT(FieldOfView)
 public:
  static constexpr float kSearchDelay = 0.05f;

  Ref<Transform> origin;
  float viewRadius = 8.0f;
  float viewAngle = 90.0f;
  LayerMask targetMask;
  LayerMask deadBodyMask;
  LayerMask obstacleMask;
  std::vector<Ref<Transform>> visibleTargets;
  std::shared_ptr<Material> survivorMat;
  float meshResolution = 1.0f;
  int edgeResolveIterations = 4;
  float edgeDistanceThreshold = 0.5f;
  Ref<MeshFilter> viewMeshFilter;
  std::shared_ptr<Mesh> viewMesh;
  std::shared_ptr<Material> startMat;
  Ref<AI> ai;
  Ref<Controls> control;

  Routine FindTargetsWithDelay(float delay);
  void FindVisibleTargets();
  void FindSurvivors();
  void HideRole();
  void CageImpostor();

  // Whether `target` passes the cone's angle test and no obstacle lies between the
  // eye and it.
  bool InSight(const Vec3& target) const;

  void Describe(Schema& s) override;
  void Start() override;
  void Update() override;

 private:
  std::vector<Collider*> characters_;  // reused by every search
  std::vector<Collider*> bodies_;
};

// The body renderer's material of a character (the skinned renderer on its first child).
std::shared_ptr<Material> BodyMaterial(const GameObject& character);
void SetBodyMaterial(const GameObject& character, std::shared_ptr<Material> material);

}  // namespace lk
