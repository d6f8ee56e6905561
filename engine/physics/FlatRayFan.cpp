// The fan of horizontal rays of a vision cone. A horizontal ray keeps the origin's
// height all along, so it can only hit a collider that spans that height; its yaw
// stays inside the fan's wedge, so it can only hit what touches the wedge; and it
// stops at its nearest hit, so a collider wholly beyond that need not be tried. The
// colliders left are tried nearest first with the very tests and tie rule of the
// full cast, which is what makes each answer identical to Raycast's.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/physics/PhysicsWorld.h"

namespace lk {

namespace {

bool SameBits(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }
template <class T>
bool SameBits(const T& a, const T& b) {
  return SameBits(&a, &b, sizeof(T));
}

bool SameShape(const geom::Shape& x, const geom::Shape& y) {
  return x.type == y.type && x.axisAligned == y.axisAligned && SameBits(x.center, y.center) &&
         SameBits(x.halfExtents, y.halfExtents) && SameBits(x.axes, y.axes) && SameBits(x.radius, y.radius) &&
         SameBits(x.a, y.a) && SameBits(x.b, y.b);
}

// Widening of the wedge on either side, in degrees: the yaws of a fan's rays come
// from sums of floats that may stray past its bounds by a rounding step.
constexpr float kWedgeSlack = 1.0f;
// The widest wedge (slack included) tested as the meeting of two half planes.
constexpr float kWidestWedge = 180.0f;
// The most room a fan keeps ahead of need: far more than its reach holds in a crowded
// arena, and more than the shipped arena's colliders with their spare.
constexpr size_t kFanRoom = 96;

struct Wedge {
  bool cull = false;
  // Inside: x * loX - z * loZ >= 0 and x * hiX - z * hiZ <= 0 (x, z from the origin).
  float loX = 0.0f, loZ = 0.0f, hiX = 0.0f, hiZ = 0.0f;

  Wedge(float yawFrom, float yawTo) {
    const float lo = std::fmin(yawFrom, yawTo) - kWedgeSlack;
    const float hi = std::fmax(yawFrom, yawTo) + kWedgeSlack;
    if (!(hi - lo <= kWidestWedge) || !std::isfinite(lo) || !std::isfinite(hi)) return;
    const double toRadians = 3.14159265358979323846 / 180.0;
    loX = static_cast<float>(std::cos(lo * toRadians));
    loZ = static_cast<float>(std::sin(lo * toRadians));
    hiX = static_cast<float>(std::cos(hi * toRadians));
    hiZ = static_cast<float>(std::sin(hi * toRadians));
    cull = true;
  }

  // Whether no point of the footprint [mn, mx] (x and z, relative to the origin)
  // lies inside the wedge, by more than `pad`.
  bool Misses(float minX, float maxX, float minZ, float maxZ, float pad) const {
    if (!cull) return false;
    const float cx = (minX + maxX) * 0.5f, cz = (minZ + maxZ) * 0.5f;
    const float hx = (maxX - minX) * 0.5f, hz = (maxZ - minZ) * 0.5f;
    const float mostLo = cx * loX - cz * loZ + hx * std::fabs(loX) + hz * std::fabs(loZ);
    const float leastHi = cx * hiX - cz * hiZ - hx * std::fabs(hiX) - hz * std::fabs(hiZ);
    return mostLo < -pad || leastHi > pad;
  }
};

}  // namespace

bool FlatRayFan::SameAs(const FlatRayFan& other) const {
  if (!SameBits(origin, other.origin) || !SameBits(reach, other.reach) || mask.bits != other.mask.bits ||
      hitTriggers != other.hitTriggers || items.size() != other.items.size())
    return false;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& a = items[i];
    const Item& b = other.items[i];
    if (a.collider != b.collider || a.order != b.order || a.box != b.box) return false;
    if (a.box ? !SameBits(a.min, b.min) || !SameBits(a.max, b.max)
              : !SameShape(shapes[a.shape], other.shapes[b.shape]))
      return false;
  }
  return true;
}

bool PhysicsWorld::FanCurrent(uint64_t sync) const {
  return sync == syncs_ && world_ && world_->movedTransforms().empty() && !world_->layersChanged() &&
         !shapesChanged_ && !membershipDirty_ && !staticsDirty_;
}

bool PhysicsWorld::BeginFanSetup(FanSetup& fan, const Vec3& origin, float reach, LayerMask mask,
                                 QueryTriggers triggers, geom::Aabb& box) {
  Sync();
  fan.origin = origin;
  fan.reach = reach;
  fan.mask = mask;
  fan.hitTriggers = HitTriggers(triggers);
  fan.sync = syncs_;
  if (!(reach >= 0.0f)) return false;
  const Vec3 far = glm::abs(origin) + Vec3(std::isfinite(reach) ? reach : 0.0f);
  const Vec3 grow = Vec3(std::isfinite(reach) ? reach : kInfinity) + Vec3(1e-3f) + far * 1e-5f;
  box = {origin - grow, origin + grow};
  return true;
}

void PhysicsWorld::BeginFlatFan(const Vec3& origin, float reach, float yawFrom, float yawTo, FlatRayFan& fan,
                                LayerMask mask, QueryTriggers triggers) {
  geom::Aabb box;
  const bool reaches = BeginFanSetup(fan, origin, reach, mask, triggers, box);
  fan.items.clear();
  fan.shapes.clear();
  // Room for every collider there is, so a fan that turns towards more of them
  // allocates nothing; with some to spare for bodies and props made mid-round. In a
  // world of more colliders than a fan's reach ever holds, the room stops at
  // kFanRoom: every cone's fans kept room for the whole world (megabytes at a hundred
  // cones), and a fan holding more grows as any list does.
  const size_t need = statics_.size() + moving_.size();
  if (fan.items.capacity() < std::min(need, kFanRoom))
    fan.items.reserve(std::min(need + need / 4 + 16, kFanRoom));
  if (fan.shapes.capacity() < std::min(need, kFanRoom))
    fan.shapes.reserve(std::min(need + need / 4 + 16, kFanRoom));
  if (!reaches) return;
  const Wedge wedge(yawFrom, yawTo);

  auto consider = [&](const geom::Shape& s, Collider* c, uint64_t order) {
    FlatRayFan::Item it;
    it.box = s.type == geom::ShapeType::Box && s.axisAligned;
    if (it.box) {
      // The corners the slab test computes. A ray with no y component misses the
      // box exactly when the origin's height lies outside them.
      it.min = s.center - s.halfExtents;
      it.max = s.center + s.halfExtents;
      if (origin.y < it.min.y || origin.y > it.max.y) return;
    } else {
      // Other shapes are tested in their own frames: their bounds, grown by more than
      // any rounding of those tests, stand for them.
      const geom::Aabb b = s.WorldAabb();
      const Vec3 pad = Vec3(1e-3f) + (glm::abs(b.min) + glm::abs(b.max)) * 1e-5f;
      it.min = b.min - pad;
      it.max = b.max + pad;
      if (!(origin.y >= it.min.y && origin.y <= it.max.y)) return;
    }
    const float minX = it.min.x - origin.x, maxX = it.max.x - origin.x;
    const float minZ = it.min.z - origin.z, maxZ = it.max.z - origin.z;
    const float size =
        std::fmax(std::fmax(std::fabs(minX), std::fabs(maxX)), std::fmax(std::fabs(minZ), std::fabs(maxZ)));
    const float pad = 1e-3f + (size + std::fabs(origin.x) + std::fabs(origin.z)) * 1e-5f;
    if (!(std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minZ) && std::isfinite(maxZ))) {
      it.nearest = 0.0f;  // kept, and tried first
    } else {
      if (wedge.Misses(minX, maxX, minZ, maxZ, pad)) return;
      const float dx = std::fmax(0.0f, std::fmax(minX, -maxX));
      const float dz = std::fmax(0.0f, std::fmax(minZ, -maxZ));
      it.nearest = std::fmax(0.0f, std::sqrt(dx * dx + dz * dz) * (1.0f - 1e-5f) - pad);
      if (it.nearest > reach) return;
    }
    it.fromMin = it.min - origin;
    it.fromMax = it.max - origin;
    it.order = order;
    it.collider = c;
    if (!it.box) {
      it.shape = static_cast<uint32_t>(fan.shapes.size());
      fan.shapes.push_back(s);
    }
    // Nearest first (the lists are short); equal bounds keep creation order.
    size_t k = fan.items.size();
    fan.items.push_back(it);
    while (k > 0 && (fan.items[k - 1].nearest > it.nearest ||
                     (fan.items[k - 1].nearest == it.nearest && fan.items[k - 1].order > it.order))) {
      fan.items[k] = fan.items[k - 1];
      --k;
    }
    fan.items[k] = it;
  };
  bvh_.QueryBox(box, mask.bits, [&](uint32_t k) {
    const StaticItem& s = statics_[k];
    if ((hot_[k].layerBit & mask.bits) && Accepts(s.collider, fan.hitTriggers))
      consider(s.shape, s.collider, s.order);
  });
  if (movingLayers_ & mask.bits)
    grid_.Query(box, mask.bits, [&](int slot) {
      const Proxy& p = proxies_[moving_[slot]];
      if (Accepts(p.collider, fan.hitTriggers)) consider(p.shape, p.collider, p.order);
    });
}

namespace {

// One slab of geom::SlabEntry, from the corners' offsets to the origin.
inline bool Slab(float o, float d, float inv, float mn, float mx, float fromMn, float fromMx, int i,
                 float& tNear, float& tFar, int& axis) {
  if (d == 0.0f) return !(o < mn || o > mx);
  float ta = fromMn * inv, tb = fromMx * inv;
  if (ta > tb) std::swap(ta, tb);
  if (ta > tNear) {
    tNear = ta;
    axis = i;
  }
  if (tb < tFar) tFar = tb;
  return true;
}

// geom::SlabEntry for a ray with no y component against a box whose y range holds the
// origin: the y slab never narrows the range then, and the x and z slabs are computed
// as there, from the corners' offsets to the origin, which the fan keeps.
inline bool FlatSlabEntry(const FlatRayFan::Item& it, const Vec3& o, const Vec3& d, float invX, float invZ,
                          float maxDistance, float& tEnter, int& axis) {
  float tNear = -std::numeric_limits<float>::infinity(), tFar = std::numeric_limits<float>::infinity();
  axis = -1;
  if (!Slab(o.x, d.x, invX, it.min.x, it.max.x, it.fromMin.x, it.fromMax.x, 0, tNear, tFar, axis))
    return false;
  // The z slab only narrows the range further: a box wholly behind the origin, or past
  // the limit, along x stays a miss (neither bound is ever a NaN).
  if (tFar < 0.0f || tNear > maxDistance) return false;
  if (!Slab(o.z, d.z, invZ, it.min.z, it.max.z, it.fromMin.z, it.fromMax.z, 2, tNear, tFar, axis))
    return false;
  if (axis < 0 || tNear > tFar || tNear < 0.0f || tNear > maxDistance) return false;
  tEnter = tNear;
  return true;
}

}  // namespace

FlatRay::FlatRay(const Vec3& d) : direction(d), length(glm::length(d)) {
  // The unit direction and reciprocals a geom::Ray of it holds.
  if (!(length > 0.0f)) return;  // never cast
  unit = d * (1.0f / length);
  const float inf = std::numeric_limits<float>::infinity();
  invX = unit.x != 0.0f ? 1.0f / unit.x : inf;
  invZ = unit.z != 0.0f ? 1.0f / unit.z : inf;
}

bool PhysicsWorld::CastFlatFan(const FlatRayFan& fan, const Vec3& direction, float maxDistance,
                               RaycastHit& hit) {
  return CastFlatFan(fan, FlatRay(direction), maxDistance, hit);
}

bool PhysicsWorld::CastFlatFan(const FlatRayFan& fan, const FlatRay& ray, float maxDistance,
                               RaycastHit& hit) {
  if (!FanCurrent(fan.sync) || !(maxDistance <= fan.reach) || ray.direction.y != 0.0f)
    return Raycast(fan.origin, ray.direction, maxDistance, hit, fan.mask,
                   fan.hitTriggers ? QueryTriggers::Collide : QueryTriggers::Ignore);
  return CastCurrentFlatFan(fan, ray, maxDistance, hit);
}

void PhysicsWorld::CastFlatFan(const FlatRayFan& fan, std::span<const FlatRay> rays, float maxDistance,
                               std::span<FlatHit> answers) {
  // Only a full cast, which syncs, can leave the fan out of date.
  bool current = FanCurrent(fan.sync);
  for (size_t i = 0; i < rays.size(); ++i) {
    const FlatRay& ray = rays[i];
    FlatHit& answer = answers[i];
    if (current && maxDistance <= fan.reach && ray.direction.y == 0.0f) {
      answer.found = CastCurrentFlatFan(fan, ray, maxDistance, answer.hit);
    } else {
      answer.found = Raycast(fan.origin, ray.direction, maxDistance, answer.hit, fan.mask,
                             fan.hitTriggers ? QueryTriggers::Collide : QueryTriggers::Ignore);
      current = FanCurrent(fan.sync);
    }
  }
}

bool PhysicsWorld::CastCurrentFlatFan(const FlatRayFan& fan, const FlatRay& ray, float maxDistance,
                                      RaycastHit& hit) const {
  if (!(ray.length > 0.0f) || !(maxDistance >= 0.0f)) return false;
  const Vec3& dir = ray.unit;
  const float invX = ray.invX, invZ = ray.invZ;
  NearestHit nearest(maxDistance);
  for (const FlatRayFan::Item& it : fan.items) {
    // Every later one lies further still. One as near as the best hit stays in: an
    // older collider at the same distance takes the hit.
    if (it.nearest > nearest.best) break;
    geom::RayResult r;
    if (it.box) {
      int axis;
      if (!FlatSlabEntry(it, fan.origin, dir, invX, invZ, nearest.best, r.t, axis)) continue;
      r.normal = Vec3(0.0f);
      r.normal[axis] = dir[axis] > 0.0f ? -1.0f : 1.0f;
    } else if (!geom::RayShape(geom::Ray(fan.origin, dir), fan.shapes[it.shape], nearest.best, r)) {
      continue;
    }
    if (nearest.Loses(r, it.order)) continue;
    nearest.Take(r, it.collider, it.order);
  }
  if (!nearest.found) return false;
  hit.collider = nearest.collider;
  hit.distance = nearest.best;
  hit.point = fan.origin + dir * nearest.best;
  hit.normal = nearest.normal;
  return true;
}

}  // namespace lk
