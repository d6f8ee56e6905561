#pragma once
// World-space collision shapes and the exact tests every physics query is built on.
// Nothing here knows about components: the query layer turns colliders into shapes
// and filters results; these functions only answer geometry.
//
// Conventions shared by every test:
// - touching counts as overlapping (distances compare with <=);
// - a ray is a unit direction from an origin, hits are reported at distance t in
//   [0, maxDistance]; a ray that starts strictly inside a solid does not hit it
//   (what line-of-sight wants: an eye inside a wall sees out of it);
// - normals point out of the shape that was hit.
#include <algorithm>
#include <cstdint>
#include <glm/mat3x3.hpp>
#include <limits>
#include <utility>

#include "engine/math/Types.h"

namespace lk::geom {

struct Aabb {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
           o.min.z <= max.z;
  }
  Aabb Grown(float by) const { return {min - Vec3(by), max + Vec3(by)}; }
};

enum class ShapeType : uint8_t { Box, Sphere, Capsule };

struct Shape {
  ShapeType type = ShapeType::Box;
  // Box whose axes are the world axes: the fast path of every box test.
  bool axisAligned = true;
  Vec3 center{0.0f};       // box centre, sphere centre, capsule segment midpoint
  Vec3 halfExtents{0.0f};  // box
  glm::mat3 axes{1.0f};    // box: columns are its local x, y, z axes in world space
  float radius = 0.0f;     // sphere, capsule
  Vec3 a{0.0f}, b{0.0f};   // capsule segment ends (equal for a capsule that is a sphere)

  Aabb WorldAabb() const;
};

// A box of the given half extents, rotated. Rotations that only swap or flip the
// world axes (a wall turned by 90 degrees) become axis-aligned boxes.
Shape MakeBox(const Vec3& center, const Quat& rotation, const Vec3& halfExtents);
Shape MakeSphere(const Vec3& center, float radius);
Shape MakeCapsule(const Vec3& a, const Vec3& b, float radius);

struct Ray {
  Vec3 origin{0.0f};
  Vec3 dir{0.0f, 0.0f, 1.0f};  // unit length
  Vec3 invDir{0.0f};           // 1/dir per axis (infinite on a zero component)
  Vec3 invDirFinite{0.0f};     // the same with +-1e30 for zero components: never NaN in products
  Ray() = default;
  Ray(const Vec3& o, const Vec3& unitDir);
};

struct RayResult {
  float t = 0.0f;
  Vec3 normal{0.0f};
};

// The exact slab test every box ray test comes down to: the distance and axis at
// which the ray enters [mn, mx], false when it misses within [0, maxDistance] or
// starts inside.
inline bool SlabEntry(const Vec3& o, const Vec3& d, const Vec3& inv, const Vec3& mn, const Vec3& mx,
                      float maxDistance, float& tEnter, int& axis) {
  float tNear = -std::numeric_limits<float>::infinity(), tFar = std::numeric_limits<float>::infinity();
  axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0f) {
      if (o[i] < mn[i] || o[i] > mx[i]) return false;
      continue;
    }
    float ta = (mn[i] - o[i]) * inv[i];
    float tb = (mx[i] - o[i]) * inv[i];
    if (ta > tb) std::swap(ta, tb);
    if (ta > tNear) {
      tNear = ta;
      axis = i;
    }
    if (tb < tFar) tFar = tb;
  }
  // tNear < 0: the box is behind the origin or the origin is inside it.
  if (axis < 0 || tNear > tFar || tNear < 0.0f || tNear > maxDistance) return false;
  tEnter = tNear;
  return true;
}

// Exact ray tests against one shape.
bool RayShapeGeneral(const Ray& ray, const Shape& s, float maxDistance, RayResult& out);
// Axis-aligned boxes, most of any arena, are tested inline; the rest out of line.
inline bool RayShape(const Ray& ray, const Shape& s, float maxDistance, RayResult& out) {
  if (s.type != ShapeType::Box || !s.axisAligned) return RayShapeGeneral(ray, s, maxDistance, out);
  // World coordinates and the ray's own reciprocal: the same arithmetic as a plain
  // slab loop over the box corners, so both give the same answer.
  int axis;
  if (!SlabEntry(ray.origin, ray.dir, ray.invDir, s.center - s.halfExtents, s.center + s.halfExtents,
                 maxDistance, out.t, axis))
    return false;
  out.normal = Vec3(0.0f);
  out.normal[axis] = ray.dir[axis] > 0.0f ? -1.0f : 1.0f;
  return true;
}
bool RayBox(const Ray& ray, const Shape& box, float maxDistance, RayResult& out);
bool RaySphere(const Ray& ray, const Vec3& c, float r, float maxDistance, RayResult& out);
bool RayCapsule(const Ray& ray, const Vec3& a, const Vec3& b, float r, float maxDistance, RayResult& out);

// Exact overlap tests.
bool SphereOverlaps(const Vec3& c, float r, const Shape& s);
bool ShapesOverlap(const Shape& x, const Shape& y);
bool SphereAabbOverlap(const Vec3& c, float r, const Vec3& mn, const Vec3& mx);

// The point of the solid shape closest to p (p itself when inside).
Vec3 ClosestPoint(const Shape& s, const Vec3& p);

// Closest points of two segments: s on [p0,p1] and t on [q0,q1].
void ClosestSegmentSegment(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, float& s,
                           float& t);
// Closest point parameter on segment [a,b] to p, in [0,1].
float ClosestSegmentPoint(const Vec3& a, const Vec3& b, const Vec3& p);
// Squared distance from a segment to a box (0 when they meet); `t` is the segment
// parameter of a closest point and `boxPoint` its partner on the box, both in world space.
float SegmentBoxDistanceSq(const Vec3& p0, const Vec3& p1, const Shape& box, float& t, Vec3& boxPoint);

// How a capsule stands against a solid shape, for the character mover.
struct Contact {
  Vec3 normal{0.0f};   // unit, out of the obstacle towards the capsule
  Vec3 point{0.0f};    // on the obstacle's surface
  float depth = 0.0f;  // > 0: the capsule must move this far along normal to stop overlapping;
                       // <= 0: the gap between them is -depth
};
Contact CapsuleContact(const Vec3& a, const Vec3& b, float r, const Shape& obstacle);

}  // namespace lk::geom
