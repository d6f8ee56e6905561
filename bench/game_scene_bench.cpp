// Simulation cost of a round of the shipped game scene, headless: everything a frame
// does but drawing (input, the characters, vision searches, agent brains, kills,
// captures, generators, physics, the camera rig). The scene's eight agents are
// joined by copies of its first agent, placed at random free spots of the search
// field, until the round has the benchmark's count; then the round starts as the role
// button starts it, and 600 frames of 1/60 s run.
//
// BM_GameRound keeps the one arena, so every search finds more characters as agents
// are added. BM_GameRoundDense keeps the crowding of the shipped scene instead: the
// arena is tiled (a square grid of tiles, one per eight agents, each with the arena's
// obstacles and generators; one floor, the outer walls and the search field stretched
// round the whole grid) and eight agents stand in each tile, so an agent has about
// the neighbours it has at 8 and the per-agent cost shows what the count itself costs.
//
// Counters: us_per_frame; us_per_agent (per frame and per agent at the start);
// within_8, the other characters an agent has within a vision radius at the start;
// tiles; agents_left at the end; cones_kept, the share of the frames' cone rebuilds
// that found their mesh already right.
// Args: agents, player role (0 survivor, 1 impostor).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneLoader.h"
#include "game/agents/FieldOfView.h"
#include "support/ShippedGame.h"

namespace {

constexpr int kFrames = 600;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kAgentsPerTile = 8;    // the shipped scene's
constexpr float kTilePitch = 24.0f;  // the arena's inside, wall to wall

using lk::support::UseShippedAssets;

struct Round {
  std::unique_ptr<lk::World> world = std::make_unique<lk::World>();
  int agents = 0;
  int tiles = 1;
  double crowd = 0.0;  // other characters within 8 units of an agent, on average

  // Tiles the arena into a `side` x `side` grid growing towards +x and +z.
  bool Tile(int side, std::string& error) {
    tiles = side * side;
    if (side == 1) return true;
    const float grown = static_cast<float>(side - 1) * kTilePitch;
    const lk::Vec3 middle(grown * 0.5f, 0.0f, grown * 0.5f);
    auto stretch = [&](const char* path, lk::Vec3 move, lk::Vec3 grow) {
      lk::GameObject* go = world->Find(path, true);
      if (!go) return false;
      lk::Transform& t = go->transform();
      t.SetPosition(t.position() + move);
      t.SetLocalScale(t.localScale() + grow);
      return true;
    };
    const bool stretched =
        stretch("Arena/Floor", middle, lk::Vec3(grown, 0.0f, grown)) &&
        stretch("Arena/Wall North", lk::Vec3(middle.x, 0.0f, grown), lk::Vec3(grown, 0.0f, 0.0f)) &&
        stretch("Arena/Wall South", lk::Vec3(middle.x, 0.0f, 0.0f), lk::Vec3(grown, 0.0f, 0.0f)) &&
        stretch("Arena/Wall East", lk::Vec3(grown, 0.0f, middle.z), lk::Vec3(0.0f, 0.0f, grown)) &&
        stretch("Arena/Wall West", lk::Vec3(0.0f, 0.0f, middle.z), lk::Vec3(0.0f, 0.0f, grown)) &&
        stretch("Search Field", middle, lk::Vec3(grown, 0.0f, grown));
    if (!stretched) return error = "the game scene lacks a floor, a wall or the search field", false;
    std::vector<lk::GameObject*> originals;
    for (int k = 1; k <= 7; ++k)
      originals.push_back(world->Find("Arena/Obstacle " + std::to_string(k), true));
    for (int k = 1; k <= 4; ++k) originals.push_back(world->Find("Generator " + std::to_string(k), true));
    for (lk::GameObject* go : originals)
      if (!go) return error = "the game scene lacks an obstacle or a generator", false;
    for (int i = 0; i < side; ++i)
      for (int j = 0; j < side; ++j) {
        if (i == 0 && j == 0) continue;
        const lk::Vec3 offset(static_cast<float>(i) * kTilePitch, 0.0f, static_cast<float>(j) * kTilePitch);
        for (lk::GameObject* go : originals)
          world->Instantiate(*go, go->transform().position() + offset, go->transform().rotation());
      }
    return true;
  }

  // False (with the reason in `error`) when the scene cannot be played.
  bool Build(int agentCount, bool impostorPlayer, std::string& error, bool dense = false) {
    lk::SetPrefs(nullptr);
    lk::Rng().Seed(7);
    if (!lk::support::LoadShippedGame(*world, error)) return false;
    lk::GameObject* first = world->FindWithTag("AI");
    lk::GameObject* field = world->FindWithTag("Search Field");
    lk::GameObject* player = world->FindWithTag("Player");
    if (!first || !field || !player || !field->GetComponent<lk::BoxCollider>()) {
      error = "the game scene has no agent, player or search field";
      return false;
    }
    // Copies made before the first frame start with the scene's own settings.
    lk::PhysicsWorld* physics = lk::PhysicsWorld::Of(*world);
    const lk::Bounds area = field->GetComponent<lk::BoxCollider>()->bounds();
    const int side =
        dense ? static_cast<int>(std::ceil(std::sqrt(static_cast<double>(agentCount) / kAgentsPerTile))) : 1;
    if (!Tile(side, error)) return false;
    const lk::LayerMask walls = lk::LayerMask::GetMask({"Obstacles"});
    agents = static_cast<int>(world->CountWithTag("AI"));
    while (agents < agentCount) {
      // In the dense mode each tile fills up in turn; the first has the scene's own.
      const int tile = dense ? agents / kAgentsPerTile : 0;
      const lk::Vec3 offset(static_cast<float>(tile / side) * kTilePitch, 0.0f,
                            static_cast<float>(tile % side) * kTilePitch);
      lk::Vec3 at = offset + lk::Vec3(lk::Rng().Range(area.min().x + 0.6f, area.max().x - 0.6f), 0.0f,
                                      lk::Rng().Range(area.min().z + 0.6f, area.max().z - 0.6f));
      if (physics->CheckSphere(at + lk::Vec3(0, 1, 0), 0.6f, walls)) continue;
      lk::GameObject* copy = world->Instantiate(*first, at, first->transform().rotation());
      copy->SetName("AI " + std::to_string(++agents));
    }
    world->Step(kStep);  // scene start

    // How crowded the arena is: the characters a vision search of radius 8 finds.
    std::vector<lk::Collider*> near;
    for (lk::GameObject* agent : world->FindGameObjectsWithTag("AI"))
      crowd += static_cast<double>(physics->OverlapSphereNonAlloc(agent->transform().position(), 8.0f, near,
                                                                  lk::LayerMask::GetMask({"Characters"}))) -
               1.0;
    crowd /= agents;

    return lk::support::StartRound(*world, impostorPlayer, error);
  }
};

void RunRounds(benchmark::State& state, bool dense) {
  UseShippedAssets();
  const int agentCount = static_cast<int>(state.range(0));
  const bool impostorPlayer = state.range(1) != 0;
  double seconds = 0.0;
  int agents = 0, tiles = 1;
  double crowd = 0.0;
  long long left = 0, cones = 0, kept = 0;
  for (auto _ : state) {
    Round round;
    std::string error;
    if (!round.Build(agentCount, impostorPlayer, error, dense)) {
      state.SkipWithError(error.c_str());
      return;
    }
    agents = round.agents;
    tiles = round.tiles;
    crowd = round.crowd;
    std::chrono::duration<double> took{0.0};
    for (int i = 0; i < kFrames; ++i) {
      auto start = std::chrono::steady_clock::now();
      round.world->Step(kStep);
      took += std::chrono::steady_clock::now() - start;
      // Untimed: which cones kept their mesh this frame.
      for (lk::FieldOfView* fov : round.world->FindObjectsOfType<lk::FieldOfView>()) {
        ++cones;
        kept += fov->lastRebuildSkipped() ? 1 : 0;
      }
    }
    state.SetIterationTime(took.count());
    seconds += took.count();
    left += static_cast<long long>(round.world->CountWithTag("AI"));
  }
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["us_per_frame"] = seconds * 1e6 / frames;
  state.counters["us_per_agent"] = seconds * 1e6 / frames / agents;
  state.counters["within_8"] = crowd;
  state.counters["tiles"] = tiles;
  state.counters["cones_kept"] = cones > 0 ? static_cast<double>(kept) / static_cast<double>(cones) : 0.0;
  state.counters["agents_left"] = static_cast<double>(left) / static_cast<double>(state.iterations());
  state.SetLabel(impostorPlayer ? "impostor player" : "survivor player");
}

void BM_GameRound(benchmark::State& state) { RunRounds(state, false); }
void BM_GameRoundDense(benchmark::State& state) { RunRounds(state, true); }

BENCHMARK(BM_GameRound)
    ->ArgNames({"agents", "impostor"})
    ->ArgsProduct({{8, 32, 128}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameRoundDense)
    ->ArgNames({"agents", "impostor"})
    ->ArgsProduct({{8, 32, 128}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
