#include "engine/physics/BulletScene.h"

#include <LinearMath/btAlignedAllocator.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <glm/gtx/quaternion.hpp>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace lk {

namespace {

// Bullet's memory comes from free lists by size: what a collider's mirror gives back as
// it is switched off (its shape, object, broadphase proxy and tree node) is taken again
// when it comes back, so a character hiding and showing takes nothing from the heap.
// Blocks up to kKeptBytes are kept; each carries its size class in a header.
namespace bullet_memory {
constexpr size_t kHeader = 16, kStep = 16, kKeptBytes = 1024, kClasses = kKeptBytes / kStep;
struct FreeBlock {
  FreeBlock* next;
};
struct Lists {
  std::mutex lock;
  FreeBlock* free[kClasses] = {};
};
Lists& Kept() {
  static Lists* lists = new Lists;  // never freed: blocks may come back during shutdown
  return *lists;
}
void* Take(size_t size) {
  const size_t cls = size == 0 ? 0 : (size - 1) / kStep;
  if (cls < kClasses) {
    Lists& kept = Kept();
    std::lock_guard<std::mutex> held(kept.lock);
    if (FreeBlock* b = kept.free[cls]) {
      kept.free[cls] = b->next;
      return b;
    }
  }
  const size_t bytes = cls < kClasses ? (cls + 1) * kStep : size;
  char* block = static_cast<char*>(std::malloc(kHeader + bytes));
  if (!block) return nullptr;
  *reinterpret_cast<size_t*>(block) = cls < kClasses ? cls : kClasses;
  return block + kHeader;
}
void Give(void* p) {
  if (!p) return;
  char* block = static_cast<char*>(p) - kHeader;
  const size_t cls = *reinterpret_cast<size_t*>(block);
  if (cls >= kClasses) return std::free(block);
  Lists& kept = Kept();
  std::lock_guard<std::mutex> held(kept.lock);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = kept.free[cls];
  kept.free[cls] = b;
}
// Before any Bullet object exists (a block must go back to where it came from).
[[maybe_unused]] const bool kInstalled = (btAlignedAllocSetCustom(Take, Give), true);
}  // namespace bullet_memory

constexpr float kFixedStep = 1.0f / 60.0f;
constexpr int kMaxSubSteps = 8;
// Bullet keeps a collision margin outside (spheres, capsules) or inside (boxes)
// every convex shape; thin walls need a margin thinner than themselves.
constexpr float kDefaultMargin = 0.04f;

btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

btMatrix3x3 ToBt(const glm::mat3& m) {
  // glm is column-major: m[c][r].
  return btMatrix3x3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
}

// Rotation taking +y onto `axis` (unit).
Quat RotationFromUp(const Vec3& axis) {
  Vec3 up(0.0f, 1.0f, 0.0f);
  float d = glm::dot(up, axis);
  if (d > 0.999999f) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
  if (d < -0.999999f) return Quat(0.0f, 1.0f, 0.0f, 0.0f);  // 180 degrees about x
  return glm::rotation(up, axis);
}

std::unique_ptr<btCollisionShape> MakeShape(const geom::Shape& s) {
  switch (s.type) {
    case geom::ShapeType::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
      float thinnest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
      box->setMargin(std::clamp(thinnest * 0.5f, 1e-4f, kDefaultMargin));
      return box;
    }
    case geom::ShapeType::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case geom::ShapeType::Capsule:
      return std::make_unique<btCapsuleShape>(s.radius, glm::length(s.b - s.a));
  }
  return nullptr;
}

// The shape's own frame in world space (Bullet capsules run along their y axis).
btTransform ShapeFrame(const geom::Shape& s) {
  btTransform t;
  t.setIdentity();
  t.setOrigin(ToBt(s.center));
  if (s.type == geom::ShapeType::Box) {
    t.setBasis(ToBt(s.axes));
  } else if (s.type == geom::ShapeType::Capsule) {
    Vec3 d = s.b - s.a;
    float len = glm::length(d);
    if (len > 0.0f) t.setRotation(ToBt(RotationFromUp(d / len)));
  }
  return t;
}

// Bullet damps a velocity by (1 - d)^t; a drag k slows it by about 1 - k t.
float DragToDamping(float drag) {
  return drag > 0.0f ? std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f) : 0.0f;
}

bool SameDimensions(const geom::Shape& a, const geom::Shape& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case geom::ShapeType::Box:
      return a.halfExtents == b.halfExtents;
    case geom::ShapeType::Sphere:
      return a.radius == b.radius;
    case geom::ShapeType::Capsule:
      return a.radius == b.radius && glm::length(a.b - a.a) == glm::length(b.b - b.a);
  }
  return false;
}

bool SamePlacement(const geom::Shape& a, const geom::Shape& b) {
  return a.center == b.center && a.axes == b.axes && a.a == b.a && a.b == b.b;
}

}  // namespace

struct BulletScene::Impl {
  struct Mirror {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    geom::Shape placed;
    bool kinematic = false;
    uint64_t seen = 0;
  };
  struct Body {
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> children;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::vector<std::pair<uint64_t, uint64_t>> signature;  // (collider order, shape version)
    Vec3 scale{1.0f};
    bool inWorld = false;
    bool kinematic = false;
    float mass = -1.0f;
    ColliderPose written;  // the pose the simulation last gave the transform
    bool hasWritten = false;
  };

  // Bullet's default pools hold 4096 contact manifolds and as many collision algorithms,
  // megabytes it writes through when the scene is made (2.6 ms of page faults, in the first
  // frame of every round). The game's bodies touch a handful of colliders at most; past the
  // pool Bullet takes memory from the heap, with the same results.
  static btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
  }
  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::unordered_map<const Collider*, Mirror> mirrors;
  // Entries of mirrors that went, taken again by the next that comes (a collider switched
  // off and on again), so a mirror's entry takes no memory twice.
  std::vector<std::unordered_map<const Collider*, Mirror>::node_type> spareMirrors;
  std::unordered_map<const Rigidbody*, Body> bodies;
  uint64_t stamp = 0;
  std::vector<std::pair<uint64_t, uint64_t>> signatureScratch;  // a body's colliders this step

  ~Impl() {
    for (auto& [c, m] : mirrors) RemoveMirror(m);
    for (auto& [rb, b] : bodies) RemoveBody(b);
  }

  void RemoveMirror(Mirror& m) {
    if (m.object) world.removeCollisionObject(m.object.get());
    m.object.reset();
    m.shape.reset();
  }

  void DropMirror(std::unordered_map<const Collider*, Mirror>::iterator it) {
    spareMirrors.push_back(mirrors.extract(it));
  }

  Mirror& MirrorOf(const Collider* c) {
    auto it = mirrors.find(c);
    if (it != mirrors.end()) return it->second;
    if (spareMirrors.empty()) return mirrors[c];
    auto node = std::move(spareMirrors.back());
    spareMirrors.pop_back();
    node.key() = c;
    node.mapped() = Mirror{};
    return mirrors.insert(std::move(node)).position->second;
  }

  void RemoveBody(Body& b) {
    if (b.body && b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
  }

  void PlaceMirror(Mirror& m, const geom::Shape& s, bool kinematic) {
    bool rebuild = !m.object || !SameDimensions(m.placed, s) || m.kinematic != kinematic;
    if (rebuild) {
      RemoveMirror(m);
      m.shape = MakeShape(s);
      m.object = std::make_unique<btCollisionObject>();
      m.object->setCollisionShape(m.shape.get());
      m.object->setCollisionFlags(kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                            : btCollisionObject::CF_STATIC_OBJECT);
      m.object->setFriction(0.6f);
      m.object->setWorldTransform(ShapeFrame(s));
      world.addCollisionObject(m.object.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      m.kinematic = kinematic;
    } else if (!SamePlacement(m.placed, s)) {
      m.object->setWorldTransform(ShapeFrame(s));
      world.updateSingleAabb(m.object.get());
    }
    m.placed = s;
  }

  static btTransform BodyFrame(const ColliderPose& pose) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(ToBt(pose.position));
    t.setRotation(ToBt(glm::normalize(pose.rotation)));
    return t;
  }

  void BuildBody(Body& b, Rigidbody& rb, PhysicsWorld& pw, std::vector<std::pair<uint64_t, uint64_t>> sig) {
    RemoveBody(b);
    b.body.reset();
    b.motion.reset();
    b.children.clear();
    b.compound = std::make_unique<btCompoundShape>();
    ColliderPose pose = ColliderPose::Of(rb.transform());
    btTransform inv = BodyFrame(pose).inverse();
    for (Collider* c : rb.gameObject().GetComponents<Collider>()) {
      if (c->isTrigger || !c->isActiveAndEnabled()) continue;
      const geom::Shape* s = pw.ShapeOf(c);
      if (!s) continue;
      auto shape = MakeShape(*s);
      b.compound->addChildShape(inv * ShapeFrame(*s), shape.get());
      b.children.push_back(std::move(shape));
    }
    b.motion = std::make_unique<btDefaultMotionState>(BodyFrame(pose));
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, b.motion.get(), b.compound.get(), btVector3(0, 0, 0));
    info.m_friction = 0.6f;
    info.m_rollingFriction = 0.0f;
    info.m_restitution = 0.0f;
    b.body = std::make_unique<btRigidBody>(info);
    b.signature = std::move(sig);
    b.scale = pose.scale;
    b.kinematic = !rb.isKinematic();  // forces ApplyMode to set everything up
    b.mass = -1.0f;
    b.hasWritten = false;
  }

  void ApplyMode(Body& b, Rigidbody& rb) {
    bool kinematic = rb.isKinematic();
    float mass = std::max(rb.mass, 1e-4f);
    if (b.inWorld && b.kinematic == kinematic && (kinematic || b.mass == mass) && !rb.modeDirty_) return;
    btRigidBody* body = b.body.get();
    if (b.inWorld) world.removeRigidBody(body);
    body->setWorldTransform(BodyFrame(ColliderPose::Of(rb.transform())));
    b.motion->setWorldTransform(body->getWorldTransform());
    if (kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setMassProps(0.0f, btVector3(0, 0, 0));
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      btVector3 inertia(0, 0, 0);
      if (b.compound->getNumChildShapes() > 0)
        b.compound->calculateLocalInertia(mass, inertia);
      else
        inertia = btVector3(1, 1, 1) * (0.01f * mass);
      body->setMassProps(mass, inertia);
      body->updateInertiaTensor();
      body->setLinearVelocity(ToBt(rb.velocity_));
      body->setAngularVelocity(ToBt(rb.angularVelocity_));
      body->forceActivationState(ACTIVE_TAG);
      body->setDeactivationTime(0.0f);
    }
    world.addRigidBody(body);
    b.inWorld = true;
    b.kinematic = kinematic;
    b.mass = mass;
    b.hasWritten = false;
    rb.modeDirty_ = false;
    rb.velocityDirty_ = false;
  }
};

BulletScene::BulletScene() : impl_(std::make_unique<Impl>()) { impl_->spareMirrors.reserve(64); }
BulletScene::~BulletScene() = default;

void BulletScene::Forget(const Collider* c) {
  auto it = impl_->mirrors.find(c);
  if (it == impl_->mirrors.end()) return;
  impl_->RemoveMirror(it->second);
  impl_->DropMirror(it);
}

void BulletScene::Forget(const Rigidbody* rb) {
  auto it = impl_->bodies.find(rb);
  if (it == impl_->bodies.end()) return;
  impl_->RemoveBody(it->second);
  impl_->bodies.erase(it);
}

void BulletScene::Step(PhysicsWorld& pw, float dt) {
  Impl& s = *impl_;
  ++s.stamp;
  btVector3 gravity = ToBt(pw.gravity);
  s.world.setGravity(gravity);

  // Mirror every enabled solid collider that no rigid body carries.
  for (const PhysicsWorld::Proxy& p : pw.proxies_) {
    Collider* c = p.collider;
    if (c->isTrigger || !c->isActiveAndEnabled() || p.onBody) continue;
    Impl::Mirror& m = s.MirrorOf(c);
    s.PlaceMirror(m, p.shape, p.moving);
    m.seen = s.stamp;
  }
  for (auto it = s.mirrors.begin(); it != s.mirrors.end();) {
    if (it->second.seen != s.stamp) {
      s.RemoveMirror(it->second);
      auto next = std::next(it);
      s.DropMirror(it);
      it = next;
    } else {
      ++it;
    }
  }

  for (Rigidbody* rb : pw.bodies_) {
    Impl::Body& b = s.bodies[rb];
    if (!rb->isActiveAndEnabled()) {
      s.RemoveBody(b);
      continue;
    }
    std::vector<std::pair<uint64_t, uint64_t>>& sig = s.signatureScratch;
    sig.clear();
    for (const auto& component : rb->gameObject().components())
      if (auto* c = dynamic_cast<Collider*>(component.get()); c && !c->destroyed())
        if (!c->isTrigger && c->isActiveAndEnabled()) sig.emplace_back(c->creationOrder(), c->shapeVersion());
    Vec3 scale = rb->transform().lossyScale();
    if (!b.body || sig != b.signature || scale != b.scale) s.BuildBody(b, *rb, pw, sig);
    s.ApplyMode(b, *rb);
    btRigidBody* body = b.body.get();
    ColliderPose pose = ColliderPose::Of(rb->transform());
    if (b.kinematic) {
      // Kinematic bodies are read from their motion state at every sub-step.
      b.motion->setWorldTransform(Impl::BodyFrame(pose));
      continue;
    }
    if (b.hasWritten && (pose.position != b.written.position || pose.rotation != b.written.rotation)) {
      // Moved by something other than the simulation: take the new pose.
      body->setWorldTransform(Impl::BodyFrame(pose));
      b.motion->setWorldTransform(body->getWorldTransform());
      body->activate(true);
    }
    body->setDamping(DragToDamping(rb->drag), DragToDamping(rb->angularDrag));
    if (rb->useGravity) {
      body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(gravity);
    } else {
      body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(btVector3(0, 0, 0));
    }
    if (rb->velocityDirty_) {
      body->setLinearVelocity(ToBt(rb->velocity_));
      body->setAngularVelocity(ToBt(rb->angularVelocity_));
      rb->velocityDirty_ = false;
    }
    if (rb->pendingVelocityChange_ != Vec3(0.0f)) {
      body->setLinearVelocity(body->getLinearVelocity() + ToBt(rb->pendingVelocityChange_));
      rb->pendingVelocityChange_ = Vec3(0.0f);
    }
    if (rb->pendingForce_ != Vec3(0.0f)) {
      body->applyCentralForce(ToBt(rb->pendingForce_));
      rb->pendingForce_ = Vec3(0.0f);
    }
    if (rb->wakeRequested_) body->activate(true);
    rb->wakeRequested_ = false;
  }

  if (dt > 0.0f) s.world.stepSimulation(dt, kMaxSubSteps, kFixedStep);

  for (Rigidbody* rb : pw.bodies_) {
    auto it = s.bodies.find(rb);
    if (it == s.bodies.end() || !it->second.inWorld) continue;
    Impl::Body& b = it->second;
    btRigidBody* body = b.body.get();
    if (b.kinematic) {
      rb->velocity_ = Vec3(0.0f);
      rb->angularVelocity_ = Vec3(0.0f);
      rb->sleeping_ = false;
      continue;
    }
    rb->sleeping_ = !body->isActive();
    if (rb->sleeping_ && b.hasWritten) {
      // At rest: leave the transform alone, so queries need not revalidate anything.
      rb->velocity_ = Vec3(0.0f);
      rb->angularVelocity_ = Vec3(0.0f);
      continue;
    }
    const btTransform& t = body->getWorldTransform();
    rb->transform().SetPositionAndRotation(FromBt(t.getOrigin()), glm::normalize(FromBt(t.getRotation())));
    b.written = ColliderPose::Of(rb->transform());
    b.hasWritten = true;
    rb->velocity_ = FromBt(body->getLinearVelocity());
    rb->angularVelocity_ = FromBt(body->getAngularVelocity());
  }
}

}  // namespace lk
