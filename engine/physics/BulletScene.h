#pragma once
// The rigid-body simulation behind PhysicsWorld: a Bullet dynamics world holding
// the rigid bodies plus a mirror of every other enabled solid collider (static
// colliders as static shapes, moving ones such as character movers as kinematic
// shapes kept at their current pose). Only PhysicsWorld uses it.
#include <memory>

namespace lk {

class Collider;
class PhysicsWorld;
class Rigidbody;

class BulletScene {
 public:
  BulletScene();
  ~BulletScene();
  BulletScene(const BulletScene&) = delete;
  BulletScene& operator=(const BulletScene&) = delete;

  void Step(PhysicsWorld& physics, float dt);
  void Forget(const Collider* c);
  void Forget(const Rigidbody* rb);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lk
