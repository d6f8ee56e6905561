#pragma once
// A character's vision: twenty times a second it lists the characters inside its
// cone that no wall hides and, for agents, checks for a dead body in view. Survivors
// cage the impostors they see. Every frame it also rebuilds the cone's flat mesh from
// a fan of rays that stop at walls, so the player sees what the character can see.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Types.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"

namespace lk {

class AI;
class Collider;
class Controls;
class Material;
class Mesh;
class MeshFilter;
class PhysicsWorld;

class FieldOfView final : public Component {
  LK_COMPONENT(FieldOfView)
 public:
  static constexpr float kSearchDelay = 0.05f;

  // One ray of the fan. `point` is in world space; `angle` is the ray's global yaw.
  struct ViewCastInfo {
    bool hit = false;
    Vec3 point{0.0f};
    float dst = 0.0f;
    float angle = 0.0f;

    ViewCastInfo() = default;
    ViewCastInfo(bool _hit, Vec3 _point, float _dst, float _angle)
        : hit(_hit), point(_point), dst(_dst), angle(_angle) {}
  };
  // The last probes found on either side of an edge, in world space; the zero vector
  // for a side no probe fell on.
  struct EdgeInfo {
    Vec3 pointA{0.0f};
    Vec3 pointB{0.0f};

    EdgeInfo() = default;
    EdgeInfo(Vec3 _pointA, Vec3 _pointB) : pointA(_pointA), pointB(_pointB) {}
  };

  Ref<Transform> origin;
  float viewRadius = 8.0f;
  float viewAngle = 90.0f;
  LayerMask targetMask;
  LayerMask deadBodyMask;
  LayerMask obstacleMask;
  // Written by FindVisibleTargets and the automation script only: each write is
  // counted (TargetsVersion), and readers that index the lists rely on that count.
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

  // Horizontal unit direction of a yaw; a local yaw is turned by the eye's first.
  Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
  ViewCastInfo ViewCast(float globalAngle);
  // Bisects between two rays, each probe compared with `minViewCast`.
  EdgeInfo FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast);
  // Rebuilds `viewMesh` in the eye's local space: vertex 0 the eye, then the ray ends
  // and refined edge points from the lowest yaw to the highest.
  void DrawFieldOfView();
  // Rays cast and view points of the mesh the last DrawFieldOfView left.
  // The fan's outline points of the last rebuild, in world space, lowest yaw first.
  const std::vector<Vec3>& viewPoints() const { return viewPoints_; }
  int lastRayCount() const { return lastRayCount_; }
  int lastPointCount() const { return lastPointCount_; }
  // Whether the last DrawFieldOfView found the mesh already right: the eye, its pose,
  // the settings and every collider its rays could hit were bit-equal to the rebuild
  // that made it, so the same rays would have given the same mesh.
  bool lastRebuildSkipped() const { return lastSkipped_; }

  // Counts every change to any cone's visibleTargets, in every world: while it stays
  // the same, no list has changed.
  static uint64_t TargetsVersion() { return targetsVersion_; }

  static void Describe(Schema& s);
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  // The rays of one rebuild share the eye's position, the physics lookup and the
  // walls within reach (`fan`, when given).
  ViewCastInfo CastFrom(PhysicsWorld* physics, const Vec3& eye, float globalAngle, FlatRayFan* fan = nullptr);
  EdgeInfo FindEdgeFrom(PhysicsWorld* physics, const Vec3& eye, const ViewCastInfo& minViewCast,
                        const ViewCastInfo& maxViewCast, FlatRayFan* fan = nullptr);
  // The ray of a global yaw, DirFromAngle's direction made ready to cast: kept for the
  // yaws met lately, as edge probes meet the same ones while the fan keeps its yaws.
  const FlatRay& RayAt(float globalAngle);
  // Everything the mesh is made from, but the colliders (which the fan holds).
  struct MeshInputs {
    Vec3 eye{0.0f};
    float yaw = 0.0f;
    Mat4 toEye{1.0f};
    float viewRadius = 0.0f, viewAngle = 0.0f, meshResolution = 0.0f, edgeDistanceThreshold = 0.0f;
    int edgeResolveIterations = 0;
    const PhysicsWorld* physics = nullptr;
    const Mesh* mesh = nullptr;
    uint64_t meshVersion = 0;
    bool SameAs(const MeshInputs& o) const;
  };

  static inline uint64_t targetsVersion_ = 0;

  std::vector<Collider*> characters_;  // reused by every search
  std::vector<Collider*> bodies_;
  // Kept across frames so a rebuild of the same size allocates nothing.
  // `fan_` holds the colliders the last rebuild's rays were tried against, `gathered_`
  // this frame's, swapped in when the mesh has to be rebuilt.
  FlatRayFan fan_;
  FlatRayFan gathered_;
  MeshInputs built_;
  bool haveBuilt_ = false;
  bool lastSkipped_ = false;
  std::vector<Vec3> viewPoints_;
  std::vector<Vec3> vertices_;
  std::vector<uint32_t> triangles_;
  int lastRayCount_ = 0;
  int lastPointCount_ = 0;
  // The mesh as the last rebuild left it (its version then): while no one else has
  // changed it, it still holds the triangles of that rebuild's point count.
  const Mesh* leftMesh_ = nullptr;
  uint64_t leftVersion_ = 0;
  // The eye's pose and the local poses it was worked out from, the eye's first and
  // then each parent's: the same local poses give the same world pose.
  struct PoseLink {
    const Transform* transform = nullptr;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
  };
  bool PoseUnchanged(const Transform* eye) const;
  std::vector<PoseLink> poseChain_;
  Vec3 poseEye_{0.0f};
  float poseYaw_ = 0.0f;
  Mat4 poseToEye_{1.0f};
  struct ProbeRay {
    uint32_t angleBits = 0;
    bool made = false;
    FlatRay ray;
  };
  static constexpr int kProbeRayBits = 7;
  std::vector<ProbeRay> probeRays_;  // 1 << kProbeRayBits slots, by the yaw's bits
  // The fan's rays, from the left edge and step they were made for, and their answers.
  std::vector<FlatRay> rays_;
  std::vector<FlatHit> rayHits_;
  float dirsLeftEdge_ = 0.0f;
  float dirsStep_ = 0.0f;
  int dirsSteps_ = -1;
};

// The body renderer's material of a character (the skinned renderer on its first child).
std::shared_ptr<Material> BodyMaterial(const GameObject& character);
void SetBodyMaterial(const GameObject& character, std::shared_ptr<Material> material);

}  // namespace lk
