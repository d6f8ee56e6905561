// Rebuild cost of the vision-cone meshes of the shipped game scene, headless: the
// player and the eight agents each cast their fan of rays against the arena's walls,
// refine the edges and rebuild their mesh.
//
// BM_ConeRebuild: the scene as it starts, every cone rebuilt again and again (nothing
//   changes, so each finds its mesh already right).
// BM_ConeRebuildForced: the same, each mesh touched first so every cone casts its fan.
// BM_ConeRebuildInRound: a round runs (roles drawn, agents walking); after each
//   frame every mesh is touched and every cone rebuilt once more, timed on its own, so
//   the fans keep meeting new walls and none can keep its mesh. (How often a frame's
//   own rebuild keeps the mesh shows in game_scene_bench's cones_kept.)
//
// Counters: rays_per_frame (all cones), us_per_frame (DrawFieldOfView over all of
// them), allocs_per_frame (heap allocations during the rebuilds, after a warm-up
// frame; counted by the replaced operator new below), cones, kept_per_frame (cones
// that found their mesh already right).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/Mesh.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneLoader.h"
#include "game/agents/FieldOfView.h"
#include "support/ShippedGame.h"
#include "tests/heap/CountingNew.h"

namespace {

std::atomic<long long> gAllocations{0};

}  // namespace

void lk::heap::OnAllocation() { gAllocations.fetch_add(1, std::memory_order_relaxed); }

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kRoundFrames = 600;

using lk::support::UseShippedAssets;

struct Scene {
  std::unique_ptr<lk::World> world = std::make_unique<lk::World>();
  std::vector<lk::FieldOfView*> cones;

  bool Build(bool startRound, std::string& error) {
    lk::SetPrefs(nullptr);
    lk::Rng().Seed(7);
    if (!lk::support::LoadShippedGame(*world, error)) return false;
    world->Step(kStep);  // scene start: every cone has its mesh
    cones = world->FindObjectsOfType<lk::FieldOfView>();
    if (cones.empty()) return error = "the game scene has no vision cone", false;
    return !startRound || lk::support::StartRound(*world, false, error);
  }

  void SyncPhysics() {
    lk::RaycastHit hit;
    if (auto* physics = lk::PhysicsWorld::Of(*world))
      physics->Raycast(lk::Vec3(0.0f, 50.0f, 0.0f), lk::Vec3(0.0f, 1.0f, 0.0f), 0.01f, hit);
  }

  // Rebuilds every cone; returns the rays cast.
  long long Rebuild() {
    long long rays = 0;
    for (lk::FieldOfView* fov : cones) {
      fov->DrawFieldOfView();
      if (fov->lastRebuildSkipped())
        ++kept;
      else
        rays += fov->lastRayCount();
    }
    return rays;
  }
  // Marks every mesh changed, so the next rebuild cannot keep it.
  void TouchMeshes() {
    for (lk::FieldOfView* fov : cones) fov->viewMesh->RecalculateNormals();
  }
  long long kept = 0;
};

void Report(benchmark::State& state, double frames, double seconds, long long rays, long long allocations,
            size_t cones) {
  state.counters["rays_per_frame"] = static_cast<double>(rays) / frames;
  state.counters["us_per_frame"] = seconds * 1e6 / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
  state.counters["cones"] = static_cast<double>(cones);
}

// The scene as it starts, every cone rebuilt again and again; `touch` marks every
// mesh changed first, so no cone can keep its mesh.
void RunRebuilds(benchmark::State& state, bool touch) {
  UseShippedAssets();
  Scene scene;
  std::string error;
  if (!scene.Build(false, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  scene.Rebuild();  // warm-up
  scene.kept = 0;
  long long rays = 0;
  double seconds = 0.0;
  const long long before = gAllocations.load();
  for (auto _ : state) {
    if (touch) scene.TouchMeshes();
    auto start = std::chrono::steady_clock::now();
    rays += scene.Rebuild();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const long long allocations = gAllocations.load() - before;
  const double frames = static_cast<double>(state.iterations());
  Report(state, frames, seconds, rays, allocations, scene.cones.size());
  state.counters["kept_per_frame"] = static_cast<double>(scene.kept) / frames;
}

void BM_ConeRebuild(benchmark::State& state) { RunRebuilds(state, false); }
void BM_ConeRebuildForced(benchmark::State& state) { RunRebuilds(state, true); }

void BM_ConeRebuildInRound(benchmark::State& state) {
  UseShippedAssets();
  double seconds = 0.0;
  long long rays = 0, allocations = 0, frames = 0, syncAllocations = 0, kept = 0;
  size_t cones = 0;
  for (auto _ : state) {
    Scene scene;
    std::string error;
    if (!scene.Build(true, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    cones = scene.cones.size();
    scene.world->Step(kStep);  // warm-up: the frame's own rebuild runs in LateUpdate
    double took = 0.0;
    for (int i = 0; i < kRoundFrames; ++i) {
      scene.world->Step(kStep);
      // Looked up again, untimed: a killed character's cone goes with its object.
      scene.cones = scene.world->FindObjectsOfType<lk::FieldOfView>();
      // The first query of a frame syncs physics with what moved and what was shown
      // or hidden (an impostor's collider goes off as it disguises); that work, and
      // the lists it rebuilds, belong to physics whichever query comes first.
      long long beforeSync = gAllocations.load();
      scene.SyncPhysics();
      syncAllocations += gAllocations.load() - beforeSync;
      scene.TouchMeshes();
      const long long before = gAllocations.load();
      auto start = std::chrono::steady_clock::now();
      rays += scene.Rebuild();
      kept += scene.kept;
      scene.kept = 0;
      took += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      allocations += gAllocations.load() - before;
      ++frames;
    }
    state.SetIterationTime(took);
    seconds += took;
  }
  Report(state, static_cast<double>(frames), seconds, rays, allocations, cones);
  state.counters["kept_per_frame"] = static_cast<double>(kept) / static_cast<double>(frames);
  state.counters["physics_sync_allocs_per_frame"] =
      static_cast<double>(syncAllocations) / static_cast<double>(frames);
}

}  // namespace

BENCHMARK(BM_ConeRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConeRebuildForced)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConeRebuildInRound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
