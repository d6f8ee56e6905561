#include "game/agents/FieldOfView.h"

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
  s.Field("origin", origin);
  s.Field("viewRadius", viewRadius);
  s.Field("viewAngle", viewAngle);
  s.Field("targetMask", targetMask);
  s.Field("deadBodyMask", deadBodyMask);
  s.Field("obstacleMask", obstacleMask);
  s.Field("visibleTargets", visibleTargets);
  s.Field("survivorMat", survivorMat);
  s.Field("meshResolution", meshResolution);
  s.Field("edgeResolveIterations", edgeResolveIterations);
  s.Field("edgeDistanceThreshold", edgeDistanceThreshold);
  s.Field("viewMeshFilter", viewMeshFilter);
  s.Field("startMat", startMat);
  s.Operation("FindVisibleTargets", [this] { FindVisibleTargets(); });
  s.Operation("CageImpostor", [this] { CageImpostor(); });
}

void FieldOfView::Start() {
  viewMesh = std::make_shared<Mesh>();
  viewMesh->name = "View Mesh";
  if (MeshFilter* f = viewMeshFilter.get()) f->mesh = viewMesh;
  control = GetComponent<Controls>();
  ai = GetComponent<AI>();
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

}  // namespace lk
