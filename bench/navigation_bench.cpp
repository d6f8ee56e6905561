// The ground path finder on the shipped arena, as goto uses it: the grid built from
// the loaded scene (what each plan costs, twice a second while a goto runs), and
// paths from the player's spawn to each generator and agent spawn, round the
// obstacles. Counters: cells in the grid, blockers, corners per path on average.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/navigation/GroundPathFinder.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/SceneLoader.h"
#include "support/ShippedGame.h"

namespace {

std::unique_ptr<lk::World> LoadArena(benchmark::State& state) {
  lk::support::UseShippedAssets();
  lk::SetPrefs(nullptr);
  auto world = std::make_unique<lk::World>();
  std::string error;
  if (!lk::support::LoadShippedGame(*world, error)) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  return world;
}

// goto's settings for the shipped character.
lk::GroundPathFinder::Settings GotoSettings() {
  lk::GroundPathFinder::Settings s;
  s.clearance = 0.5f;
  return s;
}

void BM_BuildArena(benchmark::State& state) {
  auto world = LoadArena(state);
  if (!world) return;
  lk::GroundPathFinder finder;
  for (auto _ : state) {
    finder.Build(*world, GotoSettings());
    benchmark::ClobberMemory();
  }
  state.counters["cells"] = static_cast<double>(finder.columns()) * finder.rows();
  state.counters["blockers"] = static_cast<double>(finder.blockerCount());
}

void BM_FindPathArena(benchmark::State& state) {
  auto world = LoadArena(state);
  if (!world) return;
  lk::GroundPathFinder finder;
  finder.Build(*world, GotoSettings());
  const lk::Vec3 from = world->FindWithTag("Player")->transform().position();
  std::vector<lk::Vec3> goals;
  for (lk::GameObject* go : world->AllObjects())
    if (go->tag() == "AI" || go->tag() == "Generator") goals.push_back(go->transform().position());
  std::vector<lk::Vec3> path;
  size_t corners = 0, paths = 0;
  for (auto _ : state) {
    for (const lk::Vec3& to : goals) {
      if (finder.FindPath(from, to, path)) ++paths;
      corners += path.size();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * goals.size()));
  state.counters["corners_per_path"] = paths ? static_cast<double>(corners) / static_cast<double>(paths) : 0;
}

}  // namespace

BENCHMARK(BM_BuildArena)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindPathArena)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
