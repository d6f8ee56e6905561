/*
 * Drives a character frame by frame: each Update ages the alarm, settles the wander point, takes
 * one step towards the current goal and then searches for a new one, so what a search finds is
 * walked to from the next frame on. A survivor's button or an impostor's closestTarget outranks
 * destination, the wander point. movementSpeed doubles as the stop and go switch, and startSpeed,
 * saved in Start, is the value it returns to. FieldOfView raises the alarm from outside by loading
 * alertTimer and later calling SurvivorAlert.
 */
#include "game/agents/AI.h"

#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/agents/FieldOfView.h"
#include "game/match/ButtonGenerator.h"
#include "game/match/EventsManager.h"
#include "game/player/Controls.h"
#include "game/progression/VisualManager.h"

namespace lk {

LK_REGISTER_COMPONENT(AI)

void AI::Describe(Schema& s) {
  s.State("destination", &AI::destination);
  s.State("button", &AI::button);
  s.Setting("stoppingDistance", &AI::stoppingDistance);
  s.Setting("movementSpeed", &AI::movementSpeed);
  s.Setting("rotationSpeed", &AI::rotationSpeed);
  s.Setting("impostorSearchRange", &AI::impostorSearchRange);
  s.Setting("survivorSearchRange", &AI::survivorSearchRange);
  s.Setting("hideDelay", &AI::hideDelay);
  s.Setting("alertTime", &AI::alertTime);
  s.Setting("guyMask", &AI::guyMask);
  s.Setting("stuckCheckTime", &AI::stuckCheckTime);
  s.Setting("distanceCheck", &AI::distanceCheck);
  s.Setting("fovAnim", &AI::fovAnim);
  s.Setting("warningSignObj", &AI::warningSignObj);
  s.State("closestTarget", &AI::closestTarget);
  s.State("reachedDestination", &AI::reachedDestination);
  s.State("startSpeed", &AI::startSpeed);
  s.State("alertTimer", &AI::alertTimer);
  s.State("lastCheckTime", &AI::lastCheckTime);
  s.State("hideTimer", &AI::hideTimer);
  s.State("lastCheckPos", &AI::lastCheckPos);
  s.Property(
      "MovementSpeed", [](const AI& c) { return c.movementSpeed; },
      [](AI& c, float v) { c.movementSpeed = v; });
  s.StateProperty(
      "StartSpeed", [](const AI& c) { return c.startSpeed; }, [](AI& c, float v) { c.startSpeed = v; });
  s.Property(
      "AlertTime", [](const AI& c) { return c.alertTime; }, [](AI& c, float v) { c.alertTime = v; });
  s.Operation("OnGameStarted", &AI::OnGameStarted);
  s.Operation("SurvivorAlert", &AI::SurvivorAlert);
  s.Operation("CheckDestination", &AI::CheckDestination);
}

void AI::Start() {
  // Room for every character up front, so no query of a round has to grow the lists.
  const size_t characters = world().FindObjectsOfType<Controls>(true).size();
  nearby_.reserve(characters);
  candidates_.reserve(characters);
  if (GameObject* field = world().FindWithTag("Search Field"))
    searchField = field->GetComponent<BoxCollider>();
  controller = GetComponent<CharacterController>();
  control = GetComponent<Controls>();
  fov = GetComponent<FieldOfView>();
  // With the goal at its own feet the agent has nowhere to go, and MoveToDestination returns early
  // until CheckAIStatus or an alarm picks a point.
  destination = transform().position();
  // Saved before the zeroing below; the other way round the configured speed would be lost and
  // every later restore would give 0.
  startSpeed = movementSpeed;
  movementSpeed = 0.0f;
  if (EventsManager* em = EventsManager::instance.get()) {
    em->OnGameStart.Add(Callback::Bind(this, &AI::OnGameStarted));
    em->OnGameEnd.Add(Callback::Bind(this, &AI::OnGameEnded));
  }
  if (VisualManager* looks = VisualManager::instance.get()) looks->RandomizeCharacterColor(&transform());
  if (Controls* c = control.get()) c->SetDummyMaterial();
}

// Builds the same object and method pairs that Start added, so a subscription changed there must
// be changed here too.
void AI::OnDisable() {
  if (EventsManager* em = EventsManager::instance.get()) {
    em->OnGameStart.Remove(Callback::Bind(this, &AI::OnGameStarted));
    em->OnGameEnd.Remove(Callback::Bind(this, &AI::OnGameEnded));
  }
}

// Roles are read from Controls on each call, so a role change takes effect at once; without
// Controls an agent has neither role and just wanders.
bool AI::IsSurvivor() const { return control && control->isSurvivor; }
bool AI::IsImpostor() const { return control && control->isImpostor; }

void AI::Update() {
  alertTimer -= world().time().deltaTime;
  SurvivorReset();
  CheckDestination();
  CheckAIStatus();
  MoveToDestination();
  if (IsSurvivor()) SurvivorObjective();
  if (IsImpostor()) ImpostorObjective();
}

Vec3 AI::RandomPointInBounds(const Bounds& bounds) const {
  Vec3 lo = bounds.min(), hi = bounds.max();
  // Two statements fix the order of the draws, x before z; as arguments of one call their order
  // would be unspecified. The height is the agent's own.
  float x = Rng().Range(lo.x, hi.x);
  float z = Rng().Range(lo.z, hi.z);
  return Vec3(x, transform().position().y, z);
}

// Without a search field the point is the agent's own position, which makes it stand still.
Vec3 AI::RandomPointInSearchField() const {
  BoxCollider* field = searchField.get();
  return field ? RandomPointInBounds(field->bounds()) : transform().position();
}

void AI::SetDestination(const Vec3& d) {
  destination = d;
  reachedDestination = false;
}

void AI::CheckDestination() {
  if (!reachedDestination) return;
  destination = RandomPointInSearchField();
  reachedDestination = false;
}

// Compares net displacement between two checks: at 2.5 units a second, 1.5 seconds of free walking
// covers 3.75 units, far above the 0.3 that counts as stuck. While the body is missing or inactive
// the clock is not restarted, so an overdue check runs as soon as it is active again.
void AI::CheckAIStatus() {
  float now = static_cast<float>(world().time().time);
  GameObject* body = control ? control->VisualCharacterObj() : nullptr;
  if (!(now - lastCheckTime > stuckCheckTime) || !body || !body->activeInHierarchy()) return;
  if (Distance(transform().position(), lastCheckPos) < distanceCheck) {
    destination = RandomPointInSearchField();
    reachedDestination = false;
  }
  lastCheckPos = transform().position();
  lastCheckTime = now;
}

void AI::MoveToDestination() {
  const Vec3 here = transform().position();
  Vec3 goal;
  if (Transform* b = button.get(); b && IsSurvivor()) {
    if (Distance(b->position(), here) < kGeneratorReach) {
      button.reset();
      return;
    }
    goal = b->position();
  } else if (Transform* victim = closestTarget.get(); victim && IsImpostor()) {
    // control needs no null test here, because IsImpostor is true only when it is set.
    if (Distance(victim->position(), here) < control->killRange) {
      closestTarget.reset();
      return;
    }
    goal = victim->position();
  } else {
    Vec3 offset = destination - here;
    // Already on the spot, within about 0.00001 units: there is no direction to walk in, and
    // reachedDestination stays as it was.
    if (glm::dot(offset, offset) < 1e-10f) return;
    Vec3 flatOffset(offset.x, 0.0f, offset.z);
    // Arrival ignores height, unlike the two reaches above, which measure in all three dimensions.
    // CheckDestination picks the next point in the following Update.
    if (Magnitude(flatOffset) < stoppingDistance) {
      reachedDestination = true;
      return;
    }
    reachedDestination = false;
    goal = destination;
  }
  const float dt = world().time().deltaTime;
  Vec3 offset = goal - here;
  Vec3 dir = Normalized(offset);
  Vec3 flat(offset.x, 0.0f, offset.z);
  // A goal straight above or below gives no heading, so the rotation is kept. Otherwise the turn
  // is capped per frame: 360 degrees a second over 1/60 second is 6 degrees.
  if (glm::dot(flat, flat) > 0.0f)
    transform().SetRotation(RotateTowards(transform().rotation(), LookRotation(flat), rotationSpeed * dt));
  if (CharacterController* mover = controller.get()) mover->Move(dir * movementSpeed * dt);
}

// Runs on every frame of a calm survivor, so speed and turn rate set elsewhere last only while
// alertTimer is zero or more.
void AI::SurvivorReset() {
  if (!(alertTimer < 0.0f) || !IsSurvivor()) return;
  movementSpeed = startSpeed;
  rotationSpeed = kCalmTurnRate;
  if (Animator* a = fovAnim.get()) a->SetBool("isAlert", false);
  if (GameObject* sign = warningSignObj.get()) sign->SetActive(false);
}

void AI::SurvivorAlert() {
  if (!IsSurvivor()) return;
  rotationSpeed = kAlarmedTurnRate;
  // Blends from startSpeed, not from the current speed, so repeated alarms do not add up. A 5 ms
  // frame gives a factor of 0.5, turning 2.5 into 3.75; from 10 ms on the factor is 1 or more.
  movementSpeed = Lerp(startSpeed, kAlarmedSpeed, world().time().deltaTime * kAlarmBlendPerSecond);
  if (Animator* a = fovAnim.get()) a->SetBool("isAlert", true);
  if (GameObject* sign = warningSignObj.get()) sign->SetActive(true);
  SetDestination(RandomPointInSearchField());
}

namespace {
// The layers of every generator's object, worked out once a frame (and again should a
// layer change or anything be created): a survivor's search for generators looks at
// those layers only, and finds the same generators in the same order.
uint32_t GeneratorLayers(World& world) {
  // One memo serves all agents; the world's number is part of the key so that a second world does
  // not get the first one's layers. Frame -1 makes the first call miss.
  struct Memo {
    uint32_t world = 0;
    long long frame = -1;
    uint64_t layerChanges = 0, serial = 0;
    uint32_t bits = 0;
  };
  static Memo memo;
  static std::vector<ButtonGenerator*> generators;
  if (memo.world != world.number() || memo.frame != world.time().frameCount ||
      memo.layerChanges != world.layerChanges() || memo.serial != world.lastSerial()) {
    world.FindObjectsOfType(generators, true);
    memo = {world.number(), world.time().frameCount, world.layerChanges(), world.lastSerial(), 0u};
    for (const ButtonGenerator* g : generators)
      if (const int layer = g->gameObject().layer(); layer >= 0 && layer < Layers::kCount)
        memo.bits |= 1u << layer;
  }
  return memo.bits;
}
}  // namespace

void AI::SurvivorObjective() {
  PhysicsWorld* physics = PhysicsWorld::Of(world());
  if (!physics) return;
  // Intersecting with the default mask can only narrow the search: layers a default query skips
  // stay skipped.
  physics->OverlapSphereNonAlloc(transform().position(), survivorSearchRange, nearby_,
                                 LayerMask(LayerMask::DefaultQuery().bits & GeneratorLayers(world())));
  // The last unpressed generator in query order wins, not the nearest. When none is found, button
  // keeps its value.
  for (Collider* c : nearby_)
    if (auto* generator = c->gameObject().GetComponent<ButtonGenerator>(); generator && !generator->isPressed)
      button = &generator->transform();
}

void AI::ImpostorObjective() {
  hideTimer -= world().time().deltaTime;
  PhysicsWorld* physics = PhysicsWorld::Of(world());
  if (!physics) return;
  physics->OverlapSphereNonAlloc(transform().position(), impostorSearchRange, nearby_, guyMask);
  std::vector<Controls*>& candidates = candidates_;
  candidates.clear();
  for (Collider* c : nearby_) {
    if (&c->transform() == &transform()) continue;
    Controls* other = c->gameObject().GetComponent<Controls>();
    if (other && !other->isImpostor) candidates.push_back(other);
  }
  if (candidates.empty()) return;
  // viewAngle is the whole cone, so 90 allows 45 degrees to either side. It is this agent's own
  // cone, applied to every watcher.
  const float halfAngle = (fov ? fov->viewAngle : 0.0f) * 0.5f;
  const Vec3 here = transform().position();
  // The first candidate facing this agent decides the frame, and closestTarget stays unchanged.
  // The test is by angle alone, with no ray for walls.
  for (Controls* watcher : candidates) {
    Transform& w = watcher->transform();
    if (Angle(w.forward(), here - w.position()) > halfAngle) continue;
    if (watcher->CompareTag("Player")) {
      // After a halt, the player's gaze does not stop the agent again until hideDelay has run out;
      // the speed is left as it is, so one that got moving in between keeps walking.
      if (hideTimer > 0.0f) return;
      hideTimer = hideDelay;
      movementSpeed = 0.0f;
    } else {
      movementSpeed = 0.0f;
    }
    return;
  }
  movementSpeed = startSpeed;
  Controls* nearest = nullptr;
  float best = 0.0f;
  for (Controls* c : candidates) {
    float d = Distance(c->transform().position(), here);
    // The first candidate is taken whatever best holds; on equal distances the later one wins. The
    // list is not empty here, so nearest is set after the loop.
    if (!nearest || d <= best) {
      nearest = c;
      best = d;
    }
  }
  closestTarget = &nearest->transform();
}

}  // namespace lk
