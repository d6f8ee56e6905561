/*
 * Answers ray, overlap, closest-point and contact queries on boxes, spheres and capsules. For a
 * rotated box, the point, segment or ray is moved into the box's own frame, where the box spans
 * [-h, h], and the result is carried back to world space. Round shapes reduce to a point or
 * segment plus a radius. The Make functions establish what the queries rely on: non-negative
 * sizes, orthonormal box axes and, for spheres, segment ends equal to the centre. No state is kept
 * between calls.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace lk::geom {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

float LengthSq(const Vec3& v) { return glm::dot(v, v); }

Vec3 ToLocal(const Shape& box, const Vec3& p) {
  Vec3 rel = p - box.center;
  // The axes are orthonormal, so the transpose is the inverse rotation. An aligned box has
  // identity axes and needs only the subtraction.
  return box.axisAligned ? rel : glm::transpose(box.axes) * rel;
}

// Directions are rotated but never shifted by the centre, unlike points.
Vec3 ToLocalDir(const Shape& box, const Vec3& d) {
  return box.axisAligned ? d : glm::transpose(box.axes) * d;
}

Vec3 ToWorld(const Shape& box, const Vec3& local) {
  return box.axisAligned ? box.center + local : box.center + box.axes * local;
}

Vec3 ToWorldDir(const Shape& box, const Vec3& d) { return box.axisAligned ? d : box.axes * d; }

// Snaps a rotation matrix whose entries are all within `tol` of 0 or +-1 to the
// exact signed permutation it stands for; false when it is a real rotation.
bool SnapToPermutation(glm::mat3& m, float tol) {
  glm::mat3 snapped(0.0f);
  for (int c = 0; c < 3; ++c) {
    int ones = 0;
    for (int r = 0; r < 3; ++r) {
      float v = m[c][r];
      if (std::fabs(v) <= tol) continue;
      if (std::fabs(std::fabs(v) - 1.0f) > tol) return false;
      snapped[c][r] = v > 0 ? 1.0f : -1.0f;
      ++ones;
    }
    // With exactly one unit entry in each column, the orthogonality of the rotation keeps two
    // columns from sharing a row.
    if (ones != 1) return false;
  }
  // Written only on success, so a caller that gets false still holds the unrounded rotation.
  m = snapped;
  return true;
}

// Squared distance from the point p + t*d (t in [t0, t1]) to the box [-h, h], on an
// interval where no coordinate crosses a face: there the distance is one quadratic.
void MinimiseOnInterval(const Vec3& p, const Vec3& d, const Vec3& h, float t0, float t1, float& bestT,
                        float& bestD2) {
  // The side of each face is judged at the midpoint, because the interval ends can lie on a face,
  // where rounding could pick either side.
  float tm = 0.5f * (t0 + t1);
  double num = 0.0, den = 0.0;
  int side[3];
  for (int i = 0; i < 3; ++i) {
    float x = p[i] + tm * d[i];
    side[i] = x < -h[i] ? -1 : (x > h[i] ? 1 : 0);
    if (side[i] != 0) {
      double off = static_cast<double>(p[i]) - side[i] * static_cast<double>(h[i]);
      // Setting the derivative of the sum of (off + t*d)^2 to zero gives t = -num / den. With p =
      // 3, d = -4, h = 1 on one axis, off = 2, num = -8, den = 16 and t = 0.5, which is where the
      // point reaches the face.
      num += off * d[i];
      den += static_cast<double>(d[i]) * d[i];
    }
  }
  // den is zero when the interval lies inside the box or moves only parallel to the faces it is
  // outside of. The distance is then constant, so the midpoint serves as well as another point.
  double t = den > 0.0 ? std::clamp(-num / den, static_cast<double>(t0), static_cast<double>(t1)) : tm;
  double d2 = 0.0;
  for (int i = 0; i < 3; ++i) {
    if (side[i] == 0) continue;
    double e = static_cast<double>(p[i]) + t * d[i] - side[i] * static_cast<double>(h[i]);
    d2 += e * e;
  }
  if (d2 < bestD2) {
    bestD2 = static_cast<float>(d2);
    bestT = static_cast<float>(t);
  }
}

bool ObbOverlap(const Shape& x, const Shape& y) {
  // Separating axes: 3 + 3 face normals and 9 edge cross products.
  const glm::mat3& A = x.axes;
  const glm::mat3& B = y.axes;
  const Vec3& a = x.halfExtents;
  const Vec3& b = y.halfExtents;
  glm::mat3 R, absR;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Column j of R is y's axis j expressed in x's frame, which lets the tests below work with
      // plain components of t.
      R[j][i] = glm::dot(A[i], B[j]);
      // The epsilon keeps near-parallel edges from producing a zero cross product axis.
      absR[j][i] = std::fabs(R[j][i]) + 1e-6f;
    }
  Vec3 tw = y.center - x.center;
  Vec3 t(glm::dot(tw, A[0]), glm::dot(tw, A[1]), glm::dot(tw, A[2]));
  float ra, rb;
  for (int i = 0; i < 3; ++i) {
    ra = a[i];
    rb = b[0] * absR[0][i] + b[1] * absR[1][i] + b[2] * absR[2][i];
    // Strictly greater, so boxes that just touch are not separated.
    if (std::fabs(t[i]) > ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    ra = a[0] * absR[j][0] + a[1] * absR[j][1] + a[2] * absR[j][2];
    rb = b[j];
    if (std::fabs(t[0] * R[j][0] + t[1] * R[j][1] + t[2] * R[j][2]) > ra + rb) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // On the axis A[i] x B[j], the extents along A[i] and B[j] project to zero, leaving two
      // terms from each box.
      ra = a[i1] * absR[j][i2] + a[i2] * absR[j][i1];
      rb = b[j1] * absR[j2][i] + b[j2] * absR[j1][i];
      if (std::fabs(t[i2] * R[j][i1] - t[i1] * R[j][i2]) > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace

Aabb Shape::WorldAabb() const {
  switch (type) {
    case ShapeType::Box: {
      if (axisAligned) return {center - halfExtents, center + halfExtents};
      Vec3 e(0.0f);
      // Each world extent sums the projections of the three local half extents. Turned 45 degrees
      // about z, half extents 2 and 1 in x and y both become 0.707 * 2 + 0.707 * 1 = 2.12.
      for (int i = 0; i < 3; ++i)
        e[i] = std::fabs(axes[0][i]) * halfExtents.x + std::fabs(axes[1][i]) * halfExtents.y +
               std::fabs(axes[2][i]) * halfExtents.z;
      return {center - e, center + e};
    }
    case ShapeType::Sphere:
      return {center - Vec3(radius), center + Vec3(radius)};
    case ShapeType::Capsule:
      // Taking min and max per axis makes the order of the segment ends irrelevant.
      return {glm::min(a, b) - Vec3(radius), glm::max(a, b) + Vec3(radius)};
  }
  return {};
}

Shape MakeBox(const Vec3& center, const Quat& rotation, const Vec3& halfExtents) {
  Shape s;
  s.type = ShapeType::Box;
  s.center = center;
  // The matrix conversion yields a pure rotation only for a unit quaternion, so it is normalised
  // first.
  glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  if (SnapToPermutation(m, 1e-6f)) {
    // World half extents of the permuted box: world axis r takes the extent of the
    // local axis that maps onto it.
    Vec3 h(0.0f);
    // A quarter turn about z with half extents (1, 2, 3) has column 0 in row 1 and column 1 in row
    // 0, giving (2, 1, 3).
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r)
        if (m[c][r] != 0.0f) h[r] = std::fabs(halfExtents[c]);
    s.axisAligned = true;
    // The extents are already permuted, so the axes must become identity or the turn would be
    // applied twice. Dropping the signs is harmless because a box is symmetric about its centre.
    s.axes = glm::mat3(1.0f);
    s.halfExtents = h;
  } else {
    s.axisAligned = false;
    s.axes = m;
    // Clamping to [-h, h] needs h to be non-negative.
    s.halfExtents = glm::abs(halfExtents);
  }
  return s;
}

Shape MakeSphere(const Vec3& center, float radius) {
  Shape s;
  s.type = ShapeType::Sphere;
  s.center = center;
  s.radius = std::fabs(radius);
  // Equal ends let the segment code for overlap, closest point and contact treat a sphere as a
  // capsule of zero length.
  s.a = s.b = center;
  return s;
}

Shape MakeCapsule(const Vec3& a, const Vec3& b, float radius) {
  Shape s;
  s.type = ShapeType::Capsule;
  s.a = a;
  s.b = b;
  s.center = (a + b) * 0.5f;
  s.radius = std::fabs(radius);
  return s;
}

Ray::Ray(const Vec3& o, const Vec3& unitDir) : origin(o), dir(unitDir) {
  for (int i = 0; i < 3; ++i) {
    invDir[i] = dir[i] != 0.0f ? 1.0f / dir[i] : kInf;
    // This also catches components so small that the reciprocal overflows, such as 1e-39. The sign
    // bit is used so that negative zero gives -1e30.
    invDirFinite[i] = std::isfinite(invDir[i]) ? invDir[i] : (std::signbit(dir[i]) ? -1e30f : 1e30f);
  }
}

bool RayBox(const Ray& ray, const Shape& box, float maxDistance, RayResult& out) {
  // RayShape handles aligned boxes itself and sends only rotated ones back through
  // RayShapeGeneral, so the two cannot call each other endlessly.
  if (box.axisAligned) return RayShape(ray, box, maxDistance, out);
  // Rotation preserves length, so t found in the local frame is also the world distance.
  Vec3 o = ToLocal(box, ray.origin);
  Vec3 d = ToLocalDir(box, ray.dir);
  Vec3 inv;
  for (int i = 0; i < 3; ++i) inv[i] = d[i] != 0.0f ? 1.0f / d[i] : kInf;
  int axis;
  if (!SlabEntry(o, d, inv, -box.halfExtents, box.halfExtents, maxDistance, out.t, axis)) return false;
  Vec3 n(0.0f);
  // A ray moving in the positive direction enters through the minimum face, so the normal opposes
  // the ray on the entry axis.
  n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
  out.normal = ToWorldDir(box, n);
  return true;
}

bool RaySphere(const Ray& ray, const Vec3& c, float r, float maxDistance, RayResult& out) {
  // In doubles and without assuming |dir| = 1: a float unit vector is off by up to
  // 1e-7, which grazing rays would turn into hits microns outside the surface.
  glm::dvec3 m = glm::dvec3(ray.origin) - glm::dvec3(c);
  glm::dvec3 d(ray.dir);
  // Solves a*t^2 + 2*b*t + k = 0 for |m + t*d| = r. Starting 5 units before a unit sphere and
  // facing it, a = 1, b = -5, k = 24, so disc = 1 and t = 4.
  double a = glm::dot(d, d);
  double b = glm::dot(m, d);
  double k = glm::dot(m, m) - static_cast<double>(r) * r;
  if (k < 0.0) return false;  // inside
  // Outside and heading away from the centre, so both roots would lie behind the origin.
  if (b > 0.0 && k > 0.0) return false;
  double disc = b * b - a * k;
  if (disc < 0.0) return false;
  double t = (-b - std::sqrt(disc)) / a;
  if (t < 0.0 || t > maxDistance) return false;
  out.t = static_cast<float>(t);
  glm::dvec3 n = m + t * d;
  double len = glm::length(n);
  // The length is zero only when the hit is at the centre itself, as with a zero radius, where no
  // outward direction exists.
  out.normal = len > 0.0 ? Vec3(n / len) : -ray.dir;
  return true;
}

bool RayCapsule(const Ray& ray, const Vec3& a, const Vec3& b, float r, float maxDistance, RayResult& out) {
  {
    float s = ClosestSegmentPoint(a, b, ray.origin);
    if (LengthSq(ray.origin - (a + s * (b - a))) < r * r) return false;  // inside
  }
  // The capsule is the union of its side cylinder and its two end spheres; with the
  // origin outside all three the first entry into the union is the first of theirs.
  bool hit = false;
  RayResult best;
  // Starting at infinity lets a cap hit win when the side was missed.
  best.t = kInf;
  glm::dvec3 ba = glm::dvec3(b) - glm::dvec3(a);
  glm::dvec3 oa = glm::dvec3(ray.origin) - glm::dvec3(a);
  glm::dvec3 rd(ray.dir);
  double baba = glm::dot(ba, ba);
  if (baba > 0.0) {
    double bard = glm::dot(ba, rd);
    double baoa = glm::dot(ba, oa);
    double rdoa = glm::dot(rd, oa);
    double oaoa = glm::dot(oa, oa);
    double rdrd = glm::dot(rd, rd);
    double rr = static_cast<double>(r) * r;
    // The same quadratic as for a sphere, with motion along the axis projected out and each
    // coefficient scaled by baba to avoid a division.
    double k2 = baba * rdrd - bard * bard;
    double k1 = baba * rdoa - baoa * bard;
    double k0 = baba * oaoa - baoa * baoa - rr * baba;
    double h = k1 * k1 - k2 * k0;
    // k2 shrinks with the squared sine of the angle between ray and axis. For a nearly parallel
    // ray the division would be unstable, and the end spheres decide the hit instead.
    if (k2 > 1e-12 * baba && h >= 0.0) {
      double t = (-k1 - std::sqrt(h)) / k2;
      // y is the position along the axis times baba, so 0 < y < baba keeps hits between the two
      // ends; entries beyond them belong to the spheres.
      double y = baoa + t * bard;
      if (t >= 0.0 && t <= maxDistance && y > 0.0 && y < baba) {
        best.t = static_cast<float>(t);
        glm::dvec3 n = (oa + t * rd - ba * (y / baba)) / static_cast<double>(r);
        best.normal = Vec3(glm::normalize(n));
        hit = true;
      }
    }
  }
  RayResult cap;
  if (RaySphere(ray, a, r, maxDistance, cap) && cap.t < best.t) best = cap, hit = true;
  if (RaySphere(ray, b, r, maxDistance, cap) && cap.t < best.t) best = cap, hit = true;
  if (hit) out = best;
  return hit;
}

bool RayShapeGeneral(const Ray& ray, const Shape& s, float maxDistance, RayResult& out) {
  switch (s.type) {
    case ShapeType::Box:
      return RayBox(ray, s, maxDistance, out);
    case ShapeType::Sphere:
      return RaySphere(ray, s.center, s.radius, maxDistance, out);
    case ShapeType::Capsule:
      return RayCapsule(ray, s.a, s.b, s.radius, maxDistance, out);
  }
  return false;
}

float ClosestSegmentPoint(const Vec3& a, const Vec3& b, const Vec3& p) {
  Vec3 ab = b - a;
  float len2 = LengthSq(ab);
  // Coincident ends would divide zero by zero; returning 0 selects a, which is how spheres get
  // through here.
  if (len2 <= 0.0f) return 0.0f;
  return std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

void ClosestSegmentSegment(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, float& s,
                           float& t) {
  Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  float a = LengthSq(d1), e = LengthSq(d2), f = glm::dot(d2, r);
  constexpr float kTiny = 1e-12f;
  if (a <= kTiny && e <= kTiny) {
    s = t = 0.0f;
    return;
  }
  if (a <= kTiny) {
    s = 0.0f;
    t = std::clamp(f / e, 0.0f, 1.0f);
    return;
  }
  float c = glm::dot(d1, r);
  if (e <= kTiny) {
    t = 0.0f;
    s = std::clamp(-c / a, 0.0f, 1.0f);
    return;
  }
  float b = glm::dot(d1, d2);
  float denom = a * e - b * b;
  // For nearly parallel segments denom is close to zero, so s = 0 is taken and t is fitted to it.
  s = denom > kTiny * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
  t = (b * s + f) / e;
  // When t leaves its segment it is pinned to the end, and s is recomputed as the projection of
  // that end. For (0,0,0)-(4,0,0) and (3,1,0)-(3,5,0), t = -0.25 becomes 0 and s = 12 / 16 = 0.75.
  if (t < 0.0f) {
    t = 0.0f;
    s = std::clamp(-c / a, 0.0f, 1.0f);
  } else if (t > 1.0f) {
    t = 1.0f;
    s = std::clamp((b - c) / a, 0.0f, 1.0f);
  }
}

float SegmentBoxDistanceSq(const Vec3& p0, const Vec3& p1, const Shape& box, float& tOut, Vec3& boxPoint) {
  // The squared distance along the segment is convex and piecewise quadratic, with
  // pieces split where a coordinate crosses a face plane: minimise every piece exactly.
  Vec3 p = ToLocal(box, p0);
  Vec3 d = ToLocal(box, p1) - p;
  const Vec3& h = box.halfExtents;
  // Eight slots hold the two ends plus two face crossings on each of three axes.
  float cuts[8] = {};
  int n = 0;
  cuts[n++] = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0f) continue;
    for (float face : {-h[i], h[i]}) {
      float t = (face - p[i]) / d[i];
      // Crossings at the ends are left out since 0 and 1 are already present. Equal cuts, as at a
      // box edge, only produce an empty interval.
      if (t > 0.0f && t < 1.0f) cuts[n++] = t;
    }
  }
  cuts[n++] = 1.0f;
  // At most eight values: an insertion sort.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
  float bestT = 0.0f, bestD2 = kInf;
  for (int k = 0; k + 1 < n; ++k) {
    MinimiseOnInterval(p, d, h, cuts[k], cuts[k + 1], bestT, bestD2);
    // No later piece can go below zero.
    if (bestD2 == 0.0f) break;
  }
  tOut = bestT;
  Vec3 q = p + bestT * d;
  // Where the segment runs through the box, the clamp changes nothing and boxPoint lies inside the
  // solid, not on its surface.
  boxPoint = ToWorld(box, glm::clamp(q, -h, h));
  return bestD2;
}

bool SphereAabbOverlap(const Vec3& c, float r, const Vec3& mn, const Vec3& mx) {
  // A centre inside the box clamps to itself, giving distance zero and an overlap.
  Vec3 q = glm::clamp(c, mn, mx);
  return LengthSq(c - q) <= r * r;
}

bool SphereOverlaps(const Vec3& c, float r, const Shape& s) {
  switch (s.type) {
    case ShapeType::Box: {
      Vec3 p = ToLocal(s, c);
      Vec3 q = glm::clamp(p, -s.halfExtents, s.halfExtents);
      return LengthSq(p - q) <= r * r;
    }
    case ShapeType::Sphere: {
      float rr = r + s.radius;
      return LengthSq(c - s.center) <= rr * rr;
    }
    case ShapeType::Capsule: {
      float t = ClosestSegmentPoint(s.a, s.b, c);
      float rr = r + s.radius;
      return LengthSq(c - (s.a + t * (s.b - s.a))) <= rr * rr;
    }
  }
  return false;
}

bool ShapesOverlap(const Shape& x, const Shape& y) {
  // Puts the lower enum value in x, so a box paired with another type is always x. This depends on
  // Box coming first in ShapeType.
  if (x.type > y.type) return ShapesOverlap(y, x);
  if (x.type == ShapeType::Box) {
    switch (y.type) {
      case ShapeType::Box:
        if (x.axisAligned && y.axisAligned) return x.WorldAabb().Overlaps(y.WorldAabb());
        return ObbOverlap(x, y);
      case ShapeType::Sphere:
        return SphereOverlaps(y.center, y.radius, x);
      case ShapeType::Capsule: {
        float t;
        Vec3 bp;
        return SegmentBoxDistanceSq(y.a, y.b, x, t, bp) <= y.radius * y.radius;
      }
    }
  }
  // Spheres are capsules with equal ends.
  float s, t;
  ClosestSegmentSegment(x.a, x.b, y.a, y.b, s, t);
  Vec3 px = x.a + s * (x.b - x.a), py = y.a + t * (y.b - y.a);
  float rr = x.radius + y.radius;
  return LengthSq(px - py) <= rr * rr;
}

Vec3 ClosestPoint(const Shape& s, const Vec3& p) {
  switch (s.type) {
    case ShapeType::Box:
      return ToWorld(s, glm::clamp(ToLocal(s, p), -s.halfExtents, s.halfExtents));
    case ShapeType::Sphere:
    case ShapeType::Capsule: {
      float t = ClosestSegmentPoint(s.a, s.b, p);
      Vec3 q = s.a + t * (s.b - s.a);
      Vec3 v = p - q;
      float len2 = LengthSq(v);
      // This return also keeps a zero length away from the division below.
      if (len2 <= s.radius * s.radius) return p;
      return q + v * (s.radius / std::sqrt(len2));
    }
  }
  return p;
}

Contact CapsuleContact(const Vec3& a, const Vec3& b, float r, const Shape& obstacle) {
  Contact c;
  if (obstacle.type == ShapeType::Box) {
    float t;
    Vec3 bp;
    float d2 = SegmentBoxDistanceSq(a, b, obstacle, t, bp);
    Vec3 q = a + t * (b - a);
    // Within about 1e-6 of the box, q - bp is too short to give a reliable direction, so the face
    // search below takes over.
    if (d2 > 1e-12f) {
      float d = std::sqrt(d2);
      c.normal = (q - bp) / d;
      c.point = bp;
      c.depth = r - d;
      return c;
    }
    // The core segment is inside the box: leave through the face that needs the
    // shortest push for the whole capsule.
    Vec3 la = ToLocal(obstacle, a), lb = ToLocal(obstacle, b);
    float best = kInf;
    Vec3 n(0.0f);
    for (int i = 0; i < 3; ++i)
      for (float sgn : {1.0f, -1.0f}) {
        // Push until the end lagging furthest behind clears the face by r. With half extent 1, r =
        // 0.5 and ends at 0.2 and 0.8, going out by the positive face costs 1.3 and by the
        // negative face 2.3.
        float push = obstacle.halfExtents[i] + r - std::min(sgn * la[i], sgn * lb[i]);
        if (push < best) {
          best = push;
          n = Vec3(0.0f);
          n[i] = sgn;
        }
      }
    c.normal = ToWorldDir(obstacle, n);
    c.depth = best;
    // The contact point is the core point moved onto the chosen face, with its other coordinates
    // kept.
    Vec3 lq = ToLocal(obstacle, q);
    for (int i = 0; i < 3; ++i)
      if (n[i] != 0.0f) lq[i] = n[i] * obstacle.halfExtents[i];
    c.point = ToWorld(obstacle, lq);
    return c;
  }
  float s, t;
  ClosestSegmentSegment(a, b, obstacle.a, obstacle.b, s, t);
  Vec3 q1 = a + s * (b - a), q2 = obstacle.a + t * (obstacle.b - obstacle.a);
  Vec3 v = q1 - q2;
  float d = glm::length(v);
  // When the core segments meet there is no separating direction, so world up is used and the
  // normal stays unit length.
  c.normal = d > 1e-6f ? v / d : Vec3(0.0f, 1.0f, 0.0f);
  c.point = q2 + c.normal * obstacle.radius;
  c.depth = r + obstacle.radius - d;
  return c;
}

}  // namespace lk::geom
