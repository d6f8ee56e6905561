/*
 * Works out a vision cone and its target list directly from physics queries, as expected values
 * for tests. BuildReferenceCone sweeps rays from one side of the view angle to the other, adds
 * points where neighbouring rays disagree, and turns the world points into a triangle fan in eye
 * space. ReferenceSeen shares no steps with it: it filters a sphere overlap by angle and then by a
 * blocking ray. Both read the settings and the eye from the FieldOfView when called.
 */
#include "tests/game/agents/ReferenceCone.h"

#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace lk::test {

namespace {

using ViewCastInfo = FieldOfView::ViewCastInfo;
using EdgeInfo = FieldOfView::EdgeInfo;

// Every ray is a full physics ray cast.
struct Caster {
  FieldOfView& fov;
  PhysicsWorld* physics;
  Vec3 eye;

  // Angles are in degrees, turning from +z towards +x: 0 looks along +z and 90 along +x. The
  // direction stays level, so the eye's pitch never tilts the fan. A miss, or a world without
  // physics, gives the point at the full view radius.
  ViewCastInfo Cast(float globalAngle) {
    const float a = globalAngle * 0.017453292f;
    const Vec3 dir(std::sin(a), 0.0f, std::cos(a));
    RaycastHit hit;
    if (physics && physics->Raycast(eye, dir, fov.viewRadius, hit, fov.obstacleMask))
      return ViewCastInfo(true, hit.point, hit.distance, globalAngle);
    return ViewCastInfo(false, eye + dir * fov.viewRadius, fov.viewRadius, globalAngle);
  }

  // Halves the angle range once per iteration. Each returned point is the last probe on its side
  // of the edge, and a side that no probe landed on stays at zero. Between 10 and 12 degrees the
  // first probe is at 11; if it lies across the edge, the next is at 10.5.
  EdgeInfo FindEdge(const ViewCastInfo& minViewCast, const ViewCastInfo& maxViewCast) {
    float minAngle = minViewCast.angle;
    float maxAngle = maxViewCast.angle;
    Vec3 minPoint(0.0f), maxPoint(0.0f);
    for (int i = 0; i < fov.edgeResolveIterations; ++i) {
      const float angle = (minAngle + maxAngle) * 0.5f;
      const ViewCastInfo probe = Cast(angle);
      // Probes are compared with the original first ray, not with the narrowed bound.
      const bool across =
          probe.hit != minViewCast.hit || std::fabs(minViewCast.dst - probe.dst) > fov.edgeDistanceThreshold;
      if (across) {
        maxAngle = angle;
        maxPoint = probe.point;
      } else {
        minAngle = angle;
        minPoint = probe.point;
      }
    }
    return EdgeInfo(minPoint, maxPoint);
  }
};

}  // namespace

ReferenceCone BuildReferenceCone(FieldOfView& fov) {
  ReferenceCone out;
  const Transform* eye = fov.origin.get();
  if (!eye) return out;
  Caster caster{fov, PhysicsWorld::Of(fov.world()), eye->position()};
  const float yaw = eye->eulerAngles().y;
  // A view angle of 90 at resolution 0.1 gives 9 steps of 10 degrees and so 10 rays, since both
  // ends are cast. With zero steps one ray is still cast, but it forms no triangle.
  const int stepCount = RoundToInt(fov.viewAngle * fov.meshResolution);
  const float stepAngle = stepCount > 0 ? fov.viewAngle / static_cast<float>(stepCount) : 0.0f;
  std::vector<Vec3> points;
  ViewCastInfo previous;
  for (int i = 0; i <= stepCount; ++i) {
    const float angle = yaw - fov.viewAngle * 0.5f + stepAngle * static_cast<float>(i);
    const ViewCastInfo ray = caster.Cast(angle);
    ++out.rays;
    if (i > 0) {
      const bool bothHitFarApart =
          previous.hit && ray.hit && std::fabs(previous.dst - ray.dst) > fov.edgeDistanceThreshold;
      if (previous.hit != ray.hit || bothHitFarApart) {
        const EdgeInfo edge = caster.FindEdge(previous, ray);
        out.rays += fov.edgeResolveIterations > 0 ? fov.edgeResolveIterations : 0;
        // Zero marks a side without a probe. A goes in before B, and both before the current ray,
        // to keep the points in sweep order for the fan.
        if (edge.pointA != Vec3(0.0f)) points.push_back(edge.pointA);
        if (edge.pointB != Vec3(0.0f)) points.push_back(edge.pointB);
      }
    }
    points.push_back(ray.point);
    previous = ray;
  }
  const Mat4 toEye = eye->worldToLocalMatrix();
  out.vertices.push_back(Vec3(0.0f));
  for (const Vec3& p : points) out.vertices.push_back(Vec3(toEye * Vec4(p, 1.0f)));
  // Vertex 0 is the eye, so point j sits at vertex j + 1. Writing j + 1 < size keeps the unsigned
  // count from wrapping when there are no points.
  for (size_t j = 0; j + 1 < points.size(); ++j)
    out.triangles.insert(out.triangles.end(),
                         {0u, static_cast<uint32_t>(j + 1), static_cast<uint32_t>(j + 2)});
  return out;
}

std::vector<Transform*> ReferenceSeen(FieldOfView& fov) {
  std::vector<Transform*> seen;
  const Transform* eye = fov.origin.get();
  PhysicsWorld* physics = PhysicsWorld::Of(fov.world());
  if (!eye || !physics) return seen;
  const Vec3 from = eye->position();
  for (Collider* c : physics->OverlapSphere(from, fov.viewRadius, fov.targetMask)) {
    Transform& t = c->transform();
    const Vec3 dir = Normalized(t.position() - from);
    // The angle is measured in three dimensions and the limit is strict: with a view angle of 90,
    // a target at exactly 45 degrees is left out.
    if (!(Angle(eye->forward(), dir) < fov.viewAngle * 0.5f)) continue;
    // The ray stops at the target's position, so an obstacle behind it does not hide it.
    if (physics->Raycast(from, dir, Distance(from, t.position()), fov.obstacleMask)) continue;
    if (&t != &fov.transform()) seen.push_back(&t);
  }
  return seen;
}

}  // namespace lk::test
