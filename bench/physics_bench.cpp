// Our physics queries against Bullet's and against a brute-force exact loop, on
// one arena: 30 x 30 units, N axis-aligned wall boxes (40, 400, 4000) and 12
// character capsules.
//
//   Ray*:     horizontal rays of length 10 against the walls (line of sight).
//   Overlap*: spheres of radius 8 around each character, against the characters
//             (the kill and vision searches).
//
// Every benchmark reports queries per second and, as "disagree", how many of its
// answers differ from the brute-force exact one over the whole query set (a hit
// where there is none or the reverse, a distance off by more than 0.1 mm, or a
// different set of characters); ray benchmarks also count, as
// "hit_or_miss_wrong", the answers that hit where the exact one misses or the
// reverse.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using lk::Vec3;

// Positions are drawn from -15 to 15 on x and z; this bounds wall centres, so a wall can stick out
// past the edge by up to half its length.
constexpr float kHalfArena = 15.0f;
constexpr float kRayLength = 10.0f;
constexpr float kSphereRadius = 8.0f;
constexpr int kCharacters = 12;
constexpr float kCharacterRadius = 0.3f;
constexpr float kCharacterHeight = 1.8f;
constexpr int kRays = 4096;
// Collision filter groups are bit masks. These two bits lie above the ones Bullet predefines, so a
// query mask can pick out walls or characters alone.
constexpr int kWallGroup = 64;
constexpr int kCharacterGroup = 128;

struct Wall {
  Vec3 center, half;
};
// The segment joins the centres of the two end caps, so it is one radius short of the feet and of
// the head.
struct Character {
  Vec3 feet;
  Vec3 a, b;  // capsule segment
};
// The direction must be of unit length: the ray code uses the slab parameter, and Bullet's hit
// fraction times the ray length, directly as a distance.
struct Query {
  Vec3 origin, dir;
};

// The distance means something only when hit is true; the three ray casters leave different values
// there on a miss.
struct RayAnswer {
  bool hit = false;
  float distance = 0.0f;
};

// Two misses agree whatever their distances say; two hits agree within 1e-4 units.
bool SameRay(const RayAnswer& x, const RayAnswer& y) {
  return x.hit == y.hit && (!x.hit || std::fabs(x.distance - y.distance) <= 1e-4f);
}

// The brute-force reference: the textbook slab test over every wall.
RayAnswer BruteRay(const std::vector<Wall>& walls, const Query& q) {
  RayAnswer best;
  // Starting at the ray length makes one comparison do two jobs: it drops walls out of range and,
  // once something is hit, walls farther than the nearest so far.
  best.distance = kRayLength;
  Vec3 inv(1.0f / q.dir.x, 1.0f / q.dir.y, 1.0f / q.dir.z);
  for (const Wall& w : walls) {
    Vec3 mn = w.center - w.half, mx = w.center + w.half;
    float t0 = -INFINITY, t1 = INFINITY;
    bool miss = false;
    for (int i = 0; i < 3 && !miss; ++i) {
      // Every ray here is horizontal, so inv.y is infinite and could give NaN if multiplied by
      // zero. A zero component is therefore settled by asking whether the origin lies between the
      // two planes.
      if (q.dir[i] == 0.0f) {
        miss = q.origin[i] < mn[i] || q.origin[i] > mx[i];
        continue;
      }
      float ta = (mn[i] - q.origin[i]) * inv[i], tb = (mx[i] - q.origin[i]) * inv[i];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
    }
    // t0 is where the ray enters the box and t1 where it leaves. A negative t0 means that the wall
    // is behind the origin or that the ray starts inside it, and neither counts as a hit.
    if (miss || t0 > t1 || t0 < 0.0f || t0 > best.distance) continue;
    best.hit = true;
    best.distance = t0;
  }
  return best;
}

// The brute-force reference for spheres: closest point on each capsule's segment, in doubles.
std::vector<int> BruteOverlap(const std::vector<Character>& chars, const Vec3& c, float r) {
  std::vector<int> out;
  for (int i = 0; i < static_cast<int>(chars.size()); ++i) {
    glm::dvec3 a(chars[i].a), b(chars[i].b), p(c), ab = b - a;
    // Projects the centre onto the segment and clamps to its ends. The division is sound because
    // each segment is 1.8 - 2 * 0.3 = 1.2 long, never zero.
    double t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0, 1.0);
    // The sphere touches a capsule when its centre is within both radii of the segment, here 8 +
    // 0.3 = 8.3, the limit included. Indices come out ascending, the order the other searches must
    // match.
    if (glm::length(p - (a + t * ab)) <= static_cast<double>(r) + kCharacterRadius) out.push_back(i);
  }
  return out;
}

// One random layout held three ways: plain vectors for the brute-force loops, a World for our
// queries and a Bullet world. The constructor fills all three and stores the exact answers; after
// that the queries leave the layout alone. Member order matters: the Bullet world points at the
// config, dispatcher and broadphase, so it is declared after them and destroyed before them.
struct Arena {
  std::vector<Wall> walls;
  std::vector<Character> chars;
  std::vector<Query> rays;

  // Ours.
  lk::World world;
  lk::PhysicsWorld* physics = nullptr;
  lk::LayerMask wallMask, characterMask;
  std::map<const lk::Collider*, int> characterIndex;

  // Bullet.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld bullet{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  btSphereShape probeShape{kSphereRadius};
  btCollisionObject probe;

  // Exact answers, index for index with rays and chars.
  std::vector<RayAnswer> bruteRays;
  std::vector<std::vector<int>> bruteSpheres;

  // The fixed seed gives the same arena on every run of one build. Walls, characters and rays draw
  // from one generator in turn, so another wall count also moves the characters and rays, and
  // reordering these loops changes every layout.
  explicit Arena(int wallCount) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(-kHalfArena, kHalfArena), len(1.0f, 4.0f), unit(0.0f, 1.0f);
    for (int i = 0; i < wallCount; ++i) {
      float l = len(rng);
      // Odd walls run along x and even ones along z. Each is 0.2 thick and stands from y = 0 to 2;
      // a length of 3 gives a half extent of 1.5.
      Vec3 half = i % 2 ? Vec3(l / 2, 1.0f, 0.1f) : Vec3(0.1f, 1.0f, l / 2);
      walls.push_back({Vec3(pos(rng), 1.0f, pos(rng)), half});
    }
    for (int i = 0; i < kCharacters; ++i) {
      Vec3 feet(pos(rng), 0.0f, pos(rng));
      float r = kCharacterRadius;
      // With feet at y = 0 the segment runs from 0.3 to 1.5, and the caps bring the capsule to 0
      // and 1.8.
      chars.push_back({feet, feet + Vec3(0, r, 0), feet + Vec3(0, kCharacterHeight - r, 0)});
    }
    for (int i = 0; i < kRays; ++i) {
      // Sine and cosine of one angle give a unit direction. Origins lie between 0.5 and 1.5 high,
      // inside the walls' height, so only x and z decide a hit.
      float yaw = unit(rng) * 6.2831853f;
      rays.push_back({Vec3(pos(rng), 0.5f + unit(rng), pos(rng)), Vec3(std::sin(yaw), 0.0f, std::cos(yaw))});
    }

    // Ours: walls on "Obstacles", characters as movers on "Characters".
    physics = lk::PhysicsWorld::Of(world);
    int obstacles = lk::Layers::NameToLayer("Obstacles"), characters = lk::Layers::NameToLayer("Characters");
    wallMask = lk::LayerMask::Of(obstacles);
    characterMask = lk::LayerMask::Of(characters);
    for (const Wall& w : walls) {
      lk::GameObject& go = world.CreateObject("Wall");
      go.SetLayer(obstacles);
      go.transform().SetPosition(w.center);
      go.AddComponent<lk::BoxCollider>().SetSize(w.half * 2.0f);
    }
    for (int i = 0; i < kCharacters; ++i) {
      lk::GameObject& go = world.CreateObject("Character");
      go.SetLayer(characters);
      go.transform().SetPosition(chars[i].feet);
      auto& cc = go.AddComponent<lk::CharacterController>();
      cc.SetRadius(kCharacterRadius);
      cc.SetHeight(kCharacterHeight);
      // The object's position is at the feet, so the capsule's centre is raised by half the
      // height.
      cc.SetCenter(Vec3(0, kCharacterHeight / 2, 0));
      characterIndex[&cc] = i;
    }
    // The exact answers below use the positions in chars, which are not read back after this step,
    // so the characters have to stay where they were placed.
    world.Step(1.0f / 30.0f);

    // Bullet: the same boxes and capsules.
    for (const Wall& w : walls)
      Add(std::make_unique<btBoxShape>(btVector3(w.half.x, w.half.y, w.half.z)), w.center, kWallGroup);
    // Bullet's capsule height is the distance between the cap centres, 1.2 here, and its origin is
    // the middle of the capsule. Characters must be added after all the walls, because Add derives
    // their index from the number of objects.
    for (const Character& c : chars)
      Add(std::make_unique<btCapsuleShape>(kCharacterRadius, kCharacterHeight - 2 * kCharacterRadius),
          c.feet + Vec3(0, kCharacterHeight / 2, 0), kCharacterGroup);
    // The probe is never added to the Bullet world; contactTest takes it directly, so it cannot
    // turn up in another query.
    probe.setCollisionShape(&probeShape);
    bullet.updateAabbs();

    for (const Query& q : rays) bruteRays.push_back(BruteRay(walls, q));
    for (const Character& c : chars)
      bruteSpheres.push_back(BruteOverlap(chars, SphereCentre(c), kSphereRadius));
  }

  // One unit above the feet lies on the character's own segment, so each exact answer holds at
  // least that character.
  static Vec3 SphereCentre(const Character& c) { return c.feet + Vec3(0, 1.0f, 0); }

  // Bullet keeps raw pointers to the shape and the object, so both are stored in the arena's
  // vectors, which own them until it is destroyed.
  void Add(std::unique_ptr<btCollisionShape> shape, const Vec3& at, int group) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(shape.get());
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(at.x, at.y, at.z));
    obj->setWorldTransform(t);
    // Must run before the object is pushed: with 40 walls, the first character sees 40 objects and
    // gets index 0, the next gets 1. Walls get -1, which Collect ignores.
    obj->setUserIndex(
        group == kCharacterGroup ? static_cast<int>(objects.size()) - static_cast<int>(walls.size()) : -1);
    bullet.addCollisionObject(obj.get(), group, btBroadphaseProxy::AllFilter);
    shapes.push_back(std::move(shape));
    objects.push_back(std::move(obj));
  }

  // The objects vector is declared after the Bullet world and so is destroyed first; without this
  // removal the world's destructor would find dangling pointers.
  ~Arena() {
    for (auto& o : objects) bullet.removeCollisionObject(o.get());
  }

  RayAnswer Ours(const Query& q) {
    lk::RaycastHit hit;
    RayAnswer a;
    a.hit = physics->Raycast(q.origin, q.dir, kRayLength, hit, wallMask, lk::QueryTriggers::Ignore);
    a.distance = hit.distance;
    return a;
  }

  // Bullet takes two end points and reports a hit as a fraction of the way between them, so 0.25
  // becomes a distance of 2.5. On a miss the fraction stays 1.
  RayAnswer Bullet(const Query& q) {
    btVector3 from(q.origin.x, q.origin.y, q.origin.z);
    Vec3 e = q.origin + q.dir * kRayLength;
    btVector3 to(e.x, e.y, e.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_collisionFilterMask = kWallGroup;
    bullet.rayTest(from, to, cb);
    RayAnswer a;
    a.hit = cb.hasHit();
    a.distance = cb.m_closestHitFraction * kRayLength;
    return a;
  }

  // Called for each contact point, possibly more than once for one character. The set drops the
  // repeats and keeps the indices ascending, as BruteOverlap returns them.
  struct Collect : btCollisionWorld::ContactResultCallback {
    std::set<int>* out;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      // The probe may be either of the pair. It keeps Bullet's default user index of -1, so the
      // side with an index of zero or more is the character.
      const btCollisionObject* other =
          a->getCollisionObject()->getUserIndex() >= 0 ? a->getCollisionObject() : b->getCollisionObject();
      if (other->getUserIndex() >= 0) out->insert(other->getUserIndex());
      return 0;
    }
  };

  std::vector<int> BulletSphere(const Vec3& c) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(c.x, c.y, c.z));
    probe.setWorldTransform(t);
    std::set<int> found;
    Collect cb;
    cb.out = &found;
    cb.m_collisionFilterMask = kCharacterGroup;
    bullet.contactTest(&probe, cb);
    return std::vector<int>(found.begin(), found.end());
  }

  std::vector<int> OurSphere(const Vec3& c, std::vector<lk::Collider*>& scratch) {
    physics->OverlapSphereNonAlloc(c, kSphereRadius, scratch, characterMask, lk::QueryTriggers::Ignore);
    std::vector<int> out;
    for (lk::Collider* col : scratch) out.push_back(characterIndex[col]);
    // Answers are compared as vectors, element by element, so the indices must be ascending like
    // the exact ones.
    std::sort(out.begin(), out.end());
    return out;
  }
};

// Builds an arena the first time a wall count is asked for and keeps it until the program ends.
// The library may enter a benchmark function several times to settle its iteration count, and the
// ray and overlap benchmarks share these arenas, so the costly exact answers are worked out once
// per count, outside the timed loops.
Arena& ArenaOf(int walls) {
  static std::map<int, std::unique_ptr<Arena>> arenas;
  auto& a = arenas[walls];
  if (!a) a = std::make_unique<Arena>(walls);
  return *a;
}

// Checks all the rays against the exact answers before the timed loop, so the comparison costs
// nothing on the clock and the counters do not depend on the number of iterations.
template <class F>
void RayBench(benchmark::State& state, F&& cast) {
  Arena& arena = ArenaOf(static_cast<int>(state.range(0)));
  int disagree = 0, wrongHit = 0, hits = 0;
  for (int i = 0; i < kRays; ++i) {
    RayAnswer a = cast(arena, arena.rays[i]);
    disagree += !SameRay(a, arena.bruteRays[i]);
    wrongHit += a.hit != arena.bruteRays[i].hit;
    hits += arena.bruteRays[i].hit;
  }
  size_t i = 0;
  for (auto _ : state) {
    RayAnswer a = cast(arena, arena.rays[i]);
    benchmark::DoNotOptimize(a);
    // Wraps round the ray set, so long runs repeat the same 4096 queries.
    i = (i + 1) % kRays;
  }
  state.counters["queries_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["disagree"] = disagree;
  state.counters["hit_or_miss_wrong"] = wrongHit;
  // Taken from the exact answers, so it describes the arena and is the same for every caster at
  // one wall count.
  state.counters["hit_share"] = static_cast<double>(hits) / kRays;
}

void BM_RayOurs(benchmark::State& state) {
  RayBench(state, [](Arena& a, const Query& q) { return a.Ours(q); });
}
void BM_RayBullet(benchmark::State& state) {
  RayBench(state, [](Arena& a, const Query& q) { return a.Bullet(q); });
}
// Compared with its own stored answers, so this one serves as the time baseline.
void BM_RayBruteForce(benchmark::State& state) {
  RayBench(state, [](Arena& a, const Query& q) { return BruteRay(a.walls, q); });
}

// Follows the plan of RayBench, with one query per character. The time includes building the
// returned vector of indices.
template <class F>
void OverlapBench(benchmark::State& state, F&& query) {
  Arena& arena = ArenaOf(static_cast<int>(state.range(0)));
  int disagree = 0;
  for (int i = 0; i < kCharacters; ++i)
    disagree += query(arena, Arena::SphereCentre(arena.chars[i])) != arena.bruteSpheres[i];
  size_t i = 0;
  for (auto _ : state) {
    auto found = query(arena, Arena::SphereCentre(arena.chars[i]));
    benchmark::DoNotOptimize(found);
    i = (i + 1) % kCharacters;
  }
  state.counters["queries_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["disagree"] = disagree;
}

// Ours as the game calls it: into a reused vector, colliders in creation order.
void BM_OverlapOurs(benchmark::State& state) {
  // Does not go through OverlapBench: OurSphere, with its index lookups and sort, is used only for
  // the untimed check, and the timed loop calls the physics query alone.
  Arena& arena = ArenaOf(static_cast<int>(state.range(0)));
  std::vector<lk::Collider*> scratch;
  int disagree = 0;
  for (int i = 0; i < kCharacters; ++i)
    disagree += arena.OurSphere(Arena::SphereCentre(arena.chars[i]), scratch) != arena.bruteSpheres[i];
  size_t i = 0;
  for (auto _ : state) {
    arena.physics->OverlapSphereNonAlloc(Arena::SphereCentre(arena.chars[i]), kSphereRadius, scratch,
                                         arena.characterMask, lk::QueryTriggers::Ignore);
    benchmark::DoNotOptimize(scratch.data());
    i = (i + 1) % kCharacters;
  }
  state.counters["queries_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["disagree"] = disagree;
}
void BM_OverlapBullet(benchmark::State& state) {
  OverlapBench(state, [](Arena& a, const Vec3& c) { return a.BulletSphere(c); });
}
void BM_OverlapBruteForce(benchmark::State& state) {
  OverlapBench(state, [](Arena& a, const Vec3& c) { return BruteOverlap(a.chars, c, kSphereRadius); });
}

}  // namespace

// The argument is the wall count. In the overlap benchmarks the walls are never valid answers, so
// it shows what objects outside the query's mask cost.
BENCHMARK(BM_RayOurs)->Arg(40)->Arg(400)->Arg(4000);
BENCHMARK(BM_RayBullet)->Arg(40)->Arg(400)->Arg(4000);
BENCHMARK(BM_RayBruteForce)->Arg(40)->Arg(400)->Arg(4000);
BENCHMARK(BM_OverlapOurs)->Arg(40)->Arg(400)->Arg(4000);
BENCHMARK(BM_OverlapBullet)->Arg(40)->Arg(400)->Arg(4000);
BENCHMARK(BM_OverlapBruteForce)->Arg(40)->Arg(400)->Arg(4000);

BENCHMARK_MAIN();
