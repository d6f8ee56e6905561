/*
 * Sets the configured speeds aside at start and runs on zero until the game-start event puts them
 * back, so the same per-frame code serves both waiting and following. The subscription is made in
 * Start, renewed on later enables and dropped on disable. An update moves first and turns second,
 * so the turn is worked out from the position just reached.
 */
#include "game/player/Pet.h"

#include <cmath>
#include <cstring>

#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "game/match/EventsManager.h"

namespace lk {

LK_REGISTER_COMPONENT(Pet)

namespace {

// `current` turned towards `target` by at most maxRadians, keeping its length. From
// straight opposite directions it turns about world up as far as that is square to
// `current` (so a level pet turns round in yaw), about x when `current` is vertical.
Vec3 TurnTowards(Vec3 current, Vec3 target, float maxRadians) {
  const float length = Magnitude(current);
  const Vec3 from = Normalized(current);
  const Vec3 to = Normalized(target);
  if (length == 0.0f || Magnitude(to) == 0.0f || maxRadians <= 0.0f) return current;
  // Rounding can leave the dot product of two unit vectors just past 1, where acos gives NaN.
  const float angle = std::acos(Clamp(glm::dot(from, to), -1.0f, 1.0f));
  if (angle <= maxRadians) return to * length;
  Vec3 axis = glm::cross(from, to);
  if (Magnitude(axis) < 1e-6f) {
    const Vec3 up(0.0f, 1.0f, 0.0f);
    // For a level direction the dot product is 0, so the axis is world up itself.
    axis = up - from * glm::dot(from, up);
    if (Magnitude(axis) < 1e-6f) axis = Vec3(1.0f, 0.0f, 0.0f);
  }
  return glm::angleAxis(maxRadians, Normalized(axis)) * from * length;
}

}  // namespace

void Pet::Describe(Schema& s) {
  s.Setting("playerPos", &Pet::playerPos);
  s.Setting("distanceThreshold", &Pet::distanceThreshold);
  s.Setting("speed", &Pet::speed);
  s.Setting("rotateSpeed", &Pet::rotateSpeed);
  s.State("startRotateSpeed", &Pet::startRotateSpeed);
  s.State("startSpeed", &Pet::startSpeed);
  s.Setting("shouldRotate", &Pet::shouldRotate);
  s.Operation("OnGameStarted", &Pet::OnGameStarted);
  s.Operation("PetMovement", &Pet::PetMovement);
  s.Operation("PetRotate", &Pet::PetRotate);
}

void Pet::Start() {
  // The speeds are saved before they are zeroed, and Subscribe comes last because it may call
  // OnGameStarted at once, which reads the saved values.
  startSpeed = speed;
  startRotateSpeed = rotateSpeed;
  speed = 0.0f;
  rotateSpeed = 0.0f;
  started_ = true;
  Subscribe();
}

void Pet::OnEnable() {
  // Before Start the saved speeds are still 0; catching up then would overwrite the configured
  // speeds with 0, and Start would save those.
  if (started_) Subscribe();
}

void Pet::Subscribe() {
  EventsManager* em = EventsManager::instance.get();
  if (!em) return;
  const Callback started = Callback::Bind(this, &Pet::OnGameStarted);
  if (!em->OnGameStart.Contains(started)) em->OnGameStart.Add(started);
  if (em->hasRoundStarted) OnGameStarted();
}

void Pet::OnDisable() {
  if (EventsManager* em = EventsManager::instance.get())
    em->OnGameStart.Remove(Callback::Bind(this, &Pet::OnGameStarted));
}

void Pet::OnGameStarted() {
  speed = startSpeed;
  rotateSpeed = startRotateSpeed;
}

void Pet::Update() {
  PetMovement();
  if (shouldRotate) PetRotate();
}

void Pet::PetMovement() {
  Transform* player = playerPos.get();
  if (!player) return;
  const Vec3 at = transform().position();
  const Vec3 target = player->position();
  // The distance counts height but the goal is level: with a threshold of 2 and a height
  // difference of 1.2, the pet stops about 1.6 away on the ground.
  if (Distance(at, target) <= distanceThreshold) return;
  const Vec3 goal(target.x, at.y, target.z);
  transform().SetPosition(MoveTowards(at, goal, speed * world().time().deltaTime));
}

void Pet::PetRotate() {
  Transform* player = playerPos.get();
  if (!player) return;
  Turn now;
  now.toPlayer = player->position() - transform().position();
  now.forward = transform().forward();
  // At 6 radians a second and 60 frames a second the step is 0.1 radians, about 5.7 degrees.
  now.step = rotateSpeed * world().time().deltaTime;
  if (!hasTurn_ || std::memcmp(&now.forward, &turn_.forward, sizeof(Vec3)) != 0 ||
      std::memcmp(&now.toPlayer, &turn_.toPlayer, sizeof(Vec3)) != 0 ||
      std::memcmp(&now.step, &turn_.step, sizeof(float)) != 0) {
    const Vec3 facing = TurnTowards(now.forward, now.toPlayer, now.step);
    const Vec3 e = EulerAngles(LookRotation(facing));
    // Dropping x removes the pitch a player higher or lower than the pet would give it.
    now.rotation = Euler(Vec3(0.0f, e.y, e.z));
    turn_ = now;
    hasTurn_ = true;
  }
  transform().SetRotation(turn_.rotation);
}

}  // namespace lk
