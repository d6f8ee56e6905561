#pragma once
// The physics facade of one World: exact queries, trigger enter events and the
// rigid-body step. Game code reaches physics only through here and the collider,
// mover and rigid-body components.
//
// Queries
//   Every query is exact (slab test for boxes, closed forms for spheres and
//   capsules) and is filtered by a layer mask; by default it sees every layer but
//   "Ignore Raycast", finds trigger volumes too, and skips colliders that are
//   disabled or on inactive objects. OverlapSphere lists colliders in creation
//   order: that is the engine's query order, the same on every run and machine.
//
// Broadphase: static colliders live in a bounding-volume hierarchy; moving ones in
//   a grid over the ground plane updated as they move (MoverGrid). A collider
//   counts as moving when it is a character mover, has a rigid body, or has moved
//   since it was created; one that then stays still for 30 frames goes back to the
//   hierarchy. Cached shapes are revalidated whenever any transform or collider
//   setting changed since the last query, so a collider is always answered at its
//   current pose, even in the middle of a frame: the world's list of moved
//   transforms says which, and just the colliders on or under them are looked at.
//
// Trigger enter (after routines, every frame): a pair starts when an enabled
//   trigger volume and an enabled non-trigger collider on another object begin to
//   overlap, at least one of the two being a moving collider (a character mover,
//   a rigid body or something that moved: walls resting inside a volume report
//   nothing). Each started pair calls OnTriggerEnter(other) once on every enabled
//   component of the trigger's object, and only there; events come in trigger
//   creation order, then the other collider's. A pair ends when they stop
//   overlapping or either one is disabled, and the next overlap reports again; a
//   volume enabled over a collider already inside reports it on the next step.
//   Two trigger volumes never report each other.
#include <limits>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Bvh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MoverGrid.h"

namespace lk {

class Rigidbody;
class BulletScene;

enum class QueryTriggers {
  UseGlobal,  // PhysicsWorld::queriesHitTriggers decides
  Ignore,
  Collide,
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
  Transform* transform() const { return collider ? &collider->transform() : nullptr; }
  GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
};

// What every fan of rays is gathered for.
struct FanSetup {
  Vec3 origin{0.0f};
  float reach = 0.0f;
  LayerMask mask;
  bool hitTriggers = false;
  uint64_t sync = 0;  // the physics sync it was gathered at
};

// Horizontal rays from one origin, no longer than `reach`, whose yaws lie between two
// bounds (a vision cone's fan): PhysicsWorld::BeginFlatFan keeps only the colliders
// such a ray can hit, those spanning the origin's height and touching the wedge
// within reach, nearest first, and CastFlatFan stops at the first one that lies
// beyond the nearest hit so far. A yaw is measured about the vertical axis from +z
// towards +x, in degrees.
struct FlatRayFan : FanSetup {
  struct Item {
    float nearest = 0.0f;  // no hit on it is nearer to the origin than this
    bool box = false;      // an axis-aligned box with corners min and max
    Vec3 min{0.0f}, max{0.0f};
    Vec3 fromMin{0.0f}, fromMax{0.0f};  // min - origin and max - origin
    uint32_t shape = 0;                 // in shapes, when not a box
    uint64_t order = 0;
    Collider* collider = nullptr;
  };
  std::vector<Item> items;
  // The shapes of the items that are no axis-aligned box (a box's corners are all its
  // rays read), apart so that the items a hundred cones keep stay small.
  std::vector<geom::Shape> shapes;

  // Whether both were gathered from the same origin, reach and filters and hold the
  // same colliders with bit-equal shapes (of a box, bit-equal corners): every ray then
  // gets the same answer from both.
  bool SameAs(const FlatRayFan& other) const;
};

// A direction for CastFlatFan with what a cast works out from it, made once for a ray
// cast again and again, and an answer of a cast of many.
struct FlatRay {
  Vec3 direction{0.0f};
  Vec3 unit{0.0f};
  float length = 0.0f;
  float invX = 0.0f, invZ = 0.0f;

  FlatRay() = default;
  explicit FlatRay(const Vec3& direction);
};
struct FlatHit {
  bool found = false;
  RaycastHit hit;
};

class PhysicsWorld : public WorldSystem {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  PhysicsWorld();
  ~PhysicsWorld() override;

  static PhysicsWorld* Of(World& world) { return world.GetSystem<PhysicsWorld>(); }

  Vec3 gravity{0.0f, -9.81f, 0.0f};
  // What QueryTriggers::UseGlobal means.
  bool queriesHitTriggers = true;

  // The closest hit along the ray within maxDistance. A ray that starts inside a
  // collider does not hit that collider. Equal distances go to the older collider.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
               LayerMask mask = LayerMask::DefaultQuery(), QueryTriggers triggers = QueryTriggers::UseGlobal);
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
               LayerMask mask = LayerMask::DefaultQuery(), QueryTriggers triggers = QueryTriggers::UseGlobal);
  // A fan of horizontal rays with yaws in [yawFrom, yawTo] (either order). CastFlatFan
  // answers exactly as Raycast(fan.origin, direction, maxDistance, hit, mask, triggers)
  // would for a direction with a zero y and a yaw in that range; any other direction,
  // or a change to any transform or collider since BeginFlatFan, goes to Raycast.
  void BeginFlatFan(const Vec3& origin, float reach, float yawFrom, float yawTo, FlatRayFan& fan,
                    LayerMask mask = LayerMask::DefaultQuery(),
                    QueryTriggers triggers = QueryTriggers::UseGlobal);
  bool CastFlatFan(const FlatRayFan& fan, const Vec3& direction, float maxDistance, RaycastHit& hit);
  bool CastFlatFan(const FlatRayFan& fan, const FlatRay& ray, float maxDistance, RaycastHit& hit);
  // CastFlatFan of each ray in turn, answers[i] for rays[i] (as many as there are rays).
  void CastFlatFan(const FlatRayFan& fan, std::span<const FlatRay> rays, float maxDistance,
                   std::span<FlatHit> answers);
  // Every hit along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                     LayerMask mask = LayerMask::DefaultQuery(),
                                     QueryTriggers triggers = QueryTriggers::UseGlobal);
  // A ray from start to end.
  bool Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit,
                LayerMask mask = LayerMask::DefaultQuery(),
                QueryTriggers triggers = QueryTriggers::UseGlobal);
  bool Linecast(const Vec3& start, const Vec3& end, LayerMask mask = LayerMask::DefaultQuery(),
                QueryTriggers triggers = QueryTriggers::UseGlobal);

  // Colliders touching or inside the sphere, in creation order.
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                       LayerMask mask = LayerMask::DefaultQuery(),
                                       QueryTriggers triggers = QueryTriggers::UseGlobal);
  // The same into the caller's vector (cleared first), for loops that run every
  // frame; returns the count.
  size_t OverlapSphereNonAlloc(const Vec3& center, float radius, std::vector<Collider*>& results,
                               LayerMask mask = LayerMask::DefaultQuery(),
                               QueryTriggers triggers = QueryTriggers::UseGlobal);
  bool CheckSphere(const Vec3& center, float radius, LayerMask mask = LayerMask::DefaultQuery(),
                   QueryTriggers triggers = QueryTriggers::UseGlobal);

  // Frame hook: trigger enter events, then the rigid-body step.
  void AfterRoutines(World& world, float dt) override;
  void UpdateTriggers();
  void StepBodies(float dt);

  // Engine internals (colliders, the character mover and rigid bodies).
  void Register(Collider* c);
  void Unregister(Collider* c);
  void Register(Rigidbody* rb);
  void Unregister(Rigidbody* rb);
  void NoteShapeChanged() { shapesChanged_ = true; }
  // The cached world shape of a registered collider, current as of this call.
  const geom::Shape* ShapeOf(const Collider* c);
  // Enabled non-trigger colliders whose bounds touch the box, in no fixed order.
  void CollectSolids(const geom::Aabb& box, std::vector<Collider*>& out);
  // Counters for tests and benchmarks.
  size_t staticCount() const { return statics_.size(); }
  size_t movingCount() const { return moving_.size(); }
  size_t bvhBuilds() const { return bvhBuilds_; }
  // Colliders whose cached shape the latest query's sync looked at again.
  size_t lastRevalidated() const { return lastRevalidated_; }

 private:
  struct Proxy {
    Collider* collider = nullptr;
    uint64_t order = 0;
    geom::Shape shape;
    geom::Aabb aabb;
    ColliderPose pose;
    uint64_t shapeVersion = ~0ull;
    bool fresh = true;          // no shape computed yet
    bool alwaysMoving = false;  // a mover or rigid body: never in the hierarchy
    bool moving = false;        // in the moving list
    bool onBody = false;        // part of a rigid body's shape
    uint32_t layerBit = 0;      // 1 << the object's layer, refreshed whenever any layer changes
    int stillFrames = 0;
    int slot = -1;      // in moving_ and the grid
    uint64_t pass = 0;  // the last sync pass that revalidated it
  };
  // A transform some collider is on or under: the colliders it moves, and the
  // parent it had when this was noted (a new parent makes the list stale).
  struct Watch {
    const Transform* parent = nullptr;
    std::vector<int> proxies;
  };
  // A static collider stored in hierarchy leaf order.
  struct StaticItem {
    uint32_t layerBit;
    int proxy;
    geom::Shape shape;
    Collider* collider;
    uint64_t order;
  };
  // What a ray needs first of a static item, packed apart from the rest so the
  // leaves of a large arena stay in cache: its layer and, for an axis-aligned
  // box, its corners (exactly the corners the full test would compute).
  struct StaticHot {
    Vec3 min;
    uint32_t layerBit;
    Vec3 max;
    uint32_t alignedBox;
  };
  struct PairKey {
    uint64_t trigger;
    uint64_t other;
    auto operator<=>(const PairKey&) const = default;
  };

  void Sync();
  void Revalidate(Proxy& p);
  bool RefreshProxy(Proxy& p);  // true when the pose or shape changed
  void RebuildMoving();
  void RebuildWatch();
  bool WatchStale() const;
  void RebuildStatics();
  // The checks of a query filter that the layer bit leaves: trigger and enabled flags.
  static bool Accepts(const Collider* c, bool hitTriggers) {
    return (hitTriggers || !c->isTrigger) && c->isActiveAndEnabled();
  }
  bool HitTriggers(QueryTriggers q) const {
    return q == QueryTriggers::Collide || (q == QueryTriggers::UseGlobal && queriesHitTriggers);
  }
  bool RaycastInternal(const geom::Ray& ray, float maxDistance, RaycastHit& hit, LayerMask mask,
                       bool hitTriggers);
  // The nearest hit of a ray so far; equal distances go to the older collider.
  struct NearestHit {
    explicit NearestHit(float maxDistance) : best(maxDistance) {}
    bool found = false;
    float best;
    uint64_t order = 0;
    Collider* collider = nullptr;
    Vec3 normal{0.0f};
    bool Loses(const geom::RayResult& r, uint64_t o) const { return found && r.t == best && o > order; }
    void Take(const geom::RayResult& r, Collider* c, uint64_t o) {
      found = true;
      best = r.t;
      order = o;
      collider = c;
      normal = r.normal;
    }
    bool Report(const geom::Ray& ray, RaycastHit& hit) const;
  };
  // The exact test of a ray against hierarchy leaf k, no further than limit.
  bool RayHitsStatic(uint32_t k, const geom::Ray& ray, float limit, geom::RayResult& r) const;
  // Whether the gathered lists of a fan of `sync` still hold every collider's current state.
  bool FanCurrent(uint64_t sync) const;
  // CastFlatFan's answer from a fan known to be current.
  bool CastCurrentFlatFan(const FlatRayFan& fan, const FlatRay& ray, float maxDistance,
                          RaycastHit& hit) const;
  // Syncs and fills in the fan's setup; returns the box every point its rays reach lies
  // in, grown a little so rounding never drops a collider the full query would hit
  // (false for a reach that is no length).
  bool BeginFanSetup(FanSetup& fan, const Vec3& origin, float reach, LayerMask mask, QueryTriggers triggers,
                     geom::Aabb& box);
  void PromoteStillColliders();
  template <class F>
  void ForEachNearBox(const geom::Aabb& box, F&& f);

  World* world_ = nullptr;
  std::vector<Proxy> proxies_;
  std::vector<int> moving_;    // proxy indices
  uint32_t movingLayers_ = 0;  // union of the moving colliders' layer bits
  MoverGrid grid_;             // slot k is moving_[k]
  std::unordered_map<const Transform*, Watch> watch_;
  // RebuildWatch's spare entries (of transforms no collider reaches any more) and the
  // transforms it found no entry for.
  std::vector<std::unordered_map<const Transform*, Watch>::node_type> spareWatch_;
  std::vector<std::pair<const Transform*, int>> unwatched_;
  static constexpr size_t kSpareWatch = 16;
  bool spareWatchMade_ = false;
  bool watchDirty_ = true;
  uint64_t pass_ = 0;
  std::vector<StaticItem> statics_;
  std::vector<StaticHot> hot_;  // parallel to statics_
  // RebuildStatics' working lists, kept between rebuilds.
  std::vector<int> staticIds_;
  std::vector<geom::Aabb> staticBoxes_;
  std::vector<uint32_t> staticBits_;
  Bvh bvh_;
  bool membershipDirty_ = true;
  bool staticsDirty_ = true;
  bool firstSync_ = true;
  bool shapesChanged_ = false;  // a registered collider's shape setting changed since the last sync
  size_t bvhBuilds_ = 0;
  size_t lastRevalidated_ = 0;
  uint64_t syncs_ = 0;                 // syncs that changed something: statics, movers or shapes
  std::vector<PairKey> triggerPairs_;  // sorted
  // A trigger pass's lists, kept between frames.
  struct TriggerEvent {
    Ref<Collider> trigger;
    Ref<Collider> other;
    PairKey key;
  };
  std::vector<PairKey> pairsScratch_;
  std::vector<TriggerEvent> eventsScratch_;
  std::vector<Ref<Component>> receiversScratch_;
  std::vector<Rigidbody*> bodies_;
  std::unique_ptr<BulletScene> bullet_;
  std::vector<Collider*> scratch_;

  friend class BulletScene;
};

}  // namespace lk
