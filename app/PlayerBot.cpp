#include "app/PlayerBot.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/agents/FieldOfView.h"
#include "game/match/ButtonGenerator.h"
#include "game/match/EventsManager.h"
#include "game/match/InGameManager.h"
#include "game/match/Teleporter.h"
#include "game/player/Controls.h"
#include "game/ui/TeachingCard.h"
#include "game/ui/UIManager.h"

namespace lk {

namespace {

// Walking.
constexpr float kClearance = 0.5f;
constexpr float kWaypointReach = 0.3f;
constexpr float kReplanEvery = 0.5f;
constexpr float kProgressWindow = 0.5f;
constexpr float kSidestepTime = 0.6f;

// Survivor: how near an agent nobody has shown to be a survivor may come before the
// bot turns to look at it, how long a look lasts and how long it walks on in between.
// A deflection this small turns the character without carrying it towards the agent.
constexpr float kWatchRange = 6.5f;
constexpr float kGlanceTime = 0.2f;
constexpr float kGlanceRest = 0.35f;
constexpr float kGlanceDeflection = 0.3f;
constexpr float kKeepAway = 3.0f;

// Impostor: a cone counts as on the bot this much before its drawn edge, in reach and
// in angle, because the survivors turn up to 720 degrees a second and a search sees a
// frame late.
constexpr float kReachMargin = 1.5f;
constexpr float kAngleMargin = 25.0f;
constexpr float kEyeLead = 0.75f;
constexpr float kRechooseEvery = 0.5f;
// Agents make for a generator whose light is off within this distance.
constexpr float kGeneratorThreat = 6.0f;

Vec3 Flat(const Vec3& v) { return Vec3(v.x, 0.0f, v.z); }
float FlatDistance(const Vec3& a, const Vec3& b) { return Magnitude(Flat(a - b)); }

Vec3 Turned(const Vec3& dir, float degrees) {
  const float a = degrees * 0.017453292f;
  const float c = std::cos(a), s = std::sin(a);
  return Vec3(dir.x * c + dir.z * s, 0.0f, -dir.x * s + dir.z * c);
}

bool Shown(const GameObject* go) { return go && go->activeInHierarchy(); }

bool Caged(const Controls& c) { return Shown(c.cage.get()); }

// An agent standing as a prop: its body is gone and no cage shows.
bool Disguised(const Controls& c) { return !Shown(c.VisualCharacterObj()) && !Caged(c); }

// No wall between the two points at eye height.
bool ClearSight(World& world, const Vec3& from, const Vec3& to, LayerMask walls) {
  PhysicsWorld* physics = PhysicsWorld::Of(world);
  if (!physics) return true;
  Vec3 a(from.x, 1.0f, from.z), b(to.x, 1.0f, to.z);
  const float d = Distance(a, b);
  if (d < 1e-4f) return true;
  return !physics->Raycast(a, (b - a) / d, d, walls);
}

LayerMask Walls() { return LayerMask::GetMask({"Obstacles"}); }

}  // namespace

bool PlayerBot::ParseStrategy(std::string_view text, Strategy& out) {
  if (text == "survivor") return out = Strategy::Survivor, true;
  if (text == "impostor") return out = Strategy::Impostor, true;
  if (text == "idle") return out = Strategy::Idle, true;
  return false;
}

Controls* PlayerBot::Player(World& world) const {
  GameObject* go = world.FindWithTag("Player");
  return go ? go->GetComponent<Controls>() : nullptr;
}

void PlayerBot::Steer(World& world, std::optional<Vec2> axis) const {
  if (Input* input = Input::Of(world)) input->SetAxisOverride(axis);
}

bool PlayerBot::Begin(World& world, Strategy strategy, std::string& error) {
  Controls* me = Player(world);
  if (!me) return error = "no active object is tagged \"Player\"", false;
  if (!me->isSurvivor && !me->isImpostor)
    return error = "no side picked yet: press Survivor or press Impostor first", false;
  if (!Input::Of(world)) return error = "the world has no input system", false;
  // A first round stands still under its teaching card until a tap takes it away.
  if (const TeachingCard* card = TeachingCard::instance.get(); card && card->holding())
    return error =
               "a teaching card holds the round: press it first (press Survivor Card or press Impostor Card)",
           false;
  survivor_ = me->isSurvivor;
  if (strategy == Strategy::Survivor && !survivor_)
    return error = "the player is an impostor, not a survivor", false;
  if (strategy == Strategy::Impostor && survivor_)
    return error = "the player is a survivor, not an impostor", false;
  strategy_ = strategy;
  characters_.clear();
  for (Controls* c : world.FindObjectsOfType<Controls>())
    if (c->CompareTag("AI") || c->CompareTag("Player")) characters_.emplace_back(&c->gameObject());
  InGameManager* referee = InGameManager::instance.get();
  buttons_ = referee ? referee->buttonCounter : 0;
  progressFrom_ = me->transform().position();
  return true;
}

bool PlayerBot::Step(World& world) {
  EventsManager* em = EventsManager::instance.get();
  Controls* me = Player(world);
  if ((em && em->hasGameEnded) || !me) {
    Steer(world, std::nullopt);
    return true;
  }
  const float dt = world.time().deltaTime;
  std::optional<Vec2> axis;
  if (strategy_ == Strategy::Survivor) axis = StepSurvivor(world, *me, dt);
  if (strategy_ == Strategy::Impostor) axis = StepImpostor(world, *me, dt);
  Steer(world, axis);
  return false;
}

void PlayerBot::AfterFrame(World& world) {
  InGameManager* referee = InGameManager::instance.get();
  EventsManager* em = EventsManager::instance.get();
  if (!referee) return;
  for (; buttons_ < referee->buttonCounter; ++buttons_) generatorTimes_.push_back(em ? em->levelTimer : 0.0f);
  if (em && !em->hasGameEnded) caughtWhileRunning_ = referee->impostorCaughtCounter;
}

std::string PlayerBot::Report(World& world) const {
  EventsManager* em = EventsManager::instance.get();
  UIManager* ui = UIManager::instance.get();
  InGameManager* referee = InGameManager::instance.get();
  // Which end screen shows; a player gone without one was killed.
  std::string result = "gameover";
  if (ui && !Shown(ui->gameOverPanel.get())) result = Shown(ui->loseAnimationPanel.get()) ? "lose" : "win";
  const int caught = referee ? referee->impostorCaughtCounter : 0;
  std::string how;
  if (survivor_)
    how = result == "win"    ? (caughtWhileRunning_ >= 2 ? "caught" : "teleporter")
          : result == "lose" ? "clock"
                             : "killed";
  else
    how = result == "win"    ? (world.CountWithTag("AI") <= 1 ? "kills" : "clock")
          : result == "lose" ? "generators"
                             : "caged";
  std::string generators;
  for (float t : generatorTimes_) generators += (generators.empty() ? "" : ",") + fmt::format("{:.2f}", t);
  if (generators.empty()) generators = "-";
  int kills = 0;
  for (const Ref<GameObject>& c : characters_)
    if (!c.valid() || c->destroyRequested()) ++kills;
  return fmt::format(
      "play: side={} strategy={} result={} how={} time={:.2f} generators={} kills={} caught={}",
      survivor_ ? "survivor" : "impostor", strategy_ == Strategy::Idle ? "idle" : "bot", result, how,
      em ? em->levelTimer : 0.0f, generators, kills, caught);
}

Vec3 PlayerBot::PathDirection(World& world, const Vec3& from, const Vec3& goal, float dt) {
  InGameManager* scene = InGameManager::instance.get();
  if (!finder_.built() || builtFor_.get() != scene) {
    GroundPathFinder::Settings settings;
    settings.clearance = kClearance;
    settings.blockers = Walls();
    finder_.Build(world, settings);
    builtFor_ = scene;
    path_.clear();
  }
  replanIn_ -= dt;
  if (path_.empty() || replanIn_ <= 0 || FlatDistance(goal, pathGoal_) > 0.5f) {
    if (!finder_.FindPath(from, goal, path_)) path_.assign(1, goal);
    pathIndex_ = 0;
    pathGoal_ = goal;
    replanIn_ = kReplanEvery;
  }
  while (pathIndex_ + 1 < path_.size() && FlatDistance(from, path_[pathIndex_]) < kWaypointReach)
    ++pathIndex_;
  Vec3 dir = Flat(path_[pathIndex_] - from);
  if (Magnitude(dir) < 1e-4f) return Vec3(0.0f);
  dir = Normalized(dir);

  // A character pressed against a corner the path cut makes no way: step aside for a
  // moment, to alternating sides, and plan again from there.
  progressClock_ += dt;
  if (sidestepFor_ > 0) {
    sidestepFor_ -= dt;
    if (sidestepFor_ <= 0) replanIn_ = 0;
    return sidestep_;
  }
  if (progressClock_ >= kProgressWindow) {
    const bool stalled = FlatDistance(from, progressFrom_) < 0.25f * kProgressWindow * 5.0f;
    progressFrom_ = from;
    progressClock_ = 0;
    if (stalled) {
      sidestep_ = Turned(dir, (sidesteps_++ % 2 == 0) ? 90.0f : -90.0f);
      sidestepFor_ = kSidestepTime;
      return sidestep_;
    }
  }
  return dir;
}

bool PlayerBot::Known(const std::vector<Ref<GameObject>>& list, const GameObject* go) const {
  for (const Ref<GameObject>& r : list)
    if (r.get() == go) return true;
  return false;
}

// What the screen shows a survivor: an agent in the player's cone that lights up in the
// survivor colour is a survivor; one whose body gives way to a prop is an impostor.
void PlayerBot::UpdateSightings(World& world, Controls& me) {
  FieldOfView* vision = me.GetComponent<FieldOfView>();
  for (GameObject* go : world.ObjectsTagged("AI")) {
    Controls* c = go->GetComponent<Controls>();
    if (!c || !go->activeInHierarchy()) continue;
    if (vision && vision->survivorMat && BodyMaterial(*go) == vision->survivorMat &&
        !Known(seenSurvivors_, go))
      seenSurvivors_.emplace_back(go);
    if (Disguised(*c) && !Known(seenProps_, go)) seenProps_.emplace_back(go);
  }
}

std::optional<Vec2> PlayerBot::StepSurvivor(World& world, Controls& me, float dt) {
  UpdateSightings(world, me);
  const Vec3 here = me.transform().position();

  // The agents that could be impostors, as far as the screen has told.
  GameObject* nearest = nullptr;
  float nearestDistance = kWatchRange;
  Vec3 away(0.0f);
  for (GameObject* go : world.ObjectsTagged("AI")) {
    Controls* c = go->GetComponent<Controls>();
    if (!c || !go->activeInHierarchy() || Caged(*c) || Known(seenSurvivors_, go)) continue;
    const Vec3 there = go->transform().position();
    const float d = FlatDistance(here, there);
    if (d < kKeepAway && d > 1e-3f) away += Normalized(Flat(here - there)) * (kKeepAway - d) / kKeepAway;
    // A prop cannot be caged; looking at it only keeps it still.
    if (Disguised(*c) || d >= nearestDistance || !ClearSight(world, here, there, Walls())) continue;
    nearest = go;
    nearestDistance = d;
  }

  glanceRest_ -= dt;
  if (glanceFor_ > 0 && glanceAt_.get()) {
    glanceFor_ -= dt;
    if (glanceFor_ <= 0) glanceRest_ = kGlanceRest;
    Vec3 to = Flat(glanceAt_->transform().position() - here);
    if (Magnitude(to) > 1e-3f) {
      to = Normalized(to) * kGlanceDeflection;
      return Vec2(to.x, to.z);
    }
  }
  if (nearest && glanceRest_ <= 0) {
    glanceAt_ = nearest;
    glanceFor_ = kGlanceTime;
    Vec3 to = Normalized(Flat(nearest->transform().position() - here)) * kGlanceDeflection;
    return Vec2(to.x, to.z);
  }

  // The goal: the open teleporter, else the nearest generator whose light is off.
  std::optional<Vec3> goal;
  if (Teleporter* exit = Teleporter::instance.get()) {
    Collider* volume = exit->teleporterCollider.get();
    if (Shown(exit->teleporterFX.get()) || (volume && volume->enabled())) goal = exit->transform().position();
  }
  if (!goal) {
    float best = 0;
    for (ButtonGenerator* g : world.FindObjectsOfType<ButtonGenerator>()) {
      if (g->isPressed) continue;
      const float d = FlatDistance(here, g->transform().position());
      if (!goal || d < best) goal = g->transform().position(), best = d;
    }
  }
  if (!goal) return std::nullopt;
  Vec3 dir = PathDirection(world, here, *goal, dt) + away;
  if (Magnitude(dir) < 1e-3f) return std::nullopt;
  dir = Normalized(dir);
  return Vec2(dir.x, dir.z);
}

void PlayerBot::GatherCones(World& world, const GameObject* player) {
  cones_.clear();
  for (GameObject* go : world.ObjectsTagged("AI")) {
    Controls* c = go->GetComponent<Controls>();
    FieldOfView* vision = go->GetComponent<FieldOfView>();
    if (!c || !vision || !c->isSurvivor || !go->activeInHierarchy() || go == player) continue;
    const Transform* eye = vision->origin.get();
    if (!eye) continue;
    cones_.push_back({go, eye->position(), Flat(eye->forward()), vision->viewRadius + kReachMargin,
                      vision->viewAngle * 0.5f + kAngleMargin, vision->obstacleMask});
  }
}

// Asked for where each survivor's eye is and where it will be a moment on, since a
// survivor stepping round a corner sees at once what the wall hid.
bool PlayerBot::Watched(World& world, const Vec3& at) const {
  for (const Cone& cone : cones_) {
    for (const Vec3& eye : {cone.eye, cone.eye + cone.forward * kEyeLead}) {
      const Vec3 to = Flat(at - eye);
      const float d = Magnitude(to);
      if (d > cone.reach) continue;
      if (d > 1e-3f && Angle(cone.forward, to) > cone.halfAngle) continue;
      if (ClearSight(world, eye, at, cone.walls)) return true;
    }
  }
  return false;
}

std::optional<Vec2> PlayerBot::StepImpostor(World& world, Controls& me, float dt) {
  GatherCones(world, &me.gameObject());
  // Leaving a prop puts the character where the prop stands, so that is where it starts.
  const GameObject* prop = me.spawnedProp.get();
  const Vec3 here = prop ? prop->transform().position() : me.transform().position();
  // Standing still makes the character a prop no cone can cage.
  if (Watched(world, here)) return std::nullopt;

  // A victim whose back can be reached out of everyone else's sight, near ones first.
  rechooseIn_ -= dt;
  if (!victim_.get() || rechooseIn_ <= 0) {
    rechooseIn_ = kRechooseEvery;
    GameObject* best = nullptr;
    float bestCost = 0;
    world.FindObjectsOfType(generators_);
    for (const Cone& cone : cones_) {
      const Vec3 there = cone.owner->transform().position();
      float cost = FlatDistance(here, there);
      for (const Cone& other : cones_) {
        if (other.owner == cone.owner) continue;
        const Vec3 to = Flat(there - other.eye);
        if (Magnitude(to) < other.reach && Angle(other.forward, to) < other.halfAngle) cost += 8.0f;
      }
      // A survivor about to switch a generator on costs the round most.
      for (ButtonGenerator* g : generators_)
        if (!g->isPressed && FlatDistance(there, g->transform().position()) < kGeneratorThreat) cost -= 4.0f;
      if (cone.owner == victim_.get()) cost -= 3.0f;  // no dithering between two equals
      if (!best || cost < bestCost) best = cone.owner, bestCost = cost;
    }
    victim_ = best;
  }
  GameObject* victim = victim_.get();
  if (!victim) return std::nullopt;

  // Come up behind it; once within reach keep walking into it, for the kill fires
  // only while the impostor moves.
  const Vec3 there = victim->transform().position();
  const Vec3 back = Flat(victim->transform().forward());
  const bool close = FlatDistance(here, there) < me.killRange * 0.9f;
  const Vec3 target = close ? there : there - back * 1.0f;
  Vec3 dir = PathDirection(world, here, target, dt);
  if (Magnitude(dir) < 1e-3f) dir = Normalized(Flat(there - here) + Vec3(1e-3f, 0, 0));

  for (float turn : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f}) {
    const Vec3 d = Turned(dir, turn);
    if (Watched(world, here + d * 0.4f) || Watched(world, here + d * 0.9f)) continue;
    return Vec2(d.x, d.z);
  }
  return std::nullopt;
}

}  // namespace lk
