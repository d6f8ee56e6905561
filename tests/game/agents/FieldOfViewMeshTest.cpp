#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/MeshFilter.h"
#include "tests/game/RoundFixture.h"

namespace lk {
namespace {

// The cone's mesh: the fan of rays, the edges refined where it crosses a wall's end,
// and the mesh built from it in the eye's space.
class FieldOfViewMeshTest : public test::RoundTest {
 protected:
  // A seer with no brain, so it stands where it was put; its cone visual holds a mesh
  // filter as on the character template, and starts hidden.
  FieldOfView& MakeLookout(Vec3 at = Vec3(0.0f), float yaw = 0.0f) {
    seer = &MakeSeer("Lookout", "AI", at, yaw);
    GameObject& visual = seer->transform().Find("FOV Visual")->gameObject();
    visual.SetActive(false);
    filter = &visual.AddComponent<MeshFilter>();
    FieldOfView& fov = Vision(*seer);
    fov.viewMeshFilter = filter;
    return fov;
  }
  // Two rays, at yaw -5 and +5.
  static void TenDegreeFan(FieldOfView& fov) {
    fov.viewAngle = 10.0f;
    fov.meshResolution = 0.1f;
  }
  // A thin near wall on the left, its face at z = 2 and its end at x = -0.12, and a
  // far one behind the whole fan at z = 3: the rays at -5 and +5 both hit, about 1
  // unit apart.
  void MakeNearAndFarWalls() {
    MakeWall(Vec3(-3.06f, 1.0f, 2.01f), Vec3(5.88f, 3.0f, 0.02f));
    MakeWall(Vec3(0.0f, 1.0f, 3.1f), Vec3(12.0f, 3.0f, 0.2f));
  }
  Vec3 Eye() const { return Vision(*seer).origin->position(); }
  float DistanceFromEye(Vec3 p) const { return Distance(Eye(), p); }

  Controls* seer = nullptr;
  MeshFilter* filter = nullptr;
};

TEST_F(FieldOfViewMeshTest, RayCountIsRoundedHalfToEvenAndTheOpenFanReachesTheViewRadius) {
  struct Case {
    const char* what;
    float viewAngle, meshResolution;
    int rays;
  };
  for (Case c : {Case{"90 degrees at a tenth", 90, 0.1f, 10}, Case{"2.5 steps round down to 2", 10, 0.25f, 3},
                 Case{"3.5 steps round up to 4", 14, 0.25f, 5}, Case{"no step: one ray", 1, 0.25f, 1},
                 Case{"a negative resolution: no ray", 90, -1.0f, 0}}) {
    SCOPED_TRACE(c.what);
    NewScene();
    // Off the world's origin and turned, so a mesh left in world space would show.
    const float yaw = 30.0f;
    FieldOfView& fov = MakeLookout(Vec3(5.0f, 0.0f, -3.0f), yaw);
    fov.viewAngle = c.viewAngle;
    fov.meshResolution = c.meshResolution;
    Frames(1);  // the scene start and the first rebuild, with the visual hidden

    ASSERT_TRUE(fov.viewMesh);
    const Mesh& mesh = *fov.viewMesh;
    EXPECT_EQ(filter->mesh, fov.viewMesh);
    EXPECT_EQ(mesh.name, "View Mesh");
    EXPECT_EQ(fov.lastRayCount(), c.rays);
    ASSERT_EQ(mesh.vertexCount(), static_cast<size_t>(c.rays + 1));
    ASSERT_EQ(mesh.triangleCount(), static_cast<size_t>(c.rays > 1 ? c.rays - 1 : 0));
    EXPECT_EQ(mesh.vertices()[0], Vec3(0.0f));
    const float step = c.rays > 1 ? c.viewAngle / static_cast<float>(c.rays - 1) : 0.0f;
    const Transform& eye = *fov.origin;
    for (int k = 1; k <= c.rays; ++k) {
      const Vec3 v = mesh.vertices()[static_cast<size_t>(k)];
      EXPECT_NEAR(Magnitude(v), fov.viewRadius, 1e-4f) << "vertex " << k;
      const Vec3 expected =
          Eye() +
          DirectionFromYaw(yaw - c.viewAngle * 0.5f + step * static_cast<float>(k - 1)) * fov.viewRadius;
      EXPECT_LT(Distance(eye.TransformPoint(v), expected), 1e-3f) << "vertex " << k;
    }
    const auto& tris = mesh.GetTriangles();
    for (size_t j = 0; j + 2 < tris.size(); j += 3) {
      EXPECT_EQ(tris[j], 0u);
      EXPECT_EQ(tris[j + 1], j / 3 + 1);
      EXPECT_EQ(tris[j + 2], j / 3 + 2);
    }
    // Wound to face up, towards the camera above.
    for (const Vec3& n : mesh.normals()) EXPECT_NEAR(n.y, 1.0f, 1e-4f);
  }
}

// A wall on the left whose end lies a little off the fan's axis: the ray at -5 hits
// it, the one at +5 misses. Probes at 0, 2.5, 3.75 and 3.125 degrees when the end is
// at x = 0.05 (hit, hit, miss, hit); at 0 and -2.5 when it is at x = -0.05 (both miss).
TEST_F(FieldOfViewMeshTest, AHitNextToAMissGetsTheRefinedPointsOfTheSidesTheProbesFound) {
  struct Case {
    const char* what;
    float wallEnd;
    int iterations;
    bool pointA, pointB;
  };
  for (Case c :
       {Case{"no bisection", 0.05f, 0, false, false}, Case{"probes on both sides", 0.05f, 4, true, true},
        Case{"the one probe on the hit's side", 0.05f, 1, true, false},
        Case{"both probes across", -0.05f, 2, false, true}}) {
    SCOPED_TRACE(c.what);
    NewScene();
    FieldOfView& fov = MakeLookout();
    TenDegreeFan(fov);
    fov.edgeResolveIterations = c.iterations;
    MakeWall(Vec3(c.wallEnd - 3.0f, 1.0f, 1.0f), Vec3(6.0f, 3.0f, 0.2f));
    Frames(1);

    const FieldOfView::ViewCastInfo left = fov.ViewCast(-5.0f), right = fov.ViewCast(5.0f);
    ASSERT_TRUE(left.hit);
    ASSERT_FALSE(right.hit);
    const FieldOfView::EdgeInfo edge = fov.FindEdge(left, right);
    EXPECT_EQ(edge.pointA != Vec3(0.0f), c.pointA);
    EXPECT_EQ(edge.pointB != Vec3(0.0f), c.pointB);
    if (c.pointA) {
      EXPECT_NEAR(edge.pointA.z, 0.9f, 1e-4f) << "on the wall's face";
    }
    if (c.pointB) {
      EXPECT_NEAR(DistanceFromEye(edge.pointB), fov.viewRadius, 1e-4f) << "a miss";
    }

    // The zero vector is no point of the fan: only the sides found are inserted,
    // between the two rays, in yaw order.
    const int inserted = (c.pointA ? 1 : 0) + (c.pointB ? 1 : 0);
    EXPECT_EQ(fov.lastRayCount(), 2 + c.iterations);
    const Mesh& mesh = *fov.viewMesh;
    ASSERT_EQ(mesh.vertexCount(), static_cast<size_t>(3 + inserted));
    EXPECT_EQ(mesh.triangleCount(), static_cast<size_t>(1 + inserted));
    float lastYaw = -90.0f;
    for (size_t k = 1; k < mesh.vertexCount(); ++k) {
      const Vec3 v = mesh.vertices()[k];
      EXPECT_GT(Magnitude(v), 0.5f) << "vertex " << k << " falls back to the eye";
      const float yaw = DeltaAngle(0.0f, YawOf(v));
      EXPECT_GT(yaw, lastYaw) << "vertex " << k;
      lastYaw = yaw;
    }
  }
}

TEST_F(FieldOfViewMeshTest, TwoHitsAreAnEdgeOnlyWhenTheirDistancesDifferByMoreThanTheThreshold) {
  struct Case {
    const char* what;
    int thresholdStepsBelow;  // float steps below the distances' difference
    bool edge;
  };
  for (Case c : {Case{"exactly the threshold", 0, false}, Case{"just over the threshold", 1, true}}) {
    SCOPED_TRACE(c.what);
    NewScene();
    FieldOfView& fov = MakeLookout();
    TenDegreeFan(fov);
    fov.edgeResolveIterations = 4;
    MakeNearAndFarWalls();
    Frames(1);
    const FieldOfView::ViewCastInfo near = fov.ViewCast(-5.0f), far = fov.ViewCast(5.0f);
    ASSERT_TRUE(near.hit && far.hit);
    float threshold = std::fabs(near.dst - far.dst);
    ASSERT_NEAR(threshold, 1.0f, 0.05f);
    for (int i = 0; i < c.thresholdStepsBelow; ++i) threshold = std::nextafter(threshold, 0.0f);
    fov.edgeDistanceThreshold = threshold;

    fov.DrawFieldOfView();
    EXPECT_EQ(fov.lastRayCount(), c.edge ? 6 : 2);
    // Every probe on the far wall is nearer to the first ray's distance than that
    // ray is to the last one's, so all of them fall on the near side: one point.
    EXPECT_EQ(fov.viewMesh->vertexCount(), c.edge ? 4u : 3u);
  }
}

// Probes past the near wall's end land on the far wall, close to one another: judged
// against the last probe they would pass for the near side. Judged against the first
// ray, the near side keeps only points on the near wall.
TEST_F(FieldOfViewMeshTest, EdgeSidesAreJudgedAgainstTheFirstRayNotTheLastProbe) {
  FieldOfView& fov = MakeLookout();
  TenDegreeFan(fov);
  fov.edgeResolveIterations = 4;
  fov.edgeDistanceThreshold = 0.5f;
  MakeNearAndFarWalls();
  Frames(1);
  const FieldOfView::ViewCastInfo near = fov.ViewCast(-5.0f), far = fov.ViewCast(5.0f);
  const FieldOfView::EdgeInfo edge = fov.FindEdge(near, far);
  ASSERT_NE(edge.pointA, Vec3(0.0f));
  ASSERT_NE(edge.pointB, Vec3(0.0f));
  EXPECT_LE(std::fabs(DistanceFromEye(edge.pointA) - near.dst), fov.edgeDistanceThreshold);
  EXPECT_GT(std::fabs(DistanceFromEye(edge.pointB) - near.dst), fov.edgeDistanceThreshold);
  // Four halvings of 10 degrees leave the two sides within 0.625 degrees of the end.
  const float end = std::atan2(-0.12f, 2.0f) / 0.017453292f;
  EXPECT_NEAR(YawOf(edge.pointA - Eye()) - 360.0f, end, 0.63f);
  EXPECT_NEAR(YawOf(edge.pointB - Eye()) - 360.0f, end, 0.63f);
}

}  // namespace
}  // namespace lk
