/*
 * Checks the ray, distance and overlap functions of the geometry code against answers obtained
 * another way. Some tests use tables of placements worked out by hand close to a boundary; others
 * draw random shapes from a seeded generator and compare with a slower reference. The references
 * build on one another: BoxDistance feeds the golden-section search, which vouches for
 * SegmentBoxDistanceSq, and BoxesMeetByEdges then relies on that function to judge ShapesOverlap.
 * A failure in the segment test therefore puts the oriented box test in doubt as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <random>

#include "engine/physics/Geometry.h"

namespace lk::geom {
namespace {

// A positive angle carries +z towards +x: Yaw(90) maps (0, 0, 1) to (1, 0, 0).
Quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)); }

// A ray aimed past the (+x, +z) vertical edge of a box, offset from it by `s`
// along the edge's outward diagonal: s > 0 passes outside, s <= 0 clips the corner
// and enters the +z face at distance L + s (worked out in the box's own frame).
struct CornerCase {
  const char* name;
  Vec3 center;
  float yawDegrees;
  float s;
};

TEST(GeometryRay, GrazingABoxCornerAgreesWithTheExactAnswer) {
  const float L = 5.0f;
  // Near 20.5 neighbouring floats are about 2e-6 apart, so an offset of 1e-4 is still resolved in
  // the far-out cases.
  const CornerCase cases[] = {
      {"origin, inside by 1 cm", Vec3(0.5f, 0.5f, 0.5f), 0.0f, -1e-2f},
      {"origin, inside by 0.1 mm", Vec3(0.5f, 0.5f, 0.5f), 0.0f, -1e-4f},
      {"origin, outside by 0.1 mm", Vec3(0.5f, 0.5f, 0.5f), 0.0f, 1e-4f},
      {"origin, outside by 1 cm", Vec3(0.5f, 0.5f, 0.5f), 0.0f, 1e-2f},
      {"far out, inside by 0.1 mm", Vec3(20.5f, 1.0f, -14.5f), 0.0f, -1e-4f},
      {"far out, outside by 0.1 mm", Vec3(20.5f, 1.0f, -14.5f), 0.0f, 1e-4f},
      {"turned 90, inside", Vec3(3.0f, 0.5f, 7.0f), 90.0f, -1e-4f},
      {"turned 90, outside", Vec3(3.0f, 0.5f, 7.0f), 90.0f, 1e-4f},
      {"turned 180, outside", Vec3(-3.0f, 0.5f, 2.0f), 180.0f, 1e-4f},
      {"turned 30, inside", Vec3(2.0f, 0.5f, -4.0f), 30.0f, -1e-4f},
      {"turned 30, outside", Vec3(2.0f, 0.5f, -4.0f), 30.0f, 1e-4f},
      {"turned 137, inside by 1 mm", Vec3(-8.0f, 2.0f, 11.0f), 137.0f, -1e-3f},
      {"turned 137, outside by 1 mm", Vec3(-8.0f, 2.0f, 11.0f), 137.0f, 1e-3f},
  };
  // The x and z half sizes differ, so mixing up the two axes after a turn changes the answer.
  const Vec3 half(0.5f, 0.5f, 1.5f);
  for (const CornerCase& c : cases) {
    Quat rot = Yaw(c.yawDegrees);
    Shape box = MakeBox(c.center, rot, half);
    const float r2 = std::sqrt(0.5f);
    Vec3 cornerLocal(half.x, 0.0f, half.z);
    Vec3 outward(r2, 0.0f, r2), along(r2, 0.0f, -r2);
    // In the box's frame z starts at half.z + (s + L) * r2 and falls by r2 per unit of distance,
    // so the ray reaches the plane of the +z face at t = L + s, where x is half.x + 2 * s * r2.
    // With s = -0.01 that is t = 4.99 and x = 0.486, just on the face; with s = +0.01 x is 0.514
    // and the ray passes by.
    Vec3 originLocal = cornerLocal + c.s * outward - L * along;
    // The origin is turned and shifted, the direction only turned. It keeps unit length, so hit.t
    // is a distance in world units.
    Ray ray(c.center + rot * originLocal, rot * along);
    RayResult hit;
    bool got = RayBox(ray, box, 100.0f, hit);
    EXPECT_EQ(got, c.s <= 0.0f) << c.name;
    if (got && c.s <= 0.0f) {
      EXPECT_NEAR(hit.t, L + c.s, 2e-5f) << c.name;
      Vec3 n = rot * Vec3(0, 0, 1);
      EXPECT_NEAR(glm::dot(hit.normal, n), 1.0f, 1e-5f) << c.name;
    }
  }
}

TEST(GeometryRay, BoxFacesAndInsideConventions) {
  Shape box = MakeBox(Vec3(0, 0, 0), Quat(1, 0, 0, 0), Vec3(1, 1, 1));
  RayResult hit;
  struct Case {
    const char* name;
    Vec3 origin, dir;
    float maxDistance;
    bool hits;
    float t;
  };
  // The box spans -1 to 1 on each axis. Its surface belongs to it, and the maximum distance is
  // inclusive: from x = -5 the face is 4 away, so a limit of 4 hits and 3.999 does not. A start
  // inside gives no hit, while a start on the surface hits at t = 0 only when the ray heads
  // inwards.
  const Case cases[] = {
      {"head on", {-5, 0, 0}, {1, 0, 0}, 10, true, 4},
      {"sliding along the top face", {-5, 1, 0}, {1, 0, 0}, 10, true, 4},
      {"just above the top face", {-5, 1.0001f, 0}, {1, 0, 0}, 10, false, 0},
      {"ends exactly on the face", {-5, 0, 0}, {1, 0, 0}, 4, true, 4},
      {"ends short of the face", {-5, 0, 0}, {1, 0, 0}, 3.999f, false, 0},
      {"starts inside", {0, 0, 0}, {1, 0, 0}, 10, false, 0},
      {"starts on the face going in", {-1, 0, 0}, {1, 0, 0}, 10, true, 0},
      {"starts on the face going out", {1, 0, 0}, {1, 0, 0}, 10, false, 0},
      {"points away", {-5, 0, 0}, {-1, 0, 0}, 10, false, 0},
  };
  for (const Case& c : cases) {
    bool got = RayBox(Ray(c.origin, glm::normalize(c.dir)), box, c.maxDistance, hit);
    EXPECT_EQ(got, c.hits) << c.name;
    // One result object serves the whole table, so after a miss it may still hold the distance of
    // an earlier row.
    if (got && c.hits) {
      EXPECT_FLOAT_EQ(hit.t, c.t) << c.name;
    }
  }
}

// Signed distance to a capsule, in doubles: the reference the closed-form ray
// tests are checked against.
double CapsuleDistance(const glm::dvec3& p, const Vec3& fa, const Vec3& fb, float r) {
  glm::dvec3 a(fa), b(fb), ab = b - a;
  double len2 = glm::dot(ab, ab);
  // Clamping the projection to 0..1 makes the ends round. Equal end points have no direction to
  // project on; t = 0 then turns the capsule into a sphere around a and avoids dividing by zero.
  double t = len2 > 0.0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
  return glm::length(p - (a + t * ab)) - r;
}

TEST(GeometryRay, SpheresAndCapsulesMatchSphereTracing) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  int hits = 0, checked = 0;
  for (int i = 0; i < 4000; ++i) {
    // Every third case multiplies the offset by zero, so b equals a exactly and the comparison
    // further down picks RaySphere; the others go to RayCapsule.
    Vec3 a(u(rng), u(rng), u(rng)), b = a + Vec3(u(rng), u(rng), u(rng)) * (i % 3 == 0 ? 0.0f : 1.5f);
    float r = 0.2f + 0.5f * (u(rng) + 1.0f);
    Vec3 origin = Vec3(u(rng), u(rng), u(rng)) * 6.0f;
    // Aiming near the middle of the shape, up to 1.5 off on each axis, gives a mix of hits and
    // misses.
    Vec3 dir = glm::normalize(((a + b) * 0.5f + Vec3(u(rng), u(rng), u(rng)) * 1.5f) - origin);
    glm::dvec3 o(origin), d(dir);
    if (CapsuleDistance(o, a, b, r) <= 1e-3) continue;  // inside: not a question here
    // March to the surface; rays that pass within 1e-3 of it are too close to call.
    double t = 0.0, closest = 1e9;
    bool traced = false;
    // Stepping by the current distance cannot jump over the surface, since nothing of the shape is
    // nearer than that. The steps shrink as a ray grazes it, hence the high step limit; t < 20
    // matches the maximum distance given to the tested functions.
    for (int k = 0; k < 100000 && t < 20.0; ++k) {
      double dist = CapsuleDistance(o + t * d, a, b, r);
      closest = std::min(closest, dist);
      if (dist < 1e-9) {
        traced = true;
        break;
      }
      t += dist;
    }
    if (!traced && closest < 1e-3) continue;
    Ray ray(origin, dir);
    RayResult got;
    bool hit = a == b ? RaySphere(ray, a, r, 20.0f, got) : RayCapsule(ray, a, b, r, 20.0f, got);
    ++checked;
    ASSERT_EQ(hit, traced) << "case " << i;
    if (hit) {
      ++hits;
      // Marching never passes the surface but creeps up to it slowly at grazing
      // angles: the exact hit must lie on the surface, at or just beyond the march.
      glm::dvec3 p = o + static_cast<double>(got.t) * d;
      EXPECT_NEAR(CapsuleDistance(p, a, b, r), 0.0, 2e-5) << "case " << i;
      EXPECT_LE(t, got.t + 2e-5) << "case " << i;
      EXPECT_NEAR(got.t, t, 1e-3) << "case " << i;
      // A unit normal pointing straight out raises the distance by as much as the step taken along
      // it, here 0.01. One that is tilted, reversed or of another length fails this.
      EXPECT_NEAR(CapsuleDistance(p + glm::dvec3(got.normal) * 0.01, a, b, r), 0.01, 1e-3)
          << "normal, case " << i;
    }
  }
  // Guards against a change to the random ranges that would leave one of the two outcomes hardly
  // tested.
  EXPECT_GT(hits, 500);
  EXPECT_GT(checked - hits, 500);
}

// Distance to a box, in doubles, in the box's own frame.
double BoxDistance(const glm::dvec3& p, const Shape& box) {
  // The axes are orthonormal, so the transpose is the inverse rotation and takes the point into
  // the box's frame.
  glm::dvec3 local = glm::transpose(glm::dmat3(box.axes)) * (p - glm::dvec3(box.center));
  glm::dvec3 h(box.halfExtents);
  // Clamping leaves a point inside the box where it is, so the distance there is exactly zero, not
  // negative as in CapsuleDistance.
  return glm::length(local - glm::clamp(local, -h, h));
}

// The distance to a convex set is convex along a segment, so a golden-section search
// on it finds the true minimum, in doubles, to far below float precision.
double SegmentBoxDistanceByGoldenSection(const Vec3& fp0, const Vec3& fp1, const Shape& box) {
  const glm::dvec3 p0(fp0), d = glm::dvec3(fp1) - p0;
  auto f = [&](double t) { return BoxDistance(p0 + t * d, box); };
  // With this ratio g * g = 1 - g, so an inner point kept from one step lands where the next step
  // needs it, and only one new evaluation is made. From 0..1 the points are 0.382 and 0.618;
  // keeping the left part gives 0..0.618, with 0.382 reused as x2 and 0.236 as the new x1. After
  // 80 steps the interval is about 2e-17 wide.
  const double g = (std::sqrt(5.0) - 1.0) / 2.0;
  double lo = 0.0, hi = 1.0, x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  double f1 = f(x1), f2 = f(x2);
  for (int k = 0; k < 80; ++k) {
    if (f1 <= f2) {
      // The order matters: hi takes the old x2 before x2 is overwritten, and the new x1 is
      // computed from the new hi.
      hi = x2, x2 = x1, f2 = f1;
      x1 = hi - g * (hi - lo), f1 = f(x1);
    } else {
      lo = x1, x1 = x2, f1 = f2;
      x2 = lo + g * (hi - lo), f2 = f(x2);
    }
  }
  // The search evaluates inner points only, so the ends are added for segments whose nearest point
  // is an end point.
  return std::min({f(0.0), f(1.0), f1, f2});
}

TEST(GeometryDistance, SegmentToBoxMatchesAConvexMinimisation) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  int crossing = 0;
  for (int i = 0; i < 300; ++i) {
    Quat rot = glm::normalize(Quat(u(rng), u(rng), u(rng), u(rng)));
    Shape box = MakeBox(Vec3(u(rng), u(rng), u(rng)), rot, Vec3(0.2f, 0.5f, 1.0f) + Vec3(u(rng) + 1) * 0.3f);
    Vec3 p0 = Vec3(u(rng), u(rng), u(rng)) * 3.0f, p1 = Vec3(u(rng), u(rng), u(rng)) * 3.0f;
    float t;
    Vec3 bp;
    float exact = std::sqrt(SegmentBoxDistanceSq(p0, p1, box, t, bp));
    double oracle = SegmentBoxDistanceByGoldenSection(p0, p1, box);
    // The exact comparison works because the reference returns a true zero for a point inside the
    // box.
    crossing += oracle == 0.0;
    EXPECT_NEAR(exact, oracle, 1e-5) << "case " << i;
    // The returned t and box point must belong together: the distance between them has to be the
    // returned distance.
    EXPECT_NEAR(glm::length(p0 + t * (p1 - p0) - bp), exact, 1e-4f) << "case " << i;
    EXPECT_NEAR(BoxDistance(glm::dvec3(bp), box), 0.0, 1e-5) << "the point is on the box, case " << i;
  }
  EXPECT_GT(crossing, 20);
  EXPECT_LT(crossing, 280);
}

// Two boxes meet exactly when an edge of one touches the other, or one holds the
// other's centre: an answer independent of the separating-axis test under test.
bool BoxesMeetByEdges(const Shape& x, const Shape& y, float& gap) {
  gap = 1e9f;
  auto edgesOf = [](const Shape& s, const Shape& other, float& g) {
    // Each axis has four parallel edges, one per sign pair on the other two axes, twelve in total.
    // For axis 0 and m = 2 the edge lies at -y, +z and runs from -x to +x.
    for (int axis = 0; axis < 3; ++axis)
      for (int m = 0; m < 4; ++m) {
        Vec3 local(0.0f);
        int i1 = (axis + 1) % 3, i2 = (axis + 2) % 3;
        local[i1] = (m & 1 ? 1.0f : -1.0f) * s.halfExtents[i1];
        local[i2] = (m & 2 ? 1.0f : -1.0f) * s.halfExtents[i2];
        Vec3 da(0.0f);
        da[axis] = s.halfExtents[axis];
        Vec3 p0 = s.center + s.axes * (local - da), p1 = s.center + s.axes * (local + da);
        float t;
        Vec3 bp;
        g = std::min(g, std::sqrt(SegmentBoxDistanceSq(p0, p1, other, t, bp)));
      }
  };
  // Both directions are needed: when a small box pokes through the middle of a large face, its
  // edges enter the large box, but the large box's edges stay clear of it.
  edgesOf(x, y, gap);
  edgesOf(y, x, gap);
  Vec3 cx = x.center, cy = y.center;
  bool holds = glm::length(ClosestPoint(y, cx) - cx) == 0.0f || glm::length(ClosestPoint(x, cy) - cy) == 0.0f;
  return holds || gap == 0.0f;
}

TEST(GeometryOverlap, OrientedBoxesAgreeWithAnEdgeTest) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  int overlapping = 0, apart = 0;
  for (int i = 0; i < 3000; ++i) {
    auto randomBox = [&](float spread) {
      // In every fourth case both boxes are unrotated. Their edges are then parallel, and the
      // cross products a separating-axis test takes from them vanish.
      Quat rot = i % 4 == 0 ? Quat(1, 0, 0, 0) : glm::normalize(Quat(u(rng), u(rng), u(rng), u(rng)));
      return MakeBox(Vec3(u(rng), u(rng), u(rng)) * spread, rot,
                     Vec3(u(rng) + 1.2f, u(rng) + 1.2f, u(rng) + 1.2f) * 0.4f);
    };
    Shape x = randomBox(0.5f), y = randomBox(2.0f);
    float gap;
    bool meet = BoxesMeetByEdges(x, y, gap);
    // Only near misses are skipped; shallow overlaps stay in the test, whatever their depth.
    if (!meet && gap < 1e-3f) continue;  // too close to call in floats
    EXPECT_EQ(ShapesOverlap(x, y), meet) << "case " << i << " gap " << gap;
    (meet ? overlapping : apart)++;
  }
  EXPECT_GT(overlapping, 300);
  EXPECT_GT(apart, 300);
}

TEST(GeometryOverlap, MixedPairsAtTouchingDistance) {
  struct Case {
    const char* name;
    Shape x, y;
    bool overlap;
  };
  Shape box = MakeBox(Vec3(0), Yaw(45), Vec3(1, 1, 1));
  const float diag = std::sqrt(2.0f);  // the turned box reaches this far along x
  // Touching counts as overlap, as the boxes sharing a face show. Other rows sit 1 mm either side
  // of contact: a sphere of radius 0.5 centred 0.499 from the edge overlaps, at 0.501 it does not;
  // crossed capsules with radii adding up to 1.0 meet with axes 0.999 apart, not 1.001.
  const Case cases[] = {
      {"sphere at a turned box's edge, 1 mm in", box, MakeSphere(Vec3(diag + 0.499f, 0, 0), 0.5f), true},
      {"sphere at a turned box's edge, 1 mm off", box, MakeSphere(Vec3(diag + 0.501f, 0, 0), 0.5f), false},
      {"capsule lying past the edge, 1 mm off", box,
       MakeCapsule(Vec3(diag + 0.251f, 0, -3), Vec3(diag + 0.251f, 0, 3), 0.25f), false},
      {"capsule lying past the edge, inside by 1 mm", box,
       MakeCapsule(Vec3(diag + 0.249f, -3, 0), Vec3(diag + 0.249f, 3, 0), 0.25f), true},
      {"crossed capsules, 1 mm apart", MakeCapsule(Vec3(-1, 0, 0), Vec3(1, 0, 0), 0.5f),
       MakeCapsule(Vec3(0, 1.001f, -1), Vec3(0, 1.001f, 1), 0.5f), false},
      {"crossed capsules, 1 mm in", MakeCapsule(Vec3(-1, 0, 0), Vec3(1, 0, 0), 0.5f),
       MakeCapsule(Vec3(0, 0.999f, -1), Vec3(0, 0.999f, 1), 0.5f), true},
      {"aligned boxes sharing a face", MakeBox(Vec3(0), Quat(1, 0, 0, 0), Vec3(1)),
       MakeBox(Vec3(2, 0, 0), Quat(1, 0, 0, 0), Vec3(1)), true},
      {"turned box's corner 1 mm from an aligned box", MakeBox(Vec3(0), Quat(1, 0, 0, 0), Vec3(1)),
       MakeBox(Vec3(1 + diag + 0.001f, 0, 0), Yaw(45), Vec3(1)), false},
      {"turned box's corner 1 mm into an aligned box", MakeBox(Vec3(0), Quat(1, 0, 0, 0), Vec3(1)),
       MakeBox(Vec3(1 + diag - 0.001f, 0, 0), Yaw(45), Vec3(1)), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShapesOverlap(c.x, c.y), c.overlap) << c.name;
    // The verdict may not depend on argument order, although a mixed pair can be handled by
    // different code for each order.
    EXPECT_EQ(ShapesOverlap(c.y, c.x), c.overlap) << c.name << " (swapped)";
  }
}

}  // namespace
}  // namespace lk::geom
