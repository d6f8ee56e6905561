// The cone's rebuild tries only the colliders a flat ray of its wedge can reach, and
// keeps last frame's mesh when nothing it is made from changed. Both must leave the
// very mesh the plain rebuild (tests/game/agents/ReferenceCone) gives: the same
// vertex and index bytes, on random arenas and through rounds of the shipped scene.
#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Button.h"
#include "tests/game/GameSceneFixture.h"
#include "tests/game/agents/ReferenceCone.h"

namespace lk::test {
namespace {

template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// The component's mesh and ray count against the reference, built from the world now.
::testing::AssertionResult MatchesReference(FieldOfView& fov) {
  const ReferenceCone want = BuildReferenceCone(fov);
  const Mesh& mesh = *fov.viewMesh;
  if (!SameBytes(mesh.vertices(), want.vertices))
    return ::testing::AssertionFailure()
           << "vertices differ (" << mesh.vertices().size() << " against " << want.vertices.size() << ")";
  if (!SameBytes(mesh.GetTriangles(), want.triangles))
    return ::testing::AssertionFailure() << "indices differ";
  if (fov.lastRayCount() != want.rays)
    return ::testing::AssertionFailure() << fov.lastRayCount() << " rays against " << want.rays;
  return ::testing::AssertionSuccess();
}

class FieldOfViewRebuildTest : public GameTest {
 protected:
  std::mt19937 rng{2718};
  float U(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
  int I(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
  template <class T, size_t N>
  T Pick(const T (&options)[N]) {
    return options[static_cast<size_t>(I(0, static_cast<int>(N) - 1))];
  }

  GameObject& Solid(const char* layer, Vec3 at, Quat rotation) {
    GameObject& go = world->CreateObject("Solid");
    go.SetLayer(Layers::NameToLayer(layer));
    go.transform().SetPosition(at);
    go.transform().SetRotation(rotation);
    solids.push_back(&go);
    return go;
  }

  // Walls of every kind a ray may meet: upright and turned boxes, tilted ones, boxes
  // whose top or bottom lies exactly at an eye height used below, spheres, capsules,
  // trigger volumes, colliders on a layer the cone ignores, and a floor under all.
  void MakeArena() {
    solids.clear();
    Solid("Obstacles", Vec3(0, -0.5f, 0), Quat(1, 0, 0, 0))
        .AddComponent<BoxCollider>()
        .SetSize(Vec3(40, 1, 40));
    const int count = I(6, 24);
    for (int i = 0; i < count; ++i) {
      const Vec3 at(U(-12, 12), U(0, 2.5f), U(-12, 12));
      const int kind = I(0, 9);
      const char* layer = kind == 9 ? "Characters" : "Obstacles";
      Quat rotation(1, 0, 0, 0);
      if (kind == 1) rotation = glm::angleAxis(U(0, 6.2832f), Vec3(0, 1, 0));
      if (kind == 2) rotation = glm::angleAxis(1.5707964f * static_cast<float>(I(1, 3)), Vec3(0, 1, 0));
      if (kind == 3)
        rotation = glm::angleAxis(U(-0.6f, 0.6f), glm::normalize(Vec3(U(-1, 1), 0.2f, U(-1, 1))));
      GameObject& go = Solid(layer, at, rotation);
      if (kind == 4) {
        go.AddComponent<SphereCollider>().SetRadius(U(0.2f, 1.5f));
      } else if (kind == 5) {
        auto& capsule = go.AddComponent<CapsuleCollider>();
        capsule.SetRadius(U(0.2f, 0.8f));
        capsule.SetHeight(U(1.0f, 4.0f));
        capsule.SetDirection(I(0, 2));
      } else {
        auto& box = go.AddComponent<BoxCollider>();
        box.SetSize(I(0, 1) ? Vec3(U(0.1f, 6), U(0.2f, 3), 0.2f) : Vec3(0.2f, U(0.2f, 3), U(0.1f, 6)));
        box.isTrigger = kind == 6;
      }
    }
    // A wall that ends exactly at each tested eye height, from above and from below.
    for (float eye : kEyeHeights) {
      Solid("Obstacles", Vec3(U(-6, 6), eye + 1.0f, U(-6, 6)), Quat(1, 0, 0, 0))
          .AddComponent<BoxCollider>()
          .SetSize(Vec3(4, 2, 0.3f));
      Solid("Obstacles", Vec3(U(-6, 6), eye - 0.5f, U(-6, 6)), Quat(1, 0, 0, 0))
          .AddComponent<BoxCollider>()
          .SetSize(Vec3(0.3f, 1, 4));
    }
  }

  FieldOfView& MakeSeer() {
    GameObject& seer = world->CreateObject("Seer");
    GameObject& eye = world->CreateObject("Eye");
    eye.transform().SetParent(&seer.transform(), false);
    auto& fov = seer.AddComponent<FieldOfView>();
    fov.origin = &eye.transform();
    fov.obstacleMask = LayerMask::GetMask({"Obstacles"});
    return fov;
  }

  // A random pose and settings, edge values among them.
  void Randomise(FieldOfView& fov) {
    Transform& seer = fov.transform();
    seer.SetPosition(Vec3(U(-13, 13), 0.0f, U(-13, 13)));
    const float yaw = I(0, 7) == 0 ? 90.0f * static_cast<float>(I(0, 3)) : U(-400, 400);
    const float tilt = I(0, 5) == 0 ? U(-20, 20) : 0.0f;
    seer.SetRotation(Euler(tilt, yaw, 0.0f));
    fov.origin->SetLocalPosition(
        Vec3(0.0f, Pick(kEyeHeights) + (I(0, 2) == 0 ? U(-0.3f, 0.3f) : 0.0f), 0.0f));
    const float angles[] = {0, 1, 10, 45, 90, 120, 177, 179, 181, 270, 360, 400};
    fov.viewAngle = I(0, 3) == 0 ? U(0, 200) : Pick(angles);
    const float resolutions[] = {-1, 0, 0.05f, 0.1f, 0.25f, 0.5f, 1, 2};
    fov.meshResolution = Pick(resolutions);
    fov.edgeResolveIterations = I(-1, 6);
    const float thresholds[] = {0, 0.05f, 0.5f, 2};
    fov.edgeDistanceThreshold = Pick(thresholds);
    const float radii[] = {0, 0.5f, 4, 8, 20, 1e4f};
    fov.viewRadius = Pick(radii);
  }

  static constexpr float kEyeHeights[] = {0.1f, 1.0f, 1.7f};
  std::vector<GameObject*> solids;
};

TEST_F(FieldOfViewRebuildTest, RandomArenasPosesAndSettingsGiveTheReferenceMesh) {
  int cases = 0, skipped = 0;
  for (int arena = 0; arena < 30; ++arena) {
    NewScene();
    MakeArena();
    FieldOfView& fov = MakeSeer();
    Frames(1);
    for (int pose = 0; pose < 10; ++pose, ++cases) {
      SCOPED_TRACE("arena " + std::to_string(arena) + ", pose " + std::to_string(pose));
      Randomise(fov);
      fov.DrawFieldOfView();
      ASSERT_FALSE(fov.lastRebuildSkipped());
      ASSERT_TRUE(MatchesReference(fov));

      // Nothing changed: the mesh is kept as it is.
      const uint64_t version = fov.viewMesh->version();
      fov.DrawFieldOfView();
      ASSERT_TRUE(fov.lastRebuildSkipped());
      ASSERT_EQ(fov.viewMesh->version(), version);
      ASSERT_TRUE(MatchesReference(fov));

      // One thing changes, maybe out of the cone's reach: kept or rebuilt, the mesh
      // is the one the world now gives.
      GameObject& solid = *solids[static_cast<size_t>(I(1, static_cast<int>(solids.size()) - 1))];
      switch (I(0, 4)) {
        case 0:
          solid.transform().SetPosition(solid.transform().position() + Vec3(U(-1, 1), 0, U(-1, 1)));
          break;
        case 1:
          solid.SetActive(!solid.activeSelf());
          break;
        case 2: {
          const int obstacles = Layers::NameToLayer("Obstacles");
          solid.SetLayer(solid.layer() == obstacles ? Layers::NameToLayer("Characters") : obstacles);
          break;
        }
        case 3:
          fov.edgeDistanceThreshold = fov.edgeDistanceThreshold > 0.1f ? 0.0f : 1.0f;
          break;
        case 4:
          fov.origin->SetLocalPosition(fov.origin->localPosition() + Vec3(0, 0, 1e-4f));
          break;
      }
      fov.DrawFieldOfView();
      skipped += fov.lastRebuildSkipped() ? 1 : 0;
      ASSERT_TRUE(MatchesReference(fov));
    }
  }
  EXPECT_EQ(cases, 300);
  // Changes out of reach happen: the check must not be rebuilding every time.
  EXPECT_GT(skipped, 0);
}

// A rebuild with as many points keeps the mesh's triangles, but only while no one else
// has edited the mesh since: whatever was done to it, the rebuild leaves the mesh a
// fresh one would be, streams, submeshes, normals and bounds included.
TEST_F(FieldOfViewRebuildTest, ARebuildLeavesAFreshMeshWhateverWasDoneToItBetween) {
  struct Edit {
    const char* what;
    void (*apply)(Mesh&);
  };
  const Edit edits[] = {
      {"nothing", [](Mesh&) {}},
      {"uvs", [](Mesh& m) { m.SetUVs(std::vector<Vec2>(m.vertexCount(), Vec2(0.5f))); }},
      {"colours", [](Mesh& m) { m.SetColors(std::vector<Color>(m.vertexCount(), Color::White())); }},
      {"a second submesh",
       [](Mesh& m) {
         m.SetTriangles(std::vector<uint32_t>{0, 2, 1}, 1);
       }},
      {"the triangles",
       [](Mesh& m) {
         m.SetTriangles(std::vector<uint32_t>{0, 2, 1});
       }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.what);
    NewScene();
    solids.clear();
    Solid("Obstacles", Vec3(0.5f, 1, 3), Quat(1, 0, 0, 0))
        .AddComponent<BoxCollider>()
        .SetSize(Vec3(1, 2, 0.2f));
    FieldOfView& fov = MakeSeer();
    fov.origin->SetLocalPosition(Vec3(0, 1, 0));
    Frames(1);
    fov.DrawFieldOfView();
    const int points = fov.lastPointCount();
    edit.apply(*fov.viewMesh);
    fov.origin->SetLocalPosition(Vec3(0, 1, 1e-4f));
    fov.DrawFieldOfView();
    ASSERT_FALSE(fov.lastRebuildSkipped());
    ASSERT_EQ(fov.lastPointCount(), points);
    ASSERT_TRUE(MatchesReference(fov));
    const Mesh& mesh = *fov.viewMesh;
    Mesh fresh;
    fresh.SetVertices(mesh.vertices());
    fresh.SetTriangles(mesh.GetTriangles());
    fresh.RecalculateNormals();
    EXPECT_TRUE(mesh.uv().empty());
    EXPECT_TRUE(mesh.colors().empty());
    EXPECT_EQ(mesh.triangleCount(), fresh.triangleCount());
    EXPECT_TRUE(SameBytes(mesh.normals(), fresh.normals()));
    EXPECT_EQ(std::memcmp(&mesh.bounds(), &fresh.bounds(), sizeof(Bounds)), 0);
  }
}

// A round of the shipped scene for either side: after every frame each cone is asked
// again (kept, unless something moved after it was drawn) and must hold the reference
// mesh, and its vision search must list what the reference search lists.
using FieldOfViewShippedRoundTest = GameSceneTest;

TEST_F(FieldOfViewShippedRoundTest, ConesThroughAShortRoundGiveTheReferenceMeshAndSightings) {
  for (const char* role : {"Survivor", "Impostor"}) {
    SCOPED_TRACE(role);
    NewScene();
    LoadGame();
    GameObject* button = world->Find(std::string("Canvas/Start Screen/Role Buttons/") + role, true);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->GetComponent<Button>()->Press());
    SendAgentsWalking();
    int kept = 0, rebuilt = 0, sightings = 0;
    for (int frame = 0; frame < 240; ++frame) {
      Frames(1);
      for (FieldOfView* fov : world->FindObjectsOfType<FieldOfView>()) {
        SCOPED_TRACE(fov->gameObject().name() + " at frame " + std::to_string(frame));
        fov->DrawFieldOfView();
        (fov->lastRebuildSkipped() ? kept : rebuilt) += 1;
        ASSERT_TRUE(MatchesReference(*fov));
        if (frame % 10 != 0) continue;
        const std::vector<Transform*> want = ReferenceSeen(*fov);
        fov->FindVisibleTargets();
        std::vector<Transform*> got;
        for (auto& t : fov->visibleTargets) got.push_back(t.get());
        EXPECT_EQ(got, want);
        sightings += static_cast<int>(got.size());
      }
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(sightings, 0);
    // Drawn in the frame, asked again after it: only what moved late is rebuilt.
    EXPECT_GT(kept, rebuilt) << kept << " kept, " << rebuilt << " rebuilt";
  }
}

}  // namespace
}  // namespace lk::test
