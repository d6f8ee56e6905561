#include "game/agents/FieldOfView.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/agents/AI.h"
#include "game/match/InGameManager.h"
#include "game/match/RoundRecord.h"
#include "game/player/Controls.h"

namespace lk {

LK_REGISTER_COMPONENT(FieldOfView)

std::shared_ptr<Material> BodyMaterial(const GameObject& character) {
  Transform* first = character.transform().GetChild(0);
  auto* r = first ? first->gameObject().GetComponent<SkinnedMeshRenderer>() : nullptr;
  return r ? r->sharedMaterial() : nullptr;
}

void SetBodyMaterial(const GameObject& character, std::shared_ptr<Material> material) {
  Transform* first = character.transform().GetChild(0);
  if (auto* r = first ? first->gameObject().GetComponent<SkinnedMeshRenderer>() : nullptr)
    if (r->sharedMaterial() != material) r->SetSharedMaterial(std::move(material));
}

void FieldOfView::Describe(Schema& s) {
  s.Setting("origin", &FieldOfView::origin);
  s.Setting("viewRadius", &FieldOfView::viewRadius);
  s.Setting("viewAngle", &FieldOfView::viewAngle);
  s.Setting("targetMask", &FieldOfView::targetMask);
  s.Setting("deadBodyMask", &FieldOfView::deadBodyMask);
  s.Setting("obstacleMask", &FieldOfView::obstacleMask);
  s.StateProperty(
      "visibleTargets", [](const FieldOfView& c) { return c.visibleTargets; },
      [](FieldOfView& c, const std::vector<Ref<Transform>>& v) {
        c.visibleTargets = v;
        ++targetsVersion_;
      });
  s.Setting("survivorMat", &FieldOfView::survivorMat);
  s.Setting("meshResolution", &FieldOfView::meshResolution);
  s.Setting("edgeResolveIterations", &FieldOfView::edgeResolveIterations);
  s.Setting("edgeDistanceThreshold", &FieldOfView::edgeDistanceThreshold);
  s.Setting("viewMeshFilter", &FieldOfView::viewMeshFilter);
  s.State("startMat", &FieldOfView::startMat);
  s.Operation("FindVisibleTargets", &FieldOfView::FindVisibleTargets);
  s.Operation("CageImpostor", &FieldOfView::CageImpostor);
  s.Operation("DrawFieldOfView", &FieldOfView::DrawFieldOfView);
  s.ReadOnly("viewRayCount", &FieldOfView::lastRayCount_);
  s.ReadOnly("viewPointCount", &FieldOfView::lastPointCount_);
}

// A new cone's list is empty, but a reader indexing the lists must see the cone.
void FieldOfView::Awake() { ++targetsVersion_; }

void FieldOfView::Start() {
  viewMesh = std::make_shared<Mesh>();
  viewMesh->name = "View Mesh";
  if (MeshFilter* f = viewMeshFilter.get()) f->mesh = viewMesh;
  control = GetComponent<Controls>();
  ai = GetComponent<AI>();
  // Room for every character (and as many bodies) up front, so no search of a round
  // has to grow the lists.
  const size_t characters = world().FindObjectsOfType<Controls>(true).size();
  characters_.reserve(characters);
  bodies_.reserve(characters);
  visibleTargets.reserve(2 * characters);
  // The rebuild's tables too: the first edge of a round may come at any frame.
  probeRays_.resize(size_t{1} << kProbeRayBits);
  poseChain_.reserve(8);
  StartRoutine(FindTargetsWithDelay(kSearchDelay));
  if (CompareTag("Player")) startMat = BodyMaterial(gameObject());
}

Routine FieldOfView::FindTargetsWithDelay(float delay) {
  while (true) {
    co_await WaitForSeconds(delay);
    FindVisibleTargets();
  }
}

bool FieldOfView::InSight(const Vec3& target) const {
  const Transform* eye = origin.get();
  if (!eye) return false;
  Vec3 from = eye->position();
  Vec3 dir = Normalized(target - from);
  if (!(Angle(eye->forward(), dir) < viewAngle * 0.5f)) return false;
  PhysicsWorld* physics = PhysicsWorld::Of(world());
  if (!physics) return true;
  RaycastHit hit;
  return !physics->Raycast(from, dir, Distance(from, target), hit, obstacleMask);
}

void FieldOfView::HideRole() {
  for (auto& t : visibleTargets)
    if (Transform* tr = t.get())
      if (auto* c = tr->gameObject().GetComponent<Controls>()) c->isRevealed = false;
}

void FieldOfView::FindVisibleTargets() {
  HideRole();
  visibleTargets.clear();
  ++targetsVersion_;
  const Transform* eye = origin.get();
  PhysicsWorld* physics = PhysicsWorld::Of(world());
  if (!eye || !physics) return;
  Vec3 center = eye->position();
  physics->OverlapSphereNonAlloc(center, viewRadius, characters_, targetMask);
  physics->OverlapSphereNonAlloc(center, viewRadius, bodies_, deadBodyMask);
  for (Collider* c : characters_) {
    Transform& t = c->transform();
    if (!InSight(t.position())) continue;
    if (&t == &transform()) continue;
    visibleTargets.emplace_back(&t);
  }
  // Only the first body the query returns is looked at.
  if (CompareTag("Player") || bodies_.empty()) return;
  Transform& body = bodies_.front()->transform();
  if (!InSight(body.position()) || &body == &transform()) return;
  AI* brain = ai.get();
  if (!brain) return;
  if (brain->alertTimer < 0.0f)
    brain->alertTimer = brain->alertTime;
  else
    brain->SurvivorAlert();
}

void FieldOfView::FindSurvivors() {
  const bool seerIsPlayer = CompareTag("Player");
  for (size_t i = 0; i < visibleTargets.size(); ++i) {
    Transform* t = visibleTargets[i].get();
    Controls* seen = t ? t->gameObject().GetComponent<Controls>() : nullptr;
    if (!seen) continue;
    seen->isRevealed = true;
    if (seen->isSurvivor && seerIsPlayer) SetBodyMaterial(seen->gameObject(), survivorMat);
    if (seen->isImpostor) {
      if (Controls* me = control.get())
        if (RoundRecord* record = RoundRecord::instance.get()) record->NoteCapture(*me, *seen, this);
      seen->Caught();
      if (seerIsPlayer)
        if (InGameManager* referee = InGameManager::instance.get()) ++referee->userCaughtImpostor;
    }
  }
}

void FieldOfView::Update() {
  Controls* me = control.get();
  if (me && me->isSurvivor) FindSurvivors();
  if ((!me || !me->isRevealed) && startMat) SetBodyMaterial(gameObject(), startMat);
}

void FieldOfView::CageImpostor() {
  if (Controls* me = control.get()) me->Caught();
}

// Hidden cones are rebuilt too: showing one must not wait a frame for its shape.
void FieldOfView::LateUpdate() { DrawFieldOfView(); }

Vec3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
  if (!angleIsGlobal)
    if (const Transform* eye = origin.get()) angleInDegrees += eye->eulerAngles().y;
  const float a = angleInDegrees * 0.017453292f;
  return Vec3(std::sin(a), 0.0f, std::cos(a));
}

FieldOfView::ViewCastInfo FieldOfView::ViewCast(float globalAngle) {
  const Transform* eye = origin.get();
  if (!eye) return ViewCastInfo(false, Vec3(0.0f), 0.0f, globalAngle);
  return CastFrom(PhysicsWorld::Of(world()), eye->position(), globalAngle);
}

FieldOfView::ViewCastInfo FieldOfView::CastFrom(PhysicsWorld* physics, const Vec3& eye, float globalAngle,
                                                FlatRayFan* fan) {
  const Vec3 dir = DirFromAngle(globalAngle, true);
  RaycastHit hit;
  if (physics && (fan ? physics->CastFlatFan(*fan, dir, viewRadius, hit)
                      : physics->Raycast(eye, dir, viewRadius, hit, obstacleMask)))
    return ViewCastInfo(true, hit.point, hit.distance, globalAngle);
  return ViewCastInfo(false, eye + dir * viewRadius, viewRadius, globalAngle);
}

FieldOfView::EdgeInfo FieldOfView::FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) {
  const Transform* eye = origin.get();
  if (!eye) return EdgeInfo();
  return FindEdgeFrom(PhysicsWorld::Of(world()), eye->position(), minViewCast, maxViewCast);
}

FieldOfView::EdgeInfo FieldOfView::FindEdgeFrom(PhysicsWorld* physics, const Vec3& eye,
                                                const ViewCastInfo& minViewCast,
                                                const ViewCastInfo& maxViewCast, FlatRayFan* fan) {
  float minAngle = minViewCast.angle;
  float maxAngle = maxViewCast.angle;
  Vec3 minPoint(0.0f), maxPoint(0.0f);
  for (int i = 0; i < edgeResolveIterations; ++i) {
    const float angle = (minAngle + maxAngle) * 0.5f;
    const FlatRay& ray = RayAt(angle);
    RaycastHit hit;
    const ViewCastInfo probe =
        physics && (fan ? physics->CastFlatFan(*fan, ray, viewRadius, hit)
                        : physics->Raycast(eye, ray.direction, viewRadius, hit, obstacleMask))
            ? ViewCastInfo(true, hit.point, hit.distance, angle)
            : ViewCastInfo(false, eye + ray.direction * viewRadius, viewRadius, angle);
    // Both tests ask about the first ray, never the last probe: the bisection keeps
    // one question, whether a probe still sees what that ray saw.
    const bool across =
        probe.hit != minViewCast.hit || std::fabs(minViewCast.dst - probe.dst) > edgeDistanceThreshold;
    if (across) {
      maxAngle = angle;
      maxPoint = probe.point;
    } else {
      minAngle = angle;
      minPoint = probe.point;
    }
  }
  return EdgeInfo(minPoint, maxPoint);
}

namespace {
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

const FlatRay& FieldOfView::RayAt(float globalAngle) {
  if (probeRays_.empty()) probeRays_.resize(size_t{1} << kProbeRayBits);
  uint32_t bits;
  std::memcpy(&bits, &globalAngle, sizeof bits);
  ProbeRay& slot = probeRays_[(bits * 2654435761u) >> (32 - kProbeRayBits)];
  if (!slot.made || slot.angleBits != bits) {
    slot.ray = FlatRay(DirFromAngle(globalAngle, true));
    slot.angleBits = bits;
    slot.made = true;
  }
  return slot.ray;
}

bool FieldOfView::MeshInputs::SameAs(const MeshInputs& o) const {
  return SameBits(eye, o.eye) && SameBits(yaw, o.yaw) && SameBits(toEye, o.toEye) &&
         SameBits(viewRadius, o.viewRadius) && SameBits(viewAngle, o.viewAngle) &&
         SameBits(meshResolution, o.meshResolution) &&
         SameBits(edgeDistanceThreshold, o.edgeDistanceThreshold) &&
         edgeResolveIterations == o.edgeResolveIterations && physics == o.physics && mesh == o.mesh &&
         meshVersion == o.meshVersion;
}

bool FieldOfView::PoseUnchanged(const Transform* eye) const {
  size_t k = 0;
  for (const Transform* t = eye; t; t = t->parent(), ++k) {
    if (k == poseChain_.size()) return false;
    const PoseLink& link = poseChain_[k];
    if (link.transform != t || !SameBits(link.position, t->localPosition()) ||
        !SameBits(link.rotation, t->localRotation()) || !SameBits(link.scale, t->localScale()))
      return false;
  }
  return k == poseChain_.size();
}

void FieldOfView::DrawFieldOfView() {
  const Transform* eye = origin.get();
  Mesh* mesh = viewMesh.get();
  lastSkipped_ = false;
  if (!eye || !mesh) return;
  PhysicsWorld* physics = PhysicsWorld::Of(world());
  // The eye's world pose follows from its local pose and its parents' alone.
  if (!PoseUnchanged(eye)) {
    poseEye_ = eye->position();
    poseYaw_ = eye->eulerAngles().y;
    poseToEye_ = eye->worldToLocalMatrix();
    poseChain_.clear();
    for (const Transform* t = eye; t; t = t->parent())
      poseChain_.push_back({t, t->localPosition(), t->localRotation(), t->localScale()});
  }
  MeshInputs inputs{.eye = poseEye_,
                    .yaw = poseYaw_,
                    .toEye = poseToEye_,
                    .viewRadius = viewRadius,
                    .viewAngle = viewAngle,
                    .meshResolution = meshResolution,
                    .edgeDistanceThreshold = edgeDistanceThreshold,
                    .edgeResolveIterations = edgeResolveIterations,
                    .physics = physics,
                    .mesh = mesh,
                    .meshVersion = mesh->version()};
  const Vec3 from = inputs.eye;
  const float yaw = inputs.yaw;
  const float leftEdge = yaw - viewAngle * 0.5f;

  // Every ray of the fan starts at the eye, lies flat, reaches viewRadius at most and
  // turns no further than the cone's edges.
  if (physics) {
    physics->BeginFlatFan(from, viewRadius, leftEdge, yaw + viewAngle * 0.5f, gathered_, obstacleMask);
    // The same rays against the same colliders: the mesh already is what they give.
    if (haveBuilt_ && inputs.SameAs(built_) && gathered_.SameAs(fan_)) {
      lastSkipped_ = true;
      return;
    }
    std::swap(gathered_, fan_);
  }

  const int stepCount = RoundToInt(viewAngle * meshResolution);
  // With no step, viewAngle / 0 would leave the one ray without an angle: it lies on
  // the cone's left edge instead.
  const float stepAngle = stepCount > 0 ? viewAngle / static_cast<float>(stepCount) : 0.0f;

  // Room for the most a fan can have, two edge points in every gap, so a cone that
  // turns towards more walls still allocates nothing.
  const size_t rayCount = stepCount >= 0 ? static_cast<size_t>(stepCount) + 1 : 0;
  const size_t mostPoints = rayCount > 0 ? 3 * rayCount - 2 : 0;
  viewPoints_.reserve(mostPoints);
  vertices_.reserve(mostPoints + 1);
  triangles_.reserve(3 * mostPoints);
  rays_.reserve(rayCount);
  rayHits_.reserve(rayCount);
  mesh->Reserve(mostPoints + 1, 3 * mostPoints);

  // The rays' yaws follow from the left edge and the step alone: while those are
  // bit-equal, so are the directions made from them.
  if (!(SameBits(leftEdge, dirsLeftEdge_) && SameBits(stepAngle, dirsStep_) && stepCount == dirsSteps_)) {
    rays_.resize(rayCount);
    for (size_t i = 0; i < rayCount; ++i)
      rays_[i] = FlatRay(DirFromAngle(leftEdge + stepAngle * static_cast<float>(i), true));
    dirsLeftEdge_ = leftEdge;
    dirsStep_ = stepAngle;
    dirsSteps_ = stepCount;
  }

  viewPoints_.clear();
  FlatRayFan* fan = physics ? &fan_ : nullptr;
  int rays = 0;
  ViewCastInfo previous;
  // The fan's own rays first, all at once (the edges between them are looked for after).
  rayHits_.resize(rayCount);
  if (physics) physics->CastFlatFan(fan_, rays_, viewRadius, rayHits_);
  for (int i = 0; i <= stepCount; ++i) {
    const float angle = leftEdge + stepAngle * static_cast<float>(i);
    const FlatHit& cast = rayHits_[static_cast<size_t>(i)];
    const ViewCastInfo ray =
        physics && cast.found
            ? ViewCastInfo(true, cast.hit.point, cast.hit.distance, angle)
            : ViewCastInfo(false, from + rays_[static_cast<size_t>(i)].direction * viewRadius, viewRadius,
                           angle);
    ++rays;
    if (i > 0) {
      const bool bothHitFarApart =
          previous.hit && ray.hit && std::fabs(previous.dst - ray.dst) > edgeDistanceThreshold;
      if (previous.hit != ray.hit || bothHitFarApart) {
        const EdgeInfo edge = FindEdgeFrom(physics, from, previous, ray, fan);
        rays += edgeResolveIterations > 0 ? edgeResolveIterations : 0;
        // A side no probe fell on comes back as the zero vector, which is no point of
        // the fan: kept, it would pull a spike out to the world's origin.
        if (edge.pointA != Vec3(0.0f)) viewPoints_.push_back(edge.pointA);
        if (edge.pointB != Vec3(0.0f)) viewPoints_.push_back(edge.pointB);
      }
    }
    viewPoints_.push_back(ray.point);
    previous = ray;
  }

  const Mat4& toEye = inputs.toEye;
  const size_t n = viewPoints_.size();
  vertices_.resize(n + 1);
  vertices_[0] = Vec3(0.0f);
  // toEye * Vec4(point, 1) without its w row: the same products and sums, grouped as
  // the 4x4 product groups them ((c0 x + c1 y) + (c2 z + c3 w)), and c3 * 1 is c3.
  const Vec3 c0(toEye[0]), c1(toEye[1]), c2(toEye[2]), c3(toEye[3]);
  for (size_t k = 0; k < n; ++k) {
    const Vec3& p = viewPoints_[k];
    vertices_[k + 1] = (c0 * p.x + c1 * p.y) + (c2 * p.z + c3);
  }
  // The triangles depend on the point count alone: a mesh no one has touched since the
  // last rebuild, with as many points, already holds them (and nothing else but the
  // vertices about to be replaced).
  const bool sameLayout =
      mesh == leftMesh_ && mesh->version() == leftVersion_ && mesh->vertexCount() == n + 1;
  if (!sameLayout || !mesh->ReplaceVertices(vertices_)) {
    triangles_.resize(n > 1 ? 3 * (n - 1) : 0);
    for (size_t j = 0; j + 1 < n; ++j) {
      triangles_[3 * j] = 0;
      triangles_[3 * j + 1] = static_cast<uint32_t>(j + 1);
      triangles_[3 * j + 2] = static_cast<uint32_t>(j + 2);
    }
    mesh->Clear();
    mesh->AssignVertices(vertices_);
    mesh->AssignTriangles(triangles_);
  }
  mesh->RecalculateNormals();
  lastRayCount_ = rays;
  lastPointCount_ = static_cast<int>(n);
  inputs.meshVersion = mesh->version();
  built_ = inputs;
  haveBuilt_ = physics != nullptr;
  leftMesh_ = mesh;
  leftVersion_ = mesh->version();
}

}  // namespace lk
